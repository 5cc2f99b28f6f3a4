/*
 * Keeps an editable text, its selection and its composing range in step with the scroll view's
 * content size. User edits all pass through replaceRange, which asks the delegate, splices the
 * text, moves the caret, resizes, scrolls and then announces; the setters used by code change
 * state directly. No layout is stored: sizing, caret placement and drawing each lay the text out
 * again with the current measurer and the same width rule, which keeps them in agreement. Gaining
 * and losing focus asks the delegate first, then informs the shared keyboard, the delegate and the
 * notification centre.
 */
#include "Platform/UI/TextView.h"

#include <algorithm>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/TextMeasurer.h"

namespace ui {

TextViewDelegate::~TextViewDelegate() = default;

TextView::TextView() : TextView(Rect{}) {}

TextView::TextView(const Rect& frame) : ScrollView(frame) {
  // Must be set before updateContentSize below, because sizing an empty text reads the font's line
  // height.
  font_ = Font::systemFont(12);
  textColor_ = Color::blackColor();
  setBackgroundColor(Color::whiteColor());
  updateContentSize();
}

TextView::~TextView() = default;

// The typed weak reference serves the text callbacks; the base class gets the same object for the
// scrolling ones.
void TextView::setDelegate(const std::shared_ptr<TextViewDelegate>& d) {
  textDelegate_ = d;
  ScrollView::setDelegate(d);
}

void TextView::setText(const std::string& text) {
  text_ = fnd::validUtf8(text);
  // Puts the caret at the end. The old selection and marked range index the previous text, so
  // neither may survive.
  selection_ = {fnd::utf16Length(text_), 0};
  marked_ = {};
  setNeedsDisplay();
  updateContentSize();
}

// f must not be null: the caret and the size of an empty text read its line height directly.
void TextView::setFont(FontRef f) {
  font_ = std::move(f);
  setNeedsDisplay();
  updateContentSize();
}

void TextView::setTextColor(ColorRef c) {
  textColor_ = std::move(c);
  setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment a) {
  alignment_ = a;
  setNeedsDisplay();
}

void TextView::setTextContainerInset(const EdgeInsets& e) {
  inset_ = e;
  setNeedsDisplay();
  updateContentSize();
}

void TextView::setSelectedRange(TextRange r) {
  // Clamped so that later edits can rely on a range inside the text. The delegate is told even if
  // the range is unchanged.
  selection_ = clampedRange(r, text_);
  setNeedsDisplay();
  if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

void TextView::setBounds(const Rect& b) {
  // Read before the base call replaces the bounds. Only the width affects wrapping, so a change of
  // origin or height alone needs no new layout.
  double oldWidth = bounds().width();
  ScrollView::setBounds(b);
  if (b.width() != oldWidth) {
    setNeedsDisplay();
    updateContentSize();
  }
}

// A 320-wide view with the default insets gives 320 - 2 * 5 = 310. When nothing is left the result
// is 0, which the measurer takes as unlimited width.
double TextView::layoutWidth() const {
  return std::max(0.0, bounds().width() - inset_.left - inset_.right - 2 * kLineFragmentPadding);
}

Rect TextView::caretRectForPosition(size_t position) const {
  size_t len = fnd::utf16Length(text_);
  position = std::min(position, len);
  double lh = font_->lineHeight();
  double x0 = inset_.left + kLineFragmentPadding;
  if (text_.empty()) return {x0, inset_.top, 2, lh};
  TextAttributes a;
  a.font = font_;
  AttributedString s(text_, a);
  // Uses the same width and mode as drawRect, so the caret lands on the lines as drawn.
  TextLayout l = TextMeasurer::current().layout(s, layoutWidth(), 0, LineBreakMode::WordWrap);
  double y = inset_.top;
  for (size_t i = 0; i < l.lines.size(); ++i) {
    const TextLine& line = l.lines[i];
    // With lines [0,5) and [5,9), position 5 goes to the start of the second. With a newline
    // between, [0,5) and [6,9), position 5 stays at the end of the first.
    bool last = i + 1 == l.lines.size();
    // A position at a wrap point belongs to the next line.
    bool inLine = position >= line.range.location &&
                  (position < line.range.end() ||
                   (position == line.range.end() && (last || l.lines[i + 1].range.location > position)));
    if (inLine) {
      std::string before = fnd::utf16Substring(text_, line.range.location, position - line.range.location);
      // lineWidth includes trailing spaces, unlike the line's own width, so the caret moves on
      // when a space is typed.
      double w = TextMeasurer::current().lineWidth(before, *font_);
      return {x0 + w, y, 2, line.height};
    }
    // The text has no paragraph style, so lines stack without spacing and adding heights is
    // enough.
    y += line.height;
  }
  return {x0, y, 2, lh};
}

// The qualified call bypasses overrides, so a subclass with its own sizeThatFits does not change
// the content size. The height passed is not used.
Size TextView::textContentSize() const { return TextView::sizeThatFits({bounds().width(), 0}); }

void TextView::updateContentSize() {
  Size s = textContentSize();
  if (s != contentSize()) setContentSize(s);
}

Size TextView::sizeThatFits(Size size) const {
  TextAttributes a;
  a.font = font_;
  AttributedString s(text_, a);
  double w = std::max(0.0, size.width - inset_.left - inset_.right - 2 * kLineFragmentPadding);
  TextLayout l = TextMeasurer::current().layout(s, w, 0, LineBreakMode::WordWrap);
  // Empty text has no lines and so no height; one line's height is used to leave room for the
  // caret. Three lines of 14 with the default insets give 42 + 16 = 58.
  double h = text_.empty() ? font_->lineHeight() : l.size.height;
  return {size.width, h + inset_.top + inset_.bottom};
}

bool TextView::replaceRange(TextRange range, const std::string& rawReplacement, bool markReplacement) {
  // Field text is always valid UTF-8: a pasted byte that is not becomes U+FFFD,
  // as it does when typed.
  const std::string replacement = fnd::validUtf8(rawReplacement);
  // Clamped before the delegate is asked, so it sees the range that will really be replaced.
  range = clampedRange(range, text_);
  // Keeps the view alive while delegate code runs, as that code may drop the last other reference.
  // The view must therefore be owned by a shared_ptr.
  auto self = shared_from_this();
  auto d = delegate();
  // A refusal returns before anything has changed.
  if (d && !d->textViewShouldChangeTextInRange(*this, range, replacement)) return false;
  text_ = replacingRange(text_, range, replacement);
  const size_t inserted = fnd::utf16Length(replacement);
  // Replacing {2,3} with "ab" puts the caret at 4 and, when marking, marks {2,2}. Lengths are in
  // UTF-16 units, not bytes.
  selection_ = {range.location + inserted, 0};
  marked_ = markReplacement ? TextRange{range.location, inserted} : TextRange{};
  setNeedsDisplay();
  // Runs before the scroll, so that scrolling works with the new content size. The announcement
  // comes last, when text, caret and marked range are all up to date.
  updateContentSize();
  if (isScrollEnabled()) scrollRectToVisible(caretRectForPosition(selection_.location), false);
  announceChange();
  return true;
}

void TextView::announceChange() {
  auto self = shared_from_this();
  if (auto d = delegate()) d->textViewDidChange(*this);
  fnd::NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, self);
}

void TextView::insertText(const std::string& text) {
  if (!editable_) return;
  // A disabled return key swallows the newline, except while text is being composed.
  if (text == "\n" && !isReturnKeyEnabled() && !hasMarkedText()) return;
  replaceRange(hasMarkedText() ? marked_ : selection_, text);
}

void TextView::setMarkedText(const std::string& text) {
  if (!editable_) return;
  replaceRange(hasMarkedText() ? marked_ : selection_, text, !text.empty());
}

// The text does not change, so the delegate is not asked for permission, only told afterwards.
void TextView::unmarkText() {
  if (!hasMarkedText()) return;
  marked_ = {};
  announceChange();
}

void TextView::deleteBackward() {
  if (!editable_) return;
  // Without a range there is nothing to delete, and the delegate is not called.
  if (auto r = rangeForDeleteBackward(text_, selection_)) replaceRange(*r, "");
}

// Paste also needs focus, since it goes in at the caret. Select is offered only while nothing is
// selected, and SelectAll until the selection covers the whole text. Unknown names are refused.
bool TextView::canPerformAction(const std::string& action) const {
  bool hasSelection = selection_.length > 0;
  if (action == EditAction::Cut) return hasSelection && editable_;
  if (action == EditAction::Copy) return hasSelection;
  if (action == EditAction::Paste) return editable_ && editing_;
  if (action == EditAction::Select) return !text_.empty() && !hasSelection;
  if (action == EditAction::SelectAll) return !text_.empty() && selection_.length < fnd::utf16Length(text_);
  if (action == EditAction::Replace) return hasSelection && editable_;
  if (action == EditAction::Define) return hasSelection;
  return false;
}

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  auto self = shared_from_this();
  auto d = delegate();
  if (d && !d->textViewShouldBeginEditing(*this)) return false;
  // Focus moving from another text input keeps the keyboard up; a view that
  // only selects takes no keyboard.
  Keyboard& kb = Keyboard::shared();
  // Must be set before the base call, while the previous responder is still the current one. It is
  // taken back if focus is refused.
  kb.setHandingOver(editable_ && Responder::currentFirstResponder() != nullptr);
  if (!ScrollView::becomeFirstResponder()) {
    kb.setHandingOver(false);
    return false;
  }
  // Also set for a view that only selects, which is why drawing the caret tests editable_ as well.
  editing_ = true;
  setNeedsDisplay();
  if (editable_) kb.inputDidBecomeFirstResponder(this, traits_);
  if (d) d->textViewDidBeginEditing(*this);
  fnd::NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, self);
  return true;
}

bool TextView::resignFirstResponder() {
  // Not having focus counts as success. False means that the delegate or the base class kept the
  // focus here.
  if (!isFirstResponder()) return true;
  auto self = shared_from_this();
  auto d = delegate();
  if (d && !d->textViewShouldEndEditing(*this)) return false;
  if (!ScrollView::resignFirstResponder()) return false;
  editing_ = false;
  setNeedsDisplay();
  // Sent whatever editable_ is now, as it may have been changed since focus was gained.
  Keyboard::shared().inputDidResignFirstResponder(this);
  if (d) d->textViewDidEndEditing(*this);
  fnd::NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, self);
  return true;
}

void TextView::touchesEnded(const std::vector<std::shared_ptr<Touch>>&, Event*) {
  if (window() && (editable_ || selectable_)) becomeFirstResponder();
}

Rect TextView::drawingBounds() const {
  // The whole text, also the part scrolled out of the bounds.
  Rect b = bounds();
  Size c = contentSize();
  // Bounds scrolled to y 100 with height 200 and content 500 high give 500. With content 250 high,
  // the visible bottom at 300 wins.
  return {0, 0, std::max(b.width(), c.width), std::max(b.maxY(), c.height)};
}

void TextView::drawRect(GraphicsContext& context, const Rect& rect) {
  ScrollView::drawRect(context, rect);
  if (!text_.empty()) {
    TextAttributes a;
    a.font = font_;
    a.foregroundColor = textColor_;
    AttributedString s(text_, a);
    TextLayout l = TextMeasurer::current().layout(s, layoutWidth(), 0, LineBreakMode::WordWrap);
    Rect r{inset_.left + kLineFragmentPadding, inset_.top, layoutWidth(), l.size.height};
    context.drawText(s, l, r, alignment_);
  }
  // Outside the text test so that an empty view shows its caret too. A non-empty selection hides
  // it.
  if (editing_ && editable_ && isFirstResponder() && selection_.length == 0) {
    ColorRef tint = tintColor();
    context.fillRect(caretRectForPosition(selection_.location), tint ? *tint : *Color::rgb(0, 0.48, 1));
  }
}

}  // namespace ui
