#include "Platform/UI/Keyboard.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/Screen.h"

namespace ui {

namespace {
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
  for (const auto& e : *a)
    if (!e.isNumber()) return {};
  return {(*a)[0].doubleValue(), (*a)[1].doubleValue(), (*a)[2].doubleValue(), (*a)[3].doubleValue()};
}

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

void Keyboard::inputDidBecomeFirstResponder(Responder* input) {
  handingOver_ = false;
  input_ = input;
  Rect begin = frame();
  visible_ = true;
  post(true, begin, shownFrame());
}

void Keyboard::inputDidResignFirstResponder(Responder* input) {
  if (input != input_) return;
  input_ = nullptr;
  if (handingOver_ || !visible_) return;
  visible_ = false;
  post(false, shownFrame(), hiddenFrame());
}

void Keyboard::resetForTesting() {
  fnd::RunLoop::main().cancelPerforms(this);
  input_ = nullptr;
  visible_ = false;
  handingOver_ = false;
}

}  // namespace ui

RUXI_STATELESS(SharedKeyboard, "reset with the application (the SharedApplication hook)");
