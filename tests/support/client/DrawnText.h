// DrawnText: whether a text a person should read is what the window draws.
//
// A view is drawn as it stands, then drawn again as it would stand showing the
// expected text, and the two pictures are compared over the view's box, pixel
// for pixel: equal only when the first already showed that text (another text,
// an empty one or nothing drawn differs). The view is put back afterwards.
//
//   EXPECT_TRUE(testsupport::toastShows(host, "无法启动录音，请重试"));
//   EXPECT_TRUE(testsupport::labelShows(host, *row->tipLabel(), "发布失败，已存至草稿箱"));
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

namespace testsupport {

class ScreenHost;

// Whether the window's pixels over the view's box stay the same when `show`
// runs (it changes the view to the expected state; `undo` puts it back).
bool drawnAs(ScreenHost& host, ui::View& view, const std::function<void()>& show, const std::function<void()>& undo);
// Whether the toast is on the window and draws exactly this text.
bool toastShows(ScreenHost& host, const std::string& text);
// Whether the label is on the window, visible, and draws exactly this text.
bool labelShows(ScreenHost& host, ui::Label& label, const std::string& text);
// Whether the button's title is on the window and drawn whole: the window is
// the same when the title hides and a free label on the window, of the same
// text, font, colour and alignment in the title's box with room to spare,
// draws it instead (nothing clips a label of the window itself). A title cut
// by a mask or a clip, or shortened to "…" in too little room, differs.
bool titleDrawnWhole(ScreenHost& host, ui::Button& button);

}  // namespace testsupport
