// TextField: one line of editable text, as the platform's text field.
//
// Editing: typing (the host keyboard or the test driver) reaches the first
// responder; every change goes through the delegate's
// shouldChangeCharactersInRange (UTF-16 range; a typed key replaces the
// selection, a backspace the last composed character before the caret, a
// paste the selection with the whole string in one call), then sends
// EditingChanged and posts "UITextFieldTextDidChangeNotification". Setting
// text() by code sends nothing, as on the platform. Return asks
// shouldReturn, then sends EditingDidEndOnExit; with
// enablesReturnKeyAutomatically the return key does nothing while the text is
// empty. Focus: becoming first responder asks shouldBeginEditing, tells
// didBeginEditing and sends EditingDidBegin (the simulated keyboard shows);
// resigning asks shouldEndEditing, tells didEndEditing, sends EditingDidEnd.
//
// Geometry: every rectangle comes from an overridable ...ForBounds method;
// the text draws in textRectForBounds (editingRectForBounds while editing), the
// placeholder in placeholderRectForBounds; the left and right views sit in
// their rects when their modes show them now; the clear button (clearButtonMode)
// sits left of the right view and clears the text after shouldClear.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/TextInputState.h"

namespace ui {

class TextField;
class Button;

enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
// When a side view or the clear button shows.
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate();
  virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
  virtual void textFieldDidBeginEditing(TextField& field) {}
  virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
  virtual void textFieldDidEndEditing(TextField& field) {}
  virtual bool textFieldShouldChangeCharactersInRange(TextField& field, TextRange range,
                                                      const std::string& replacement) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField& field) { return true; }
  virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* kTextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* kTextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

class TextField : public Control, public TextInputState {
 public:
  static constexpr double kClearButtonSize = 19;
  static constexpr double kBorderInset = 7;

  TextField();
  explicit TextField(const Rect& frame);
  ~TextField() override;

  // The text, font, colour, alignment, keyboard traits, selection and marked
  // range are read through TextInputState.
  void setText(const std::string& text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& p);
  void setFont(FontRef f);
  void setTextColor(ColorRef c);
  // Light grey (0.7) unless set.
  const ColorRef& placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(ColorRef c);
  void setTextAlignment(TextAlignment a);
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle s);
  bool clearsOnBeginEditing() const { return clearsOnBegin_; }
  void setClearsOnBeginEditing(bool c) { clearsOnBegin_ = c; }

  // ---- Keyboard traits (the others in TextInputState) -----------------------------
  bool isSecureTextEntry() const { return traits_.secureTextEntry; }
  void setSecureTextEntry(bool s);

  // ---- Side views -------------------------------------------------------------------
  const std::shared_ptr<View>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> v);
  TextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(TextFieldViewMode m);
  const std::shared_ptr<View>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<View> v);
  TextFieldViewMode rightViewMode() const { return rightViewMode_; }
  void setRightViewMode(TextFieldViewMode m);
  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode m);
  // Whether each shows now (its mode, the editing state, the text for the clear button).
  bool isLeftViewShown() const;
  bool isRightViewShown() const;
  bool isClearButtonShown() const;
  // The clear button while it shows (nullptr otherwise).
  const std::shared_ptr<Button>& clearButton() const { return clearButton_; }

  // ---- Rectangles (overridable) ---------------------------------------------------------
  virtual Rect borderRectForBounds(const Rect& bounds) const;
  // The border inset, less the shown side views and clear button.
  virtual Rect textRectForBounds(const Rect& bounds) const;
  virtual Rect placeholderRectForBounds(const Rect& bounds) const;
  virtual Rect editingRectForBounds(const Rect& bounds) const;
  virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
  // The view's own size at the left / right edge, vertically centred.
  virtual Rect leftViewRectForBounds(const Rect& bounds) const;
  virtual Rect rightViewRectForBounds(const Rect& bounds) const;

  // ---- Editing ------------------------------------------------------------------------------
  // The selection is at the end after typing.
  void setSelectedRange(TextRange r);
  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<TextFieldDelegate>& d) { delegate_ = d; }

  // ---- Marked text (an input method composing, as pinyin) ----------------------------
  // A typed key replaces the marked text when there is some (a committed
  // candidate). Replaces the marked text (else the selection) with `text`, through the
  // delegate's should-change, and marks what it inserted: EditingChanged and
  // the change notification already see it marked. Empty text removes it.
  void setMarkedText(const std::string& text);
  // Commits the marked text as it stands: nothing is marked any more, and
  // EditingChanged and the change notification tell of it (text unchanged).
  void unmarkText();

  // Caret rectangle before the UTF-16 position (0 = start, length = end).
  Rect caretRectForPosition(size_t position) const;

  // Editing from the keyboard: replaces the selection, through the delegate.
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  // The return key: asks the delegate, sends EditingDidEndOnExit.
  void returnKeyPressed();
  // What the clear button does: asks shouldClear, empties the text.
  void clearText();
  // Edit-menu actions offered now (EditAction names).
  virtual bool canPerformAction(const std::string& action) const;

  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "UITextField"; }

 private:
  // Replaces a range after asking the delegate; false when refused.
  bool replaceRange(TextRange range, const std::string& replacement, bool markReplacement = false);
  void announceChange();
  bool modeShows(TextFieldViewMode m) const;
  void sideViewsChanged();
  std::string placeholder_;
  ColorRef placeholderColor_;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  bool clearsOnBegin_ = false;
  std::shared_ptr<View> leftView_;
  std::shared_ptr<View> rightView_;
  std::shared_ptr<Button> clearButton_;
  TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
  TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  std::weak_ptr<TextFieldDelegate> delegate_;
};

}  // namespace ui
