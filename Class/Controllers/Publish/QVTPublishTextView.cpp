#include "Class/Controllers/Publish/QVTPublishTextView.h"

#include <cmath>

#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

// ---- The inner delegate ------------------------------------------------------------------------

bool QVTPublishTextViewDelegate::textViewShouldBeginEditing(ui::TextView& view) {
  auto d = textViewDelegate();
  return d ? d->textViewShouldBeginEditing(view) : true;
}

void QVTPublishTextViewDelegate::textViewDidBeginEditing(ui::TextView& view) {
  if (auto* field = dynamic_cast<QVTPublishTextView*>(&view)) field->adjustTextWhenBeginEditing();
  if (auto d = textViewDelegate()) d->textViewDidBeginEditing(view);
}

bool QVTPublishTextViewDelegate::textViewShouldEndEditing(ui::TextView& view) {
  auto d = textViewDelegate();
  return d ? d->textViewShouldEndEditing(view) : true;
}

void QVTPublishTextViewDelegate::textViewDidEndEditing(ui::TextView& view) {
  if (auto* field = dynamic_cast<QVTPublishTextView*>(&view)) field->adjustTextWhenEndEditing();
  if (auto d = textViewDelegate()) d->textViewDidEndEditing(view);
}

bool QVTPublishTextViewDelegate::textViewShouldChangeTextInRange(ui::TextView& view, ui::TextRange range,
                                                                 const std::string& text) {
  auto d = textViewDelegate();
  return d ? d->textViewShouldChangeTextInRange(view, range, text) : true;
}

void QVTPublishTextViewDelegate::textViewDidChange(ui::TextView& view) {
  if (auto* field = dynamic_cast<QVTPublishTextView*>(&view)) field->adjustTextWhenViewDidChange();
  if (auto d = textViewDelegate()) d->textViewDidChange(view);
}

void QVTPublishTextViewDelegate::textViewDidChangeSelection(ui::TextView& view) {
  if (auto d = textViewDelegate()) d->textViewDidChangeSelection(view);
}

// ---- The view ------------------------------------------------------------------------------------

QVTPublishTextView::QVTPublishTextView() : JXTextView(ui::Rect{}) { applyDefaults(); }

QVTPublishTextView::QVTPublishTextView(const ui::Rect& frame, const std::string& placeholder) : JXTextView(frame) {
  setPlaceholder(placeholder);
  applyDefaults();
}

QVTPublishTextView::QVTPublishTextView(const ui::Rect& frame) : JXTextView(frame) {}

QVTPublishTextView::~QVTPublishTextView() = default;

void QVTPublishTextView::applyDefaults() {
  setBackgroundColor(ui::Color::blueColor());
  setFont(UIFontRUXI::ruxiFontHuge());
  setTextColor(UIColorTheme::textFiledTextColor());
  placeHolderLabel()->setTextColor(ui::Color::lightGrayColor());
  setContentInset({-8, -2, 0, 0});
  setScrollEnabled(true);
  setShowsVerticalScrollIndicator(true);
  setAutocorrectionType(ui::TextAutocorrectionType::No);
}

const std::shared_ptr<ui::Label>& QVTPublishTextView::placeHolderLabel() {
  if (!placeHolderLabel_) {
    placeHolderLabel_ = std::make_shared<ui::Label>(ui::Rect{});
    placeHolderLabel_->setBackgroundColor(ui::Color::clearColor());
    placeHolderLabel_->setText(placeholder_);
    if (font()) placeHolderLabel_->setFont(font());
    placeLabel();
  }
  return placeHolderLabel_;
}

void QVTPublishTextView::placeLabel() {
  if (!placeHolderLabel_) return;
  const ui::Rect f = frame();
  const double line = font() ? font()->lineHeight() : 0;
  placeHolderLabel_->setFrame({f.x() + 2 + placeHolderLeftOffset_, f.y() + placeHolderTopOffset_, f.width(), line});
}

void QVTPublishTextView::setPlaceholder(const std::string& placeholder) {
  if (placeholder == placeholder_ && placeHolderLabel_) return;
  placeholder_ = placeholder;
  placeHolderLabel()->setText(placeholder_);
  if (font()) placeHolderLabel_->setFont(font());
  placeHolderLabel_->setNeedsDisplay();
}

void QVTPublishTextView::setFont(ui::FontRef font) {
  JXTextView::setFont(font);
  if (placeHolderLabel_ && font) placeHolderLabel_->setFont(font);
}

void QVTPublishTextView::setText(const std::string& text) {
  JXTextView::setText(text);
  if (text.empty()) return;
  if (placeHolderLabel_) placeHolderLabel_->setHidden(true);
  if (frame().width() != 0) reSizeContentSizeWithText(text);
}

void QVTPublishTextView::addToSuperView(ui::View& view) {
  view.addSubview(placeHolderLabel());
  view.addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  placeLabel();
}

void QVTPublishTextView::replaceNSRange(size_t location, size_t length, const std::string& text) {
  const std::string current = this->text();
  const size_t total = fnd::utf16Length(current);
  if (location > total) return;
  length = std::min(length, total - location);
  auto d = delegate();
  if (d && !d->textViewShouldChangeTextInRange(*this, {location, length}, text)) return;
  setText(fnd::utf16SubstringTo(current, location) + text + fnd::utf16SubstringFrom(current, location + length));
  if (d) d->textViewDidChange(*this);
}

const std::shared_ptr<QVTPublishTextViewDelegate>& QVTPublishTextView::proxy() {
  if (!proxy_) proxy_ = std::make_shared<QVTPublishTextViewDelegate>();
  return proxy_;
}

void QVTPublishTextView::setDelegate(const std::shared_ptr<ui::TextViewDelegate>& delegate) {
  proxy()->setTextViewDelegate(delegate);
  JXTextView::setDelegate(proxy());
}

void QVTPublishTextView::reSizeContentSizeWithText(const std::string& text) {
  const double width = frame().width();
  // The measured height, the last visible line truncated at 1000 points.
  const double h = NSStringVyLabelHeight::realSizeWithFontConstrainedToSize(text, font(), {width - 10, 1e7}).height;
  setContentSize({width, std::min(h, 1000.0) + 10});
}

void QVTPublishTextView::reSetContentOffset() {
  const double height = bounds().height();
  // Not laid out yet (a caption given before the field has its frame): every
  // caret would be "below the bottom" and the text would scroll out of sight.
  if (height <= 0) return;
  double caret = caretRectForPosition(selectedRange().location).y();
  if (!std::isfinite(caret)) caret = 0;
  ui::Point offset = contentOffset();
  if (caret + 20 > height) {
    offset.y = caret - height + 20;
  } else if (caret < offset.y) {
    offset.y = caret;
  } else {
    return;
  }
  setContentOffset(offset);
}

void QVTPublishTextView::adjustTextWhenViewDidChange() {
  if (placeHolderLabel_) placeHolderLabel_->setHidden(!text().empty());
}

void QVTPublishTextView::layoutSubviews() {
  JXTextView::layoutSubviews();
  placeLabel();
}
