// TextField: one line of editable text. Typing (the host keyboard or the test
// driver) reaches the first responder; every change goes through the delegate's
// shouldChangeCharactersInRange (UTF-16 range), then sends EditingChanged and
// posts "UITextFieldTextDidChangeNotification". Setting text() by code sends
// nothing, as on the platform.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Control.h"

namespace ui {

class TextField;

enum class ReturnKeyType { Default = 0, Go = 1, Google = 2, Join = 3, Next = 4, Route = 5, Search = 6, Send = 7, Yahoo = 8, Done = 9 };
enum class KeyboardType { Default = 0, ASCIICapable = 1, NumbersAndPunctuation = 2, URL = 3, NumberPad = 4, PhonePad = 5, NamePhonePad = 6, EmailAddress = 7, DecimalPad = 8 };
enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate();
  virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
  virtual void textFieldDidBeginEditing(TextField& field) {}
  virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
  virtual void textFieldDidEndEditing(TextField& field) {}
  virtual bool textFieldShouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField& field) { return true; }
  virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

class TextField : public Control {
 public:
  TextField();
  explicit TextField(const Rect& frame);

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& p) { placeholder_ = p; }
  const FontRef& font() const { return font_; }
  void setFont(FontRef f) { font_ = std::move(f); }
  const ColorRef& textColor() const { return textColor_; }
  void setTextColor(ColorRef c) { textColor_ = std::move(c); }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle s) { borderStyle_ = s; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool s) { secure_ = s; }
  ReturnKeyType returnKeyType() const { return returnKey_; }
  void setReturnKeyType(ReturnKeyType r) { returnKey_ = r; }
  KeyboardType keyboardType() const { return keyboard_; }
  void setKeyboardType(KeyboardType k) { keyboard_ = k; }
  bool clearsOnBeginEditing() const { return clearsOnBegin_; }
  void setClearsOnBeginEditing(bool c) { clearsOnBegin_ = c; }
  bool isEditing() const { return editing_; }
  // The selection (caret when length 0), UTF-16 units; at the end after typing.
  TextRange selectedRange() const { return selection_; }
  void setSelectedRange(TextRange r);

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<TextFieldDelegate>& d) { delegate_ = d; }

  // Caret rectangle before the UTF-16 position (0 = start, length = end).
  Rect caretRectForPosition(size_t position) const;
  Rect textRectForBounds(const Rect& bounds) const;

  // Editing from the keyboard: replaces the selection, through the delegate.
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  // The return key: asks the delegate, sends EditingDidEndOnExit.
  void returnKeyPressed();

  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "UITextField"; }

 private:
  // Replaces a range after asking the delegate; false when refused.
  bool replaceRange(TextRange range, const std::string& replacement);
  std::string text_;
  std::string placeholder_;
  FontRef font_;
  ColorRef textColor_;
  TextAlignment alignment_ = TextAlignment::Left;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  bool secure_ = false;
  ReturnKeyType returnKey_ = ReturnKeyType::Default;
  KeyboardType keyboard_ = KeyboardType::Default;
  bool clearsOnBegin_ = false;
  bool editing_ = false;
  TextRange selection_;
  std::weak_ptr<TextFieldDelegate> delegate_;
};

}  // namespace ui
