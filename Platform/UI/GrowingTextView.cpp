/*
 * Wraps an inner text view and resizes the outer view to suit its content. Typing reaches the
 * inner view, whose delegate events pass through a small adapter to the outer delegate, with a
 * height refit after each change. Setters that affect the height run the same refit, while the
 * other properties are plain pass-throughs to the inner view, which holds their state. The refit
 * measures the content, clamps it between the line limits, announces a new height, applies it
 * through the frame, and layout then fits the inner view to the new bounds.
 */
#include "Platform/UI/GrowingTextView.h"

#include <algorithm>

#include "Platform/UI/PlaceholderTextView.h"

namespace ui {

GrowingTextViewDelegate::~GrowingTextViewDelegate() = default;

// The inner text view's delegate: forwards to the growing view's delegate and
// refits the height after each change. Owned by the growing view.
class GrowingTextViewInner : public TextViewDelegate {
 public:
  explicit GrowingTextViewInner(GrowingTextView* owner) : owner_(owner) {}
  // With no delegate the answer is yes. The local shared_ptr keeps the delegate alive for the
  // length of the call.
  bool textViewShouldBeginEditing(TextView&) override {
    auto d = owner_->delegate();
    return !d || d->growingTextViewShouldBeginEditing(*owner_);
  }
  bool textViewShouldEndEditing(TextView&) override {
    auto d = owner_->delegate();
    return !d || d->growingTextViewShouldEndEditing(*owner_);
  }
  void textViewDidBeginEditing(TextView&) override {
    if (auto d = owner_->delegate()) d->growingTextViewDidBeginEditing(*owner_);
  }
  void textViewDidEndEditing(TextView&) override {
    if (auto d = owner_->delegate()) d->growingTextViewDidEndEditing(*owner_);
  }
  bool textViewShouldChangeTextInRange(TextView&, TextRange range, const std::string& text) override {
    auto d = owner_->delegate();
    if (!d) return true;
    // A change of exactly one newline counts as the return key. A refusal here ends the matter, so
    // the general question below is not asked.
    if (text == "\n" && !d->growingTextViewShouldReturn(*owner_)) return false;
    return d->growingTextViewShouldChangeTextInRangeReplacementText(*owner_, range, text);
  }
  void textViewDidChange(TextView&) override {
    // Delegate calls below may drop the last outside reference to the view; this one keeps owner_
    // valid until the end.
    auto keep = owner_->weak_from_this().lock();
    // Refit first, so the will-change-height call reaches the delegate before
    // growingTextViewDidChange.
    owner_->refreshHeight();
    if (auto d = owner_->delegate()) d->growingTextViewDidChange(*owner_);
  }

 private:
  // A plain pointer, because the growing view holds this object by shared_ptr and a strong one
  // back would form a cycle.
  GrowingTextView* owner_;
};

GrowingTextView::GrowingTextView(const Rect& frame) : View(frame) {
  internal_ = std::make_shared<PlaceholderTextView>(Rect{0, 0, frame.width(), frame.height()});
  internal_->setScrollIndicatorInsets({2, 0, 2, 0});
  internal_->setScrollEnabled(false);
  innerDelegate_ = std::make_shared<GrowingTextViewInner>(this);
  internal_->setDelegate(innerDelegate_);
  addSubview(internal_);
}

GrowingTextView::~GrowingTextView() = default;

std::string GrowingTextView::text() const { return internal_->text(); }

void GrowingTextView::setText(const std::string& text) {
  internal_->setText(text);
  refreshHeight();
}

FontRef GrowingTextView::font() const { return internal_->font(); }
// A new line height alters the content height and both limits, hence the refit.
void GrowingTextView::setFont(FontRef f) {
  internal_->setFont(std::move(f));
  refreshHeight();
}
ColorRef GrowingTextView::textColor() const { return internal_->textColor(); }
void GrowingTextView::setTextColor(ColorRef c) { internal_->setTextColor(std::move(c)); }
std::string GrowingTextView::placeholder() const { return internal_->placeholder(); }
void GrowingTextView::setPlaceholder(const std::string& p) { internal_->setPlaceholder(p); }
ColorRef GrowingTextView::placeholderColor() const { return internal_->placeholderColor(); }
void GrowingTextView::setPlaceholderColor(ColorRef c) { internal_->setPlaceholderColor(std::move(c)); }
ReturnKeyType GrowingTextView::returnKeyType() const { return internal_->returnKeyType(); }
void GrowingTextView::setReturnKeyType(ReturnKeyType t) { internal_->setReturnKeyType(t); }
bool GrowingTextView::enablesReturnKeyAutomatically() const { return internal_->enablesReturnKeyAutomatically(); }
void GrowingTextView::setEnablesReturnKeyAutomatically(bool e) { internal_->setEnablesReturnKeyAutomatically(e); }
KeyboardType GrowingTextView::keyboardType() const { return internal_->keyboardType(); }
void GrowingTextView::setKeyboardType(KeyboardType k) { internal_->setKeyboardType(k); }
bool GrowingTextView::isEditable() const { return internal_->isEditable(); }
void GrowingTextView::setEditable(bool e) { internal_->setEditable(e); }
TextRange GrowingTextView::selectedRange() const { return internal_->selectedRange(); }
void GrowingTextView::setSelectedRange(TextRange r) { internal_->setSelectedRange(r); }

double GrowingTextView::linesHeight(int lines) const {
  const EdgeInsets& in = internal_->textContainerInset();
  // With a line height of 20 and insets of 8 and 8, three lines give 3 * 20 + 16 = 76.
  return std::max(1, lines) * internal_->font()->lineHeight() + in.top + in.bottom;
}

double GrowingTextView::minHeight() const { return linesHeight(minLines_); }
// Never below minHeight(), as std::clamp in refreshHeight needs ordered bounds: with a minimum of
// 5 lines and a maximum of 3, both limits are 5 lines high.
double GrowingTextView::maxHeight() const { return std::max(minHeight(), linesHeight(maxLines_)); }

void GrowingTextView::setMinNumberOfLines(int n) {
  minLines_ = std::max(1, n);
  refreshHeight();
}

void GrowingTextView::setMaxNumberOfLines(int n) {
  maxLines_ = std::max(1, n);
  refreshHeight();
}

void GrowingTextView::setScrollable(bool s) {
  scrollable_ = s;
  refreshHeight();
}

void GrowingTextView::setContentInset(const EdgeInsets& e) {
  contentInset_ = e;
  setNeedsLayout();
  layoutIfNeeded();
}

void GrowingTextView::layoutSubviews() { internal_->setFrame(contentInset_.inset(bounds())); }

void GrowingTextView::refreshHeight() {
  // Keeps the view alive through the delegate calls below, which may release it.
  auto keep = weak_from_this().lock();
  // The inner content height at the inner width.
  double width = std::max(0.0, bounds().width() - contentInset_.left - contentInset_.right);
  double content = internal_->sizeThatFits({width, 0}).height;
  // With limits of 36 and 76, content of 96 gives 76 and turns scrolling on; content of exactly 76
  // fits without scrolling. Content insets of 4 and 4 then make the target 84.
  double inner = std::clamp(content, minHeight(), maxHeight());
  internal_->setScrollEnabled(scrollable_ && content > maxHeight());
  double target = inner + contentInset_.top + contentInset_.bottom;
  // Typing within the same line leaves the height alone, so no height calls or animation occur.
  if (target != frame().height()) {
    auto d = delegate();
    if (d) d->growingTextViewWillChangeHeight(*this, target);
    // The completion may run after the view is gone, so it holds a weak reference and does nothing
    // if that has expired.
    std::weak_ptr<fnd::Object> weak = weak_from_this();
    auto apply = [this, target] {
      Rect f = frame();
      f.size.height = target;
      setFrame(f);
      layoutIfNeeded();
    };
    auto done = [weak, target](bool) {
      auto self = std::static_pointer_cast<GrowingTextView>(weak.lock());
      if (!self) return;
      // The delegate is looked up again, since it may have been replaced or released since the
      // will-change call.
      if (auto dl = self->delegate()) dl->growingTextViewDidChangeHeight(*self, target);
    };
    if (animateHeightChange_)
      View::animate(kAnimationDuration, 0, AnimationOption::BeginFromCurrentState, apply, done);
    else {
      // Without animation the same two steps run at once, so the delegate hears both height calls
      // before refreshHeight returns.
      apply();
      done(true);
    }
  }
  // Once the text exceeds the maximum, the end of the selection is brought into view, after the
  // resize has been requested.
  if (internal_->isScrollEnabled())
    internal_->scrollRectToVisible(internal_->caretRectForPosition(internal_->selectedRange().end()), false);
}

bool GrowingTextView::becomeFirstResponder() { return internal_->becomeFirstResponder(); }
bool GrowingTextView::resignFirstResponder() { return internal_->resignFirstResponder(); }
// Focus belongs to the inner view, so it is the one to ask.
bool GrowingTextView::isEditingText() const { return internal_->isFirstResponder(); }

}  // namespace ui
