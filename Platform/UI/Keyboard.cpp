/*
 * Follows which text input holds the focus and turns its changes into keyboard notifications and a
 * sliding panel. When an input gains focus the keyboard is marked visible, the panel is placed in
 * a window and the show notifications are posted; resigning reverses this unless the focus is
 * being handed over. Notified frames come from the main screen's bounds, while the panel is placed
 * by its window's bounds, so the two are worked out apart.
 */
#include "Platform/UI/Keyboard.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/KeyboardView.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"

namespace ui {

namespace {
// The order x, y, width, height is the one frameFromUserInfo reads back by index.
fnd::Value keyboardRectValue(const Rect& r) {
  fnd::Array a;
  a.push_back(fnd::Value(r.x()));
  a.push_back(fnd::Value(r.y()));
  a.push_back(fnd::Value(r.width()));
  a.push_back(fnd::Value(r.height()));
  return fnd::Value(std::move(a));
}
}  // namespace

Keyboard& Keyboard::shared() {
  static Keyboard k;
  return k;
}

// On a 320 by 480 screen this is {0, 264, 320, 216}, and hiddenFrame is {0, 480, 320, 216}.
Rect Keyboard::shownFrame() const {
  Rect s = Screen::main().bounds();
  return {0, s.height() - kHeight, s.width(), kHeight};
}

Rect Keyboard::hiddenFrame() const {
  Rect s = Screen::main().bounds();
  return {0, s.height(), s.width(), kHeight};
}

Rect Keyboard::frame() const { return visible_ ? shownFrame() : hiddenFrame(); }

Rect Keyboard::frameFromUserInfo(const fnd::Dictionary& userInfo, const std::string& key) {
  const fnd::Value* v = userInfo.find(key);
  if (!v || !v->isArray()) return {};
  const fnd::Array* a = v->arrayPtr();
  if (!a || a->size() != 4) return {};
  // Every element is checked before one is read, so a bad array gives the zero rect and not a
  // partly filled one.
  for (const auto& e : *a)
    if (!e.isNumber()) return {};
  return {(*a)[0].doubleValue(), (*a)[1].doubleValue(), (*a)[2].doubleValue(), (*a)[3].doubleValue()};
}

// The info is captured by value, so the delayed pair carries the same frames even if the keyboard
// has moved since. The delayed call is filed under this, the key by which resetForTesting cancels
// it.
void Keyboard::post(bool show, Rect begin, Rect end) {
  fnd::Dictionary info;
  info.set(kKeyboardFrameBeginUserInfoKey, keyboardRectValue(begin));
  info.set(kKeyboardFrameEndUserInfoKey, keyboardRectValue(end));
  info.set(kKeyboardAnimationDurationUserInfoKey, fnd::Value(kAnimationDuration));
  info.set(kKeyboardAnimationCurveUserInfoKey, fnd::Value(kAnimationCurve));
  auto& center = fnd::NotificationCenter::defaultCenter();
  center.post(kKeyboardWillChangeFrameNotification, nullptr, info);
  center.post(show ? kKeyboardWillShowNotification : kKeyboardWillHideNotification, nullptr, info);
  // The did-notifications come when the slide has ended on the clock.
  fnd::RunLoop::main().performAfterDelay(this, kAnimationDuration, [show, info] {
    auto& c = fnd::NotificationCenter::defaultCenter();
    c.post(kKeyboardDidChangeFrameNotification, nullptr, info);
    c.post(show ? kKeyboardDidShowNotification : kKeyboardDidHideNotification, nullptr, info);
  });
}

void Keyboard::inputDidBecomeFirstResponder(Responder* input, const TextInputTraits& traits) {
  handingOver_ = false;
  input_ = input;
  // Must be read before visible_ is set: coming from hidden it is the frame below the screen, and
  // when another input had the keyboard up it equals the shown frame.
  Rect begin = frame();
  visible_ = true;
  showView(input, traits);
  post(true, begin, shownFrame());
}

void Keyboard::inputDidResignFirstResponder(Responder* input) {
  // A late resign from an input that has already been replaced must not hide the keyboard of the
  // new one.
  if (input != input_) return;
  input_ = nullptr;
  if (handingOver_ || !visible_) return;
  // Cleared before hideView, whose completion takes the panel away only while this is false.
  visible_ = false;
  hideView();
  post(false, shownFrame(), hiddenFrame());
}

void Keyboard::showView(Responder* input, const TextInputTraits& traits) {
  // An input that is no view, or is in no window, falls back to the key window. With no key window
  // nothing is drawn, but the caller still posts.
  auto* inputView = dynamic_cast<View*>(input);
  std::shared_ptr<Window> window = inputView && inputView->window()
                                       ? std::static_pointer_cast<Window>(inputView->window()->shared_from_this())
                                       : Application::shared().keyWindow();
  if (!window) return;
  const Rect bounds = window->bounds();
  const Rect down{0, bounds.height(), bounds.width(), kHeight};
  const Rect up{0, bounds.height() - kHeight, bounds.width(), kHeight};
  if (!view_) view_ = std::make_shared<KeyboardView>(down);
  view_->setTraits(traits);
  if (view_->superviewPtr() != window.get()) {
    // Coming up in this window from below its bottom edge.
    View::performWithoutAnimation([&] { view_->setFrame(down); });
  }
  // Over the screen shown (the topmost controller's view in the window), under
  // what is laid over it: an alert, a sheet, a toast.
  std::shared_ptr<View> screen;
  // Runs to the end so that the last subview with a view delegate wins.
  for (const auto& sub : window->subviews())
    if (sub != view_ && sub->viewDelegate()) screen = sub;
  // Done even when the panel is already in this window, to lift it above a screen added since.
  if (screen) {
    window->insertSubviewAbove(view_, screen);
  } else if (view_->superviewPtr() != window.get()) {
    window->addSubview(view_);
  }
  // Focus moving between inputs of one window ends here, as the panel is already up.
  if (view_->frame() == up) return;
  auto panel = view_;
  View::animate(kAnimationDuration, [panel, up] { panel->setFrame(up); });
}

void Keyboard::hideView() {
  if (!view_ || !view_->superviewPtr()) return;
  auto panel = view_;
  const Rect bounds = view_->superviewPtr()->bounds();
  const Rect down{0, bounds.height(), bounds.width(), kHeight};
  // The completion keeps its own reference to the panel and compares it with view_, since
  // resetForTesting may have dropped that panel in the meantime.
  View::animate(
      kAnimationDuration, [panel, down] { panel->setFrame(down); },
      [this, panel](bool) {
        // Shown again meanwhile: it stays.
        if (!visible_ && panel == view_) panel->removeFromSuperview();
      });
}

void Keyboard::resetForTesting() {
  // Otherwise did-notifications still waiting would arrive after the reset.
  fnd::RunLoop::main().cancelPerforms(this);
  if (view_) view_->removeFromSuperview();
  view_.reset();
  input_ = nullptr;
  visible_ = false;
  handingOver_ = false;
}

}  // namespace ui

RUXI_STATELESS(SharedKeyboard, "reset with the application (the SharedApplication hook)");
