// TextView: multi-line editable text wrapped at its width (less the text
// container insets). Typing reaches the first responder; every change goes
// through the delegate's shouldChangeTextInRange (UTF-16 range), then
// textViewDidChange and "UITextViewTextDidChangeNotification". Setting text()
// by code tells nobody, as on the platform.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/View.h"

namespace ui {

class TextView;

class TextViewDelegate {
 public:
  virtual ~TextViewDelegate();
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

class TextView : public View {
 public:
  TextView();
  explicit TextView(const Rect& frame);

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  // The 12-point system font by default.
  const FontRef& font() const { return font_; }
  void setFont(FontRef f) { font_ = std::move(f); }
  const ColorRef& textColor() const { return textColor_; }
  void setTextColor(ColorRef c) { textColor_ = std::move(c); }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  bool isEditable() const { return editable_; }
  void setEditable(bool e) { editable_ = e; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool s) { selectable_ = s; }
  // (8, 0, 8, 0) by default, plus a 5-point line fragment padding each side.
  const EdgeInsets& textContainerInset() const { return inset_; }
  void setTextContainerInset(const EdgeInsets& e) { inset_ = e; }
  static constexpr double kLineFragmentPadding = 5;
  bool isEditing() const { return editing_; }
  TextRange selectedRange() const { return selection_; }
  void setSelectedRange(TextRange r);

  std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<TextViewDelegate>& d) { delegate_ = d; }

  // Caret rectangle before the UTF-16 position (0 = start, length = end), in the
  // view's coordinates: x after the text before it on its line, y the line's top.
  Rect caretRectForPosition(size_t position) const;
  // Height of the laid-out text plus the vertical insets.
  Size contentSize() const;

  void insertText(const std::string& text) override;
  void deleteBackward() override;

  bool canBecomeFirstResponder() const override { return editable_ || selectable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "UITextView"; }

 private:
  bool replaceRange(TextRange range, const std::string& replacement);
  double layoutWidth() const;
  std::string text_;
  FontRef font_;
  ColorRef textColor_;
  TextAlignment alignment_ = TextAlignment::Left;
  bool editable_ = true;
  bool selectable_ = true;
  bool editing_ = false;
  EdgeInsets inset_{8, 0, 8, 0};
  TextRange selection_;
  std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace ui
