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
// Typing itself goes to the first responder (Responder::insertText and
// deleteBackward; TestDriver types one key at a time, pastes whole strings).
//
// Threading: main thread only.
#pragma once

#include <string>

#include "Platform/UI/Geometry.h"

namespace fnd {
class Dictionary;
}

namespace ui {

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

  // Text inputs call these as they gain and lose the first responder.
  void inputDidBecomeFirstResponder(Responder* input);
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
  Responder* input_ = nullptr;
  bool visible_ = false;
  bool handingOver_ = false;
};

}  // namespace ui
