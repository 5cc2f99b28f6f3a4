// Keyboard: the simulated on-screen keyboard. It shows while a text input (a
// text field or text view) is the first responder and hides when none is,
// posting the platform's notifications with the platform's user-info keys:
//
//   show: WillChangeFrame, WillShow at once; DidChangeFrame, DidShow after
//         kAnimationDuration on the main-loop clock.
//   hide: the same with Hide.
//
// Frames are in screen coordinates, as arrays [x, y, width, height] of reals
// (read them with frameFromUserInfo): the keyboard is kHeight points high at
// the bottom of Screen::main(), and below the screen while hidden. Moving the
// focus from one text input to another keeps the keyboard up and posts the
// show notifications again, as the platform does.
//
// While it is up the keyboard is drawn where the screens make room for it: a
// KeyboardView for the input's kind at the bottom of the input's window (the
// key window when the input is in none), over the screen shown there and
// under what is laid over it (an alert, a sheet, a toast), sliding up and down
// over kAnimationDuration; it leaves the window once it is down.
//
// Typing goes to the first responder (Responder::insertText and
// deleteBackward): from the desktop keyboard in the window, from a tap on a
// drawn key, and from TestDriver, which types one key at a time and pastes
// whole strings.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Geometry.h"
#include "Platform/UI/TextInputTraits.h"

namespace fnd {
class Dictionary;
}

namespace ui {

class KeyboardView;
class Responder;

inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* kKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

class Keyboard {
 public:
  static constexpr double kHeight = 216;
  static constexpr double kAnimationDuration = 0.25;
  static constexpr long kAnimationCurve = 7;

  static Keyboard& shared();

  bool isVisible() const { return visible_; }
  // The keyboard's frame in screen coordinates (below the screen when hidden).
  Rect frame() const;
  // A frame stored under key in a keyboard notification's user info (zero
  // when missing or malformed).
  static Rect frameFromUserInfo(const fnd::Dictionary& userInfo, const std::string& key);

  // The keyboard as drawn (nullptr before it first showed).
  const std::shared_ptr<KeyboardView>& view() const { return view_; }

  // Text inputs call these as they gain and lose the first responder (with
  // what they ask of the keyboard).
  void inputDidBecomeFirstResponder(Responder* input, const TextInputTraits& traits = {});
  void inputDidResignFirstResponder(Responder* input);
  // Set while one text input hands the focus to another (no hide between).
  void setHandingOver(bool h) { handingOver_ = h; }
  bool isHandingOver() const { return handingOver_; }

  // Hidden, no pending notifications (tests).
  void resetForTesting();

 private:
  void post(bool show, Rect begin, Rect end);
  Rect shownFrame() const;
  Rect hiddenFrame() const;
  // The drawn keyboard slides up in the input's window, or down and away.
  void showView(Responder* input, const TextInputTraits& traits);
  void hideView();
  Responder* input_ = nullptr;
  std::shared_ptr<KeyboardView> view_;
  bool visible_ = false;
  bool handingOver_ = false;
};

}  // namespace ui
