// Answering the system alert in a screen test as a person does: by a tap on
// the button drawn in the window; reading what it says as the window draws it.
//
//   EXPECT_TRUE(testsupport::alertSays(host, "", "确定要取消绑定吗？", {"取消", "确定"}));
//   ASSERT_TRUE(testsupport::tapAlertButton(host, "立即充值"));
//   EXPECT_FALSE(testsupport::alertDrawn(host.window()));
//
// alertSays checks the top-most alert drawn in the window: the screen dimmed
// around its white box, the title and the message each drawn exactly so (an
// empty one not drawn at all), and, when given, the buttons' titles in button
// order (the cancel button first when there is one). A text is drawn so when
// the window's pixels over the box stay the same with that text put in its
// place, and change with another text there. alertDrawn answers whether any
// alert's dimmed layer is among the window's views.
//
// tapAlertButton finds the top-most alert's button of that title, checks in
// a render of the window that the alert is drawn there (the screen dimmed
// around a white box, the button's blue title ink inside the button's place)
// and taps the middle of that place through the window's touch path. It
// answers false (and says why) when no alert shows, no button has the title
// or the alert is not drawn so; the tap is then not made. A second form
// takes any window and its test driver (a launched program's window).
//
// tapActionSheetRow taps the row of that title of the top-most action sheet
// through the window's touch path; false when no sheet shows or none of its
// rows has the title.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenHost.h"

namespace testsupport {

// The same in any window shown with its own test driver (a launched
// program's window), rendered at `scale`.
inline bool tapAlertButton(ui::Window& window, ui::TestDriver& driver, const std::string& title, double scale = 2) {
  ui::TestDriver::settle();
  auto alert = ui::AlertView::topMostAlert();
  if (!alert) {
    ADD_FAILURE() << "no alert shows (wanted a button \"" << title << "\")";
    return false;
  }
  int index = -1;
  for (int i = 0; i < alert->numberOfButtons(); ++i)
    if (alert->buttonTitleAtIndex(i) == title) index = i;
  if (index < 0 || !alert->drawnView() || alert->drawnView()->window() != &window ||
      index >= static_cast<int>(alert->buttonViews().size())) {
    ADD_FAILURE() << "the alert \"" << alert->title() << "/" << alert->message() << "\" has no button \"" << title
                  << "\" drawn in this window";
    return false;
  }
  const auto& button = alert->buttonViews()[static_cast<size_t>(index)];
  const ui::Rect place = button->convertRectToView(button->bounds(), nullptr);
  const ui::Rect box = alert->boxView()->convertRectToView(alert->boxView()->bounds(), nullptr);
  ScreenPicture picture(ui::FrameBuffer::renderFull(window, scale), scale);
  // Dimmed at a corner of the window (40 % black over whatever was there).
  const uint32_t corner = picture.rgbaAt({2, window.bounds().height() - 2});
  const bool dimmed = pixels::red(corner) <= 160 && pixels::green(corner) <= 160 && pixels::blue(corner) <= 160;
  const uint32_t inBox = picture.rgbaAt({box.x() + 6, box.y() + 8});
  const bool white = pixels::red(inBox) >= 250 && pixels::green(inBox) >= 250 && pixels::blue(inBox) >= 250;
  const size_t ink = picture.countWhere(place, [](uint32_t c) {
    return pixels::blue(c) > 200 && pixels::red(c) < 150 && pixels::blue(c) - pixels::red(c) > 80;
  });
  if (!dimmed || !white || ink < 10) {
    ADD_FAILURE() << "the alert is not drawn as it should be: dimmed " << dimmed << ", white box " << white
                  << ", blue ink of \"" << title << "\" " << ink << " pixels";
    return false;
  }
  driver.tap(place.center());
  ui::TestDriver::settle();
  return true;
}

inline bool tapAlertButton(ScreenHost& host, const std::string& title) {
  return tapAlertButton(host.window(), host.driver(), title);
}

inline bool tapActionSheetRow(ScreenHost& host, const std::string& title) {
  auto sheets = ui::ActionSheet::visibleSheets();
  if (sheets.empty()) return false;
  auto sheet = sheets.back();
  for (long i = 0; i < sheet->numberOfButtons(); ++i)
    if (sheet->buttonTitleAtIndex(i) == title) {
      host.driver().tapView(*sheet->buttonViews()[static_cast<size_t>(i)]);
      return true;
    }
  return false;
}

// Whether an alert is drawn in the window: the dimmed layer of one is among
// the window's views.
inline bool alertDrawn(const ui::Window& window) {
  for (const auto& v : window.subviews())
    if (v->className() == "_UIAlertOverlayView" && !v->isHidden()) return true;
  return false;
}

inline ::testing::AssertionResult alertSays(ui::Window& window, const std::string& title, const std::string& message,
                                            const std::vector<std::string>& buttons = {}, double scale = 2) {
  ui::TestDriver::settle();
  auto alert = ui::AlertView::topMostAlert();
  if (!alert || !alert->drawnView() || alert->drawnView()->window() != &window || !alert->boxView())
    return ::testing::AssertionFailure() << "no alert is drawn in this window (wanted \"" << title << "/" << message
                                         << "\")";
  const ui::Rect box = alert->boxView()->convertRectToView(alert->boxView()->bounds(), nullptr);
  auto boxPixels = [&] { return ScreenPicture(ui::FrameBuffer::renderFull(window, scale), scale).pixelsIn(box); };
  {
    ScreenPicture picture(ui::FrameBuffer::renderFull(window, scale), scale);
    const uint32_t corner = picture.rgbaAt({2, window.bounds().height() - 2});
    const uint32_t inBox = picture.rgbaAt({box.x() + 6, box.y() + 8});
    if (pixels::red(corner) > 160 || pixels::green(corner) > 160 || pixels::blue(corner) > 160 ||
        pixels::red(inBox) < 250 || pixels::green(inBox) < 250 || pixels::blue(inBox) < 250)
      return ::testing::AssertionFailure() << "the alert is not drawn as a white box over the dimmed screen";
  }
  // Whether the drawing over the box is that of `text` put in by `put`.
  auto drawsText = [&](const std::string& text, const std::function<void(const std::string&)>& put,
                       const std::string& was) {
    const auto now = boxPixels();
    put(text + "。");
    const auto other = boxPixels();
    put(text);
    const auto same = boxPixels();
    put(was);
    return now != other && now == same;
  };
  auto labelTagged = [&](long tag) -> std::shared_ptr<ui::Label> {
    for (const auto& v : alert->boxView()->subviews())
      if (auto l = std::dynamic_pointer_cast<ui::Label>(v); l && l->tag() == tag && !l->isHidden()) return l;
    return nullptr;
  };
  const std::pair<long, std::string> texts[] = {{1, title}, {2, message}};
  for (const auto& [tag, text] : texts) {
    const char* what = tag == 1 ? "title" : "message";
    auto label = labelTagged(tag);
    if (text.empty()) {
      if (label) return ::testing::AssertionFailure() << "a " << what << " is drawn: \"" << label->text() << "\"";
      continue;
    }
    if (!label) return ::testing::AssertionFailure() << "no " << what << " is drawn (wanted \"" << text << "\")";
    const std::string was = label->text();
    if (!drawsText(
            text, [&](const std::string& t) { label->setText(t); }, was))
      return ::testing::AssertionFailure()
             << "the " << what << " drawn is not \"" << text << "\" (the alert's is \"" << was << "\")";
  }
  if (buttons.empty()) return ::testing::AssertionSuccess();
  const auto& views = alert->buttonViews();
  if (views.size() != buttons.size())
    return ::testing::AssertionFailure() << views.size() << " buttons are drawn, not " << buttons.size();
  for (size_t i = 0; i < views.size(); ++i) {
    const auto& b = views[i];
    const std::string was = b->titleLabel() ? b->titleLabel()->text() : std::string();
    if (!drawsText(
            buttons[i], [&](const std::string& t) { b->setTitle(t, ui::ControlState::Normal); }, was))
      return ::testing::AssertionFailure()
             << "button " << i << " is not drawn as \"" << buttons[i] << "\" (its title: \"" << was << "\")";
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult alertSays(ScreenHost& host, const std::string& title, const std::string& message,
                                            const std::vector<std::string>& buttons = {}) {
  return alertSays(host.window(), title, message, buttons);
}

}  // namespace testsupport
