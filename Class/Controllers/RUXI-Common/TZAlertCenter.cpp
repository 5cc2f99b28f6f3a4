/*
 * Shows short messages one after another in the application window, reusing a single alert view. A
 * post is queued by enqueue and starts a display only when none is running; finishFirst then drops
 * the shown entry and starts the next until the queue is empty and active_ turns false. Keyboard
 * notifications change alertFrame_, the area in which toasts are centred, and orientation changes
 * turn the view. Animation and timer callbacks hold the center weakly and compare generation_, so
 * one left over from before a reset does nothing.
 */
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"

#include "Class/Controllers/RUXI-Common/QVAppWindow.h"
#include <cmath>

#include "Class/Controllers/RUXI-Common/TZAlertView.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/TestRecords.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"
#include "Platform/Foundation/ResetHooks.h"

namespace {

// A function-local static is built on first use, so callers do not depend on the order of static
// initialization. The reference lets resetForTesting empty the slot.
std::shared_ptr<TZAlertCenter>& centerSlot() {
  static std::shared_ptr<TZAlertCenter> c;
  return c;
}

std::vector<std::string>& shownLog() {
  static std::vector<std::string> log;
  return log;
}

// Pieces of the text split at every space and tab (runs give empty pieces).
size_t pieceCount(const std::string& s) {
  size_t n = 1;
  for (char c : s)
    if (c == ' ' || c == '\t') ++n;
  return n;
}

bool is4InchesScreen() { return ui::Screen::main().size().height >= 568; }

}  // namespace

ui::AffineTransform TZAlertRotation(ui::InterfaceOrientation o) {
  switch (o) {
    case ui::InterfaceOrientation::LandscapeLeft: return ui::AffineTransform::rotation(-M_PI / 2);
    case ui::InterfaceOrientation::LandscapeRight: return ui::AffineTransform::rotation(M_PI / 2);
    case ui::InterfaceOrientation::PortraitUpsideDown: return ui::AffineTransform::rotation(M_PI);
    default: return ui::AffineTransform::identity();
  }
}

std::shared_ptr<ui::Window> TZAlertCenter::appWindow() { return QVAppWindow::applicationWindow(); }

TZAlertCenter::TZAlertCenter() : alertView_(std::make_shared<TZAlertView>()) {
  auto w = appWindow();
  // A missing window, or one with empty bounds, would give no area to centre in, so the screen's
  // bounds stand in.
  alertFrame_ = (w && !w->bounds().isEmpty()) ? w->bounds() : ui::Screen::main().bounds();
}

// Creates the center on first use and again after a reset. The result refers to the slot itself,
// so a caller that needs the same center across a reset must copy the pointer.
const std::shared_ptr<TZAlertCenter>& TZAlertCenter::defaultCenter() {
  auto& c = centerSlot();
  if (!c) c = std::make_shared<TZAlertCenter>();
  return c;
}

void TZAlertCenter::postAlertWithMessage(const std::string& message) { defaultCenter()->post(message, nullptr); }

void TZAlertCenter::postAlertWithMessageWithAnimationForDuration(const std::string& message, bool animated,
                                                                 double duration) {
  defaultCenter()->post(message, nullptr, animated, duration);
}

void TZAlertCenter::postAlertWithMessageImageWithAnimationForDuration(const std::string& message, ui::ImageRef image,
                                                                      bool animated, double duration) {
  defaultCenter()->post(message, std::move(image), animated, duration);
}

// Queues the message and tells the caller whether to start showing. False means either that the
// message was dropped or that a running toast will lead on to it through finishFirst.
bool TZAlertCenter::enqueue(const std::string& message, ui::ImageRef image) {
  double now = fnd::now();
  if (now - lastAlertTime_ < 1.0) return false;  // a burst shows only its first toast
  // Only accepted messages move the time. With posts at 10.0, 10.6 and 11.1 the second is dropped
  // and the third accepted, being 1.1 s after the first.
  lastAlertTime_ = now;
  alerts_.push_back({message, std::move(image)});
  return !active_;
}

void TZAlertCenter::post(const std::string& message, ui::ImageRef image) {
  if (enqueue(message, std::move(image))) showAlerts(0);
}

void TZAlertCenter::post(const std::string& message, ui::ImageRef image, bool animated, double duration) {
  if (enqueue(message, std::move(image))) showAlertsWithAnimationForDuration(animated, duration);
}

// Needs a non-empty queue, which both show methods check first. The entry stays at the front while
// its toast is visible; finishFirst erases it.
void TZAlertCenter::fillViewFromFirstEntry() {
  const Entry& e = alerts_.front();
  alertView_->setMessageText(e.message);
  alertView_->setImage(e.image);
  if (fnd::keepsTestRecords()) shownLog().push_back(e.message);
}

// Ends the current toast and moves on. The next entry runs through the animated path with the
// default duration, since an entry stores only its message and image.
void TZAlertCenter::finishFirst() {
  alertView_->removeFromSuperview();
  if (!alerts_.empty()) alerts_.erase(alerts_.begin());
  showAlerts(0);
}

// Expects a view without a transform: the frame is read and rounded first and the rotation applied
// last, because a rotated view's frame is only its bounding box. For an area of 320 x 480 and a
// view of 101 x 40 the origin (109.5, 220) becomes (109, 220), and (109, 190) on a screen lower
// than 568.
void TZAlertCenter::place(TZAlertView& view) const {
  view.setCenter(alertFrame_.center());
  ui::Rect f = view.frame();
  double y = std::trunc(f.y());
  if (!is4InchesScreen()) y -= 30;
  view.setFrame({std::trunc(f.x()), y, f.width(), f.height()});
  view.setTransform(TZAlertRotation(ui::Application::shared().statusBarOrientation()));
}

// Builds a separate view placed like a real toast, leaving the queue and the shared view
// untouched.
std::shared_ptr<TZAlertView> TZAlertCenter::drawingOf(const std::string& message) const {
  auto view = std::make_shared<TZAlertView>();
  view->setMessageText(message);
  place(*view);
  return view;
}

void TZAlertCenter::showAlerts(double duration) {
  if (alerts_.empty()) {
    active_ = false;
    return;
  }
  active_ = true;
  auto view = alertView_;
  // The previous toast may have left the shared view at half size and alpha 0, so both are set
  // again before placing.
  view->setTransform(ui::AffineTransform::identity());
  view->setAlpha(0);
  if (auto w = appWindow()) w->addSubview(view);
  fillViewFromFirstEntry();
  place(*view);

  double d = duration == 0 ? 1.0 : duration;
  // Each piece of the text adds 0.3 s: ten pieces hold for 3 s, while three give 0.9 s and the
  // default of 1 s wins. Text without spaces or tabs is one piece, whatever its length.
  double hold = std::max(d, static_cast<double>(pieceCount(alerts_.front().message)) * 60.0 / 200.0);
  std::weak_ptr<TZAlertCenter> weak = std::static_pointer_cast<TZAlertCenter>(shared_from_this());
  uint64_t generation = generation_;
  ui::View::animate(
      0.15, 0, ui::AnimationOption::CurveLinear, [view] { view->setAlpha(1); },
      [weak, view, hold, generation](bool) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) return;
        // The hold is the delay of this second animation. With a hold of 1 s the toast takes 0.15
        // + 1 + 0.2 = 1.35 s in all before finishFirst runs.
        ui::View::animate(
            0.2, hold, ui::AnimationOption::CurveLinear,
            [view] {
              view->setTransform(TZAlertRotation(ui::Application::shared().statusBarOrientation()).scaled(0.5, 0.5));
              view->setAlpha(0);
            },
            [weak, generation](bool) {
              auto self = weak.lock();
              if (self && self->generation_ == generation) self->finishFirst();
            });
      });
}

// Without animation the toast appears at once and a timer removes it. The duration alone sets the
// time here; the length of the text plays no part.
void TZAlertCenter::showAlertsWithAnimationForDuration(bool animated, double duration) {
  if (animated) {
    showAlerts(duration);
    return;
  }
  if (alerts_.empty()) {
    active_ = false;
    return;
  }
  active_ = true;
  auto view = alertView_;
  if (auto w = appWindow()) w->addSubview(view);
  fillViewFromFirstEntry();
  view->setTransform(ui::AffineTransform::identity());
  view->setCenter(alertFrame_.center());
  ui::Rect f = view->frame();
  view->setFrame({std::trunc(f.x()), std::trunc(f.y()), f.width(), f.height()});
  view->setTransform(TZAlertRotation(ui::Application::shared().statusBarOrientation()));
  // An animated toast fades the shared view to alpha 0, so without this the message would stay
  // invisible.
  view->setAlpha(1);
  std::weak_ptr<TZAlertCenter> weak = std::static_pointer_cast<TZAlertCenter>(shared_from_this());
  uint64_t generation = generation_;
  // Whole seconds only: the fraction of the duration is dropped.
  fnd::dispatchAfter(std::trunc(duration), fnd::mainQueue(), [weak, generation] {
    auto self = weak.lock();
    if (self && self->generation_ == generation) self->finishFirst();
  });
}

// Works out the part of the window the keyboard leaves free, keeps it for later toasts and moves
// the view to its centre.
void TZAlertCenter::keyboardWillAppear(const ui::Rect& k) {
  auto w = appWindow();
  ui::Rect wb = w ? w->bounds() : ui::Screen::main().bounds();
  ui::Rect visible;
  if (!(k.origin == ui::Point{0, 0})) {
    // A keyboard away from the origin leaves the space before it. For {0, 264, 320, 216} that is
    // {0, 0, 320, 264}, with its centre at (160, 132).
    visible = {0, 0, k.x() > 0 ? k.x() : k.width(), k.y() > 0 ? k.y() : k.height()};
  } else {
    // A keyboard at the origin leaves the space after it, found from the difference in size. In a
    // 320 x 480 window a 320 x 216 keyboard gives dx 0 and dy 264, so {0, 216, 320, 264} is free.
    double dx = std::abs(k.width() - wb.width()), dy = std::abs(k.height() - wb.height());
    if (dx != 0)
      visible = {k.width(), dy, dx, k.height()};
    else if (dy != 0)
      visible = {0, k.height(), k.width(), dy};
    else
      visible = k;
  }
  alertFrame_ = wb.intersection(visible);
  auto view = alertView_;
  // A null intersection has no centre to use, so the view goes to the middle of the window.
  ui::Point c = alertFrame_.isNull() ? wb.center() : alertFrame_.center();
  ui::View::animate(0.25, [view, c] { view->setCenter(c); });
}

// Resets only the stored area; the next toast is centred in it, and one already visible is not
// moved.
void TZAlertCenter::keyboardWillDisappear() {
  auto w = appWindow();
  alertFrame_ = w ? w->bounds() : ui::Screen::main().bounds();
}

void TZAlertCenter::orientationWillChange(ui::InterfaceOrientation o) {
  auto view = alertView_;
  ui::View::animate(0.25, [view, o] {
    view->setTransform(TZAlertRotation(o));
    ui::Rect f = view->frame();
    view->setFrame({std::trunc(f.x()), std::trunc(f.y()), std::trunc(f.width()), std::trunc(f.height())});
  });
}

void TZAlertCenter::keyboardWillAppear(const fnd::Notification& n) {
  // [x, y, width, height]; anything else reads as the zero rectangle.
  const fnd::Value& v = n.userInfo.get(ui::kKeyboardFrameEndUserInfoKey);
  ui::Rect k;
  if (v.isArray() && v.count() == 4)
    k = {v[0].doubleValue(), v[1].doubleValue(), v[2].doubleValue(), v[3].doubleValue()};
  keyboardWillAppear(k);
}

void TZAlertCenter::keyboardWillDisappear(const fnd::Notification&) { keyboardWillDisappear(); }

void TZAlertCenter::orientationWillChange(const fnd::Notification& n) {
  int64_t o = n.userInfo.get(ui::kApplicationStatusBarOrientationUserInfoKey).int64Value();
  // Numbers outside 1 to 4 are read as portrait, so the cast below gets only the four orientation
  // values.
  if (o < 1 || o > 4) o = static_cast<int64_t>(ui::InterfaceOrientation::Portrait);
  orientationWillChange(static_cast<ui::InterfaceOrientation>(o));
}

const std::vector<std::string>& TZAlertCenter::shownMessagesForTesting() { return shownLog(); }

void TZAlertCenter::resetForTesting() {
  if (auto& c = centerSlot()) {
    // Another holder can keep the old center alive after the slot is emptied. The new generation
    // stops its pending callbacks, and as they would have removed the view, that is done here.
    ++c->generation_;
    c->alertView_->removeFromSuperview();
  }
  centerSlot().reset();
  shownLog().clear();
}

// Back to the first state between tests.
RUXI_RESET_HOOK(TZAlertCenter, 0) { TZAlertCenter::resetForTesting(); }
