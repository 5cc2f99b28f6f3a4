// GrowingTextView: a multi-line text input that grows with its text between
// minNumberOfLines and maxNumberOfLines (1 and 3 by default) and scrolls
// inside once the text is taller than the maximum.
//
// It owns an inner placeholder text view (internalTextView, which takes the
// typing when it is the first responder) placed in its bounds less
// contentInset. After every change the inner text's height is clamped to the
// line limits; when that changes the view's height, the delegate hears
// growingTextViewWillChangeHeight with the new height (inner height + vertical
// content insets) before the frame changes (its top stays), the change is
// animated over kAnimationDuration when animateHeightChange is on, and
// growingTextViewDidChangeHeight follows when the animation ends on the clock.
//
// The delegate (weak) is asked before editing begins and before each change
// (its range and text, "\n" for the return key, asked first through
// growingTextViewShouldReturn) and told after each change.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/TextInputTraits.h"
#include "Platform/UI/View.h"

namespace ui {

class GrowingTextView;
class PlaceholderTextView;

class GrowingTextViewDelegate {
 public:
  virtual ~GrowingTextViewDelegate();
  virtual bool growingTextViewShouldBeginEditing(GrowingTextView& view) { return true; }
  virtual bool growingTextViewShouldEndEditing(GrowingTextView& view) { return true; }
  virtual void growingTextViewDidBeginEditing(GrowingTextView& view) {}
  virtual void growingTextViewDidEndEditing(GrowingTextView& view) {}
  virtual bool growingTextViewShouldChangeTextInRangeReplacementText(GrowingTextView& view, TextRange range,
                                                                     const std::string& text) {
    return true;
  }
  virtual void growingTextViewDidChange(GrowingTextView& view) {}
  virtual void growingTextViewWillChangeHeight(GrowingTextView& view, double height) {}
  virtual void growingTextViewDidChangeHeight(GrowingTextView& view, double height) {}
  // false: the return key inserts nothing.
  virtual bool growingTextViewShouldReturn(GrowingTextView& view) { return true; }
};

class GrowingTextView : public View {
 public:
  static constexpr double kAnimationDuration = 0.1;

  explicit GrowingTextView(const Rect& frame);
  ~GrowingTextView() override;

  const std::shared_ptr<PlaceholderTextView>& internalTextView() const { return internal_; }

  std::string text() const;
  // Sets the text by code (no delegate change calls) and refits the height.
  void setText(const std::string& text);
  bool hasText() const { return !text().empty(); }
  FontRef font() const;
  void setFont(FontRef f);
  ColorRef textColor() const;
  void setTextColor(ColorRef c);
  std::string placeholder() const;
  void setPlaceholder(const std::string& p);
  ColorRef placeholderColor() const;
  void setPlaceholderColor(ColorRef c);
  ReturnKeyType returnKeyType() const;
  void setReturnKeyType(ReturnKeyType t);
  bool enablesReturnKeyAutomatically() const;
  void setEnablesReturnKeyAutomatically(bool e);
  KeyboardType keyboardType() const;
  void setKeyboardType(KeyboardType k);
  bool isEditable() const;
  void setEditable(bool e);
  TextRange selectedRange() const;
  void setSelectedRange(TextRange r);

  int minNumberOfLines() const { return minLines_; }
  void setMinNumberOfLines(int n);
  int maxNumberOfLines() const { return maxLines_; }
  void setMaxNumberOfLines(int n);
  // Inner heights (text plus the inner view's container insets) for the limits.
  double minHeight() const;
  double maxHeight() const;
  bool animateHeightChange() const { return animateHeightChange_; }
  void setAnimateHeightChange(bool a) { animateHeightChange_ = a; }
  // Whether the inner view may scroll (it does only past the maximum).
  bool isScrollable() const { return scrollable_; }
  void setScrollable(bool s);
  // Space around the inner text view.
  const EdgeInsets& contentInset() const { return contentInset_; }
  void setContentInset(const EdgeInsets& e);

  std::shared_ptr<GrowingTextViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<GrowingTextViewDelegate>& d) { delegate_ = d; }

  // Refits the height to the text now.
  void refreshHeight();

  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isEditingText() const;
  void layoutSubviews() override;
  std::string className() const override { return "GrowingTextView"; }

 private:
  friend class GrowingTextViewInner;
  double linesHeight(int lines) const;
  std::shared_ptr<PlaceholderTextView> internal_;
  std::shared_ptr<class GrowingTextViewInner> innerDelegate_;
  std::weak_ptr<GrowingTextViewDelegate> delegate_;
  EdgeInsets contentInset_;
  int minLines_ = 1;
  int maxLines_ = 3;
  bool animateHeightChange_ = true;
  bool scrollable_ = true;
};

}  // namespace ui
