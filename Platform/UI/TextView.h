// TextView: multi-line editable text wrapped at its width (less the text
// container insets and the line fragment padding), in a scroll view whose
// content size follows the text: after every change of text, font, insets or
// width the view calls setContentSize (overridable) with (width, laid-out text
// height + vertical container insets).
//
// Editing: typing reaches the first responder; every change goes through the
// delegate's shouldChangeTextInRange (UTF-16 range; a typed key replaces the
// selection, a backspace the last composed character, a paste the selection
// with the whole string, return is the text "\n" unless the return key is
// disabled by enablesReturnKeyAutomatically on an empty text), then
// textViewDidChange and "UITextViewTextDidChangeNotification"; the caret is
// then scrolled into view when scrolling is on. An input method's composing
// text is marked (setMarkedText) until it is committed (unmarkText, or a
// typed candidate replacing it). Setting text() by code tells
// nobody, as on the platform. Focus shows the simulated keyboard.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextInputState.h"

namespace ui {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
 public:
  ~TextViewDelegate() override;
  virtual bool textViewShouldBeginEditing(TextView& view) { return true; }
  virtual void textViewDidBeginEditing(TextView& view) {}
  virtual bool textViewShouldEndEditing(TextView& view) { return true; }
  virtual void textViewDidEndEditing(TextView& view) {}
  virtual bool textViewShouldChangeTextInRange(TextView& view, TextRange range, const std::string& replacement) {
    return true;
  }
  virtual void textViewDidChange(TextView& view) {}
  virtual void textViewDidChangeSelection(TextView& view) {}
};

inline constexpr const char* kTextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr const char* kTextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* kTextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

class TextView : public ScrollView, public TextInputState {
 public:
  TextView();
  explicit TextView(const Rect& frame);
  ~TextView() override;

  // The text, font, colour, alignment, keyboard traits, selection and marked
  // range are read through TextInputState.
  void setText(const std::string& text);
  void setFont(FontRef f);
  void setTextColor(ColorRef c);
  void setTextAlignment(TextAlignment a);
  bool isEditable() const { return editable_; }
  void setEditable(bool e) { editable_ = e; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool s) { selectable_ = s; }
  // (8, 0, 8, 0) by default, plus a 5-point line fragment padding each side.
  const EdgeInsets& textContainerInset() const { return inset_; }
  void setTextContainerInset(const EdgeInsets& e);
  static constexpr double kLineFragmentPadding = 5;
  void setSelectedRange(TextRange r);

  // Held weakly; also the scroll view's delegate.
  std::shared_ptr<TextViewDelegate> delegate() const { return textDelegate_.lock(); }
  void setDelegate(const std::shared_ptr<TextViewDelegate>& d);

  // Caret rectangle before the UTF-16 position (0 = start, length = end), in
  // content coordinates: x after the text before it on its line, y the line's top.
  Rect caretRectForPosition(size_t position) const;
  // The size the text takes at the current width (what contentSize follows).
  Size textContentSize() const;

  // A typed key replaces the marked text when there is some (a committed
  // candidate), else the selection.
  void insertText(const std::string& text) override;
  void deleteBackward() override;

  // ---- Marked text (an input method composing, as pinyin) ----------------------------
  // Replaces the marked text (else the selection) with `text`, through the
  // delegate's should-change, and marks what it inserted: the delegate's
  // did-change and the change notification already see it marked. Empty text
  // removes the marked text.
  void setMarkedText(const std::string& text);
  // Commits the marked text as it stands: nothing is marked any more, and the
  // delegate and the change notification hear of it (the text is unchanged).
  void unmarkText();
  // Edit-menu actions offered now (EditAction names); overridable.
  virtual bool canPerformAction(const std::string& action) const;

  bool canBecomeFirstResponder() const override { return editable_ || selectable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  Size sizeThatFits(Size size) const override;
  void setBounds(const Rect& bounds) override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  Rect drawingBounds() const override;
  std::string className() const override { return "UITextView"; }

 protected:
  // Brings contentSize up to date with the text (calls setContentSize when
  // it differs).
  void updateContentSize();

 private:
  bool replaceRange(TextRange range, const std::string& replacement, bool markReplacement = false);
  void announceChange();
  double layoutWidth() const;
  bool editable_ = true;
  bool selectable_ = true;
  EdgeInsets inset_{8, 0, 8, 0};
  std::weak_ptr<TextViewDelegate> textDelegate_;
};

}  // namespace ui
