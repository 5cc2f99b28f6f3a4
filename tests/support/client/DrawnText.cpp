/*
 * Decides what a person can read by comparing renders of the window, not by trusting what a view
 * says it holds. Each check renders the window as it stands, then lets drawnWith apply a change,
 * render again and undo it, and samePixels compares the two pictures whole. Anything else that
 * moves between the two renders therefore also counts as a difference.
 */
#include "tests/support/client/DrawnText.h"

#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/RUXI-Common/TZAlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenHost.h"

namespace testsupport {

namespace {

// A missing image equals nothing, not even another missing one, so a check that ends on this
// comparison fails when there is no picture.
bool samePixels(const ScreenPicture& a, const ScreenPicture& b) {
  const auto& x = a.image();
  const auto& y = b.image();
  if (!x || !y || x->pixelWidth() != y->pixelWidth() || x->pixelHeight() != y->pixelHeight()) return false;
  for (int row = 0; row < x->pixelHeight(); ++row)
    for (int col = 0; col < x->pixelWidth(); ++col)
      if (x->rgbaAt(col, row) != y->rgbaAt(col, row)) return false;
  return true;
}

// The window drawn with the view changed by `change`, then put back by `undo`.
ScreenPicture drawnWith(ScreenHost& host, ui::View& view, const std::function<void()>& change,
                        const std::function<void()>& undo) {
  // The undo must wait until the picture is taken, and the view is marked for redrawing after both
  // steps so that later renders show the restored state.
  change();
  view.setNeedsDisplay();
  ScreenPicture picture = host.render();
  undo();
  view.setNeedsDisplay();
  return picture;
}

}  // namespace

bool drawnAs(ScreenHost& host, ui::View& view, const std::function<void()>& show, const std::function<void()>& undo) {
  if (!view.window()) return false;
  ScreenPicture now = host.render();
  return samePixels(now, drawnWith(host, view, show, undo));
}

bool toastShows(ScreenHost& host, const std::string& text) {
  const auto& toast = TZAlertCenter::defaultCenter()->alertView();
  if (!toast || !toast->window()) return false;
  const std::string was = toast->text();
  auto with = [&](const std::string& t) { return [&toast, t] { toast->setMessageText(t); }; };
  auto back = [&] { toast->setMessageText(was); };
  // Drawn at all: another text changes what the window shows.
  ScreenPicture now = host.render();
  // With "AB" expected, "AB。" is tried first: if the pixels stay the same, the text is not visible
  // and the check fails. Only then does an unchanged picture with "AB" prove a match.
  if (samePixels(now, drawnWith(host, *toast, with(text + "。"), back))) return false;
  return samePixels(now, drawnWith(host, *toast, with(text), back));
}

bool labelShows(ScreenHost& host, ui::Label& label, const std::string& text) {
  if (!label.window()) return false;
  const std::string was = label.text();
  auto with = [&](const std::string& t) { return [&label, t] { label.setText(t); }; };
  auto back = [&] { label.setText(was); };
  ScreenPicture now = host.render();
  // This also turns down a hidden label, since changing its text alters no pixels.
  if (samePixels(now, drawnWith(host, label, with(text + "。"), back))) return false;
  return samePixels(now, drawnWith(host, label, with(text), back));
}

bool titleDrawnWhole(ScreenHost& host, ui::Button& button) {
  const auto& title = button.titleLabel();
  auto window = button.window();
  if (!title || !window || title->isHidden() || title->text().empty()) return false;
  // The title's box with room to spare on the side its text grows to: a text
  // that fits is drawn in the same place, a cut or shortened one is not.
  constexpr double kSpare = 60;
  ui::Rect box = title->convertRectToView(title->bounds(), nullptr);
  // The edge or middle the text is anchored to must stay put. For a title at x 100, width 40, the
  // box becomes x 100 for left, 40 for right and 70 for centre, each 100 wide.
  switch (title->textAlignment()) {
    case ui::TextAlignment::Left:
    case ui::TextAlignment::Natural:
    case ui::TextAlignment::Justified: box = {box.x(), box.y(), box.width() + kSpare, box.height()}; break;
    case ui::TextAlignment::Right: box = {box.x() - kSpare, box.y(), box.width() + kSpare, box.height()}; break;
    case ui::TextAlignment::Center: box = {box.x() - kSpare / 2, box.y(), box.width() + kSpare, box.height()}; break;
  }
  auto standIn = std::make_shared<ui::Label>(box);
  standIn->setText(title->text());
  standIn->setFont(title->font());
  standIn->setTextColor(title->textColor());
  standIn->setTextAlignment(title->textAlignment());
  standIn->setNumberOfLines(title->numberOfLines());
  standIn->setLineBreakMode(title->lineBreakMode());
  standIn->setShadowColor(title->shadowColor());
  standIn->setShadowOffset(title->shadowOffset());
  // An opaque background would paint over the button around the text and make even a whole title
  // differ.
  standIn->setBackgroundColor(ui::Color::clearColor());
  ScreenPicture now = host.render();
  ScreenPicture whole = drawnWith(
      host, *title,
      [&] {
        title->setHidden(true);
        window->addSubview(standIn);
      },
      [&] {
        standIn->removeFromSuperview();
        title->setHidden(false);
      });
  return samePixels(now, whole);
}

}  // namespace testsupport
