/*
 * Implements a text view with a placeholder, and the delegate that sits between it and the screen.
 * Messages about editing reach the proxy, which lets the view adjust itself and then passes them
 * to the screen's delegate. The placeholder label is a sibling of the view, so this code has to
 * move it, give it the font and hide it by hand. replaceNSRange sends the same messages for edits
 * made in code.
 */
#include "Class/Controllers/Publish/PublishTextViewBody.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Publish/HJPublishTextView.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"

// ---- The inner delegate ------------------------------------------------------------------------

bool PublishTextViewProxy::textViewShouldBeginEditing(ui::TextView& view) {
  // With no screen delegate, or one already destroyed, the answer is yes, so the view stays
  // editable.
  auto d = textViewDelegate();
  return d ? d->textViewShouldBeginEditing(view) : true;
}

void PublishTextViewProxy::textViewDidBeginEditing(ui::TextView& view) {
  if (auto* field = dynamic_cast<PublishTextHooks*>(&view)) field->adjustTextWhenBeginEditing();
  if (auto d = textViewDelegate()) d->textViewDidBeginEditing(view);
}

bool PublishTextViewProxy::textViewShouldEndEditing(ui::TextView& view) {
  auto d = textViewDelegate();
  return d ? d->textViewShouldEndEditing(view) : true;
}

void PublishTextViewProxy::textViewDidEndEditing(ui::TextView& view) {
  if (auto* field = dynamic_cast<PublishTextHooks*>(&view)) field->adjustTextWhenEndEditing();
  if (auto d = textViewDelegate()) d->textViewDidEndEditing(view);
}

bool PublishTextViewProxy::textViewShouldChangeTextInRange(ui::TextView& view, ui::TextRange range,
                                                           const std::string& text) {
  auto d = textViewDelegate();
  return d ? d->textViewShouldChangeTextInRange(view, range, text) : true;
}

void PublishTextViewProxy::textViewDidChange(ui::TextView& view) {
  // This hook shows or hides the placeholder, so the screen's delegate runs with it already up to
  // date.
  if (auto* field = dynamic_cast<PublishTextHooks*>(&view)) field->adjustTextWhenViewDidChange();
  if (auto d = textViewDelegate()) d->textViewDidChange(view);
}

void PublishTextViewProxy::textViewDidChangeSelection(ui::TextView& view) {
  if (auto d = textViewDelegate()) d->textViewDidChangeSelection(view);
}

// ---- The view ------------------------------------------------------------------------------------

template <class Base, class Proxy>
PublishTextViewBody<Base, Proxy>::PublishTextViewBody(const ui::Rect& frame, double contentHeightLimit)
    : Base(frame), contentHeightLimit_(contentHeightLimit) {}

template <class Base, class Proxy>
void PublishTextViewBody<Base, Proxy>::applyDefaults(ui::FontRef font) {
  this->setBackgroundColor(ui::Color::blueColor());
  setFont(std::move(font));
  this->setTextColor(UIColorTheme::textFiledTextColor());
  placeHolderLabel()->setTextColor(ui::Color::lightGrayColor());
  this->setContentInset({-8, -2, 0, 0});
  this->setScrollEnabled(true);
  this->setShowsVerticalScrollIndicator(true);
  this->setAutocorrectionType(ui::TextAutocorrectionType::No);
}

template <class Base, class Proxy>
const std::shared_ptr<ui::Label>& PublishTextViewBody<Base, Proxy>::placeHolderLabel() {
  if (!placeHolderLabel_) {
    placeHolderLabel_ = std::make_shared<ui::Label>(ui::Rect{});
    placeHolderLabel_->setBackgroundColor(ui::Color::clearColor());
    placeHolderLabel_->setText(placeholder_);
    if (this->font()) placeHolderLabel_->setFont(this->font());
    placeLabel();
  }
  return placeHolderLabel_;
}

template <class Base, class Proxy>
void PublishTextViewBody<Base, Proxy>::placeLabel() {
  if (!placeHolderLabel_) return;
  const ui::Rect f = this->frame();
  const double line = this->font() ? this->font()->lineHeight() : 0;
  // The frame is in the parent's coordinates, as the label's must be. A view at (10, 100) and 300
  // wide, with offsets 3 and 5 and a line height of 20, puts the label at (15, 105), 300 x 20.
  // With no font the label has no height.
  placeHolderLabel_->setFrame({f.x() + 2 + placeHolderLeftOffset_, f.y() + placeHolderTopOffset_, f.width(), line});
}

template <class Base, class Proxy>
void PublishTextViewBody<Base, Proxy>::setPlaceholder(const std::string& placeholder) {
  // The label test lets a first call with an empty placeholder through, so the label still gets
  // made.
  if (placeholder == placeholder_ && placeHolderLabel_) return;
  placeholder_ = placeholder;
  placeHolderLabel()->setText(placeholder_);
  if (this->font()) placeHolderLabel_->setFont(this->font());
  placeHolderLabel_->setNeedsDisplay();
}

template <class Base, class Proxy>
void PublishTextViewBody<Base, Proxy>::setFont(ui::FontRef font) {
  Base::setFont(font);
  if (placeHolderLabel_ && font) placeHolderLabel_->setFont(font);
}

template <class Base, class Proxy>
void PublishTextViewBody<Base, Proxy>::setText(const std::string& text) {
  Base::setText(text);
  if (text.empty()) return;
  if (placeHolderLabel_) placeHolderLabel_->setHidden(true);
  // A width of 0 would have the text measured in a width of -10, so measuring is skipped.
  if (this->frame().width() != 0) reSizeContentSizeWithText(text);
}

template <class Base, class Proxy>
void PublishTextViewBody<Base, Proxy>::addToSuperView(ui::View& view) {
  view.addSubview(placeHolderLabel());
  view.addSubview(std::static_pointer_cast<ui::View>(this->shared_from_this()));
  placeLabel();
}

template <class Base, class Proxy>
void PublishTextViewBody<Base, Proxy>::replaceNSRange(size_t location, size_t length, const std::string& text) {
  const std::string current = this->text();
  const size_t total = fnd::utf16Length(current);
  if (location > total) return;
  // For the text "hello", location 3 and length 10 become length 2; the delegate is asked about
  // that shortened range, and the result is "hel" plus the new text. Location 5 appends, and 6
  // does nothing.
  length = std::min(length, total - location);
  auto d = this->delegate();
  if (d && !d->textViewShouldChangeTextInRange(*this, {location, length}, text)) return;
  setText(fnd::utf16SubstringTo(current, location) + text + fnd::utf16SubstringFrom(current, location + length));
  // setText leaves the placeholder alone when the text becomes empty; with the proxy as delegate,
  // this message brings it back.
  if (d) d->textViewDidChange(*this);
}

template <class Base, class Proxy>
const std::shared_ptr<Proxy>& PublishTextViewBody<Base, Proxy>::proxy() {
  if (!proxy_) proxy_ = std::make_shared<Proxy>();
  return proxy_;
}

// The base class is given the proxy, not the caller's delegate. A null delegate still leaves the
// proxy in place, so the hooks keep running.
template <class Base, class Proxy>
void PublishTextViewBody<Base, Proxy>::setDelegate(const std::shared_ptr<ui::TextViewDelegate>& delegate) {
  proxy()->setTextViewDelegate(delegate);
  Base::setDelegate(proxy());
}

template <class Base, class Proxy>
void PublishTextViewBody<Base, Proxy>::reSizeContentSizeWithText(const std::string& text) {
  const double width = this->frame().width();
  // The measured height, the last visible line truncated at the limit.
  const double h =
      NSStringVyLabelHeight::realSizeWithFontConstrainedToSize(text, this->font(), {width - 10, 1e7}).height;
  // With a limit of 100, a measured height of 42 gives 52 and one of 250 gives 110.
  this->setContentSize({width, std::min(h, contentHeightLimit_) + 10});
}

template <class Base, class Proxy>
void PublishTextViewBody<Base, Proxy>::reSetContentOffset() {
  const double height = this->bounds().height();
  // Not laid out yet (a caption given before the field has its frame): every
  // caret would be "below the bottom" and the text would scroll out of sight.
  if (height <= 0) return;
  double caret = this->caretRectForPosition(this->selectedRange().location).y();
  // An infinite or NaN caret would end up in the offset, so it counts as the top of the text.
  if (!std::isfinite(caret)) caret = 0;
  ui::Point offset = this->contentOffset();
  // In a view 100 high, a caret at 130 gives an offset of 50, which shows it 80 below the top
  // edge. A caret at 60 under an offset of 70 gives 60.
  if (caret + 20 > height) {
    offset.y = caret - height + 20;
  } else if (caret < offset.y) {
    offset.y = caret;
  } else {
    return;
  }
  this->setContentOffset(offset);
}

template <class Base, class Proxy>
void PublishTextViewBody<Base, Proxy>::adjustTextWhenViewDidChange() {
  if (placeHolderLabel_) placeHolderLabel_->setHidden(!this->text().empty());
}

template <class Base, class Proxy>
void PublishTextViewBody<Base, Proxy>::layoutSubviews() {
  Base::layoutSubviews();
  // The label is not a subview, so the view's own layout does not move it; it is placed again on
  // each layout pass.
  placeLabel();
}

// The members are defined here and not in the header, so a new pair of Base and Proxy needs its
// own line or it will not link.
template class PublishTextViewBody<ui::TextView, HJPublishTextViewDelegate>;
template class PublishTextViewBody<JXTextView, QVTPublishTextViewDelegate>;
