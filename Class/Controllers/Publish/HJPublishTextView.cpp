#include "Class/Controllers/Publish/HJPublishTextView.h"

#include <cmath>

#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "Platform/UI/Font.h"

// ---- The inner delegate ------------------------------------------------------------------------

bool HJPublishTextViewDelegate::textViewShouldBeginEditing(ui::TextView& view) {
  auto d = textViewDelegate();
  return d ? d->textViewShouldBeginEditing(view) : true;
}

void HJPublishTextViewDelegate::textViewDidBeginEditing(ui::TextView& view) {
  if (auto* field = dynamic_cast<HJPublishTextView*>(&view)) field->adjustTextWhenBeginEditing();
  if (auto d = textViewDelegate()) d->textViewDidBeginEditing(view);
}

bool HJPublishTextViewDelegate::textViewShouldEndEditing(ui::TextView& view) {
  auto d = textViewDelegate();
  return d ? d->textViewShouldEndEditing(view) : true;
}

void HJPublishTextViewDelegate::textViewDidEndEditing(ui::TextView& view) {
  if (auto* field = dynamic_cast<HJPublishTextView*>(&view)) field->adjustTextWhenEndEditing();
  if (auto d = textViewDelegate()) d->textViewDidEndEditing(view);
}

bool HJPublishTextViewDelegate::textViewShouldChangeTextInRange(ui::TextView& view, ui::TextRange range,
                                                                const std::string& text) {
  auto d = textViewDelegate();
  return d ? d->textViewShouldChangeTextInRange(view, range, text) : true;
}

void HJPublishTextViewDelegate::textViewDidChange(ui::TextView& view) {
  if (auto* field = dynamic_cast<HJPublishTextView*>(&view)) field->adjustTextWhenViewDidChange();
  if (auto d = textViewDelegate()) d->textViewDidChange(view);
}

void HJPublishTextViewDelegate::textViewDidChangeSelection(ui::TextView& view) {
  if (auto d = textViewDelegate()) d->textViewDidChangeSelection(view);
}

// ---- The view ------------------------------------------------------------------------------------

HJPublishTextView::HJPublishTextView() : ui::TextView(ui::Rect{}) { applyDefaults(); }

HJPublishTextView::HJPublishTextView(const ui::Rect& frame, const std::string& placeholder) : ui::TextView(frame) {
  setPlaceholder(placeholder);
  applyDefaults();
}

HJPublishTextView::~HJPublishTextView() = default;

void HJPublishTextView::applyDefaults() {
  setBackgroundColor(ui::Color::blueColor());
  setFont(ui::Font::systemFont(15));
  setTextColor(UIColorTheme::textFiledTextColor());
  placeHolderLabel()->setTextColor(ui::Color::lightGrayColor());
  setContentInset({-8, -2, 0, 0});
  setScrollEnabled(true);
  setShowsVerticalScrollIndicator(true);
  setAutocorrectionType(ui::TextAutocorrectionType::No);
  // The placeholder follows the text even before a screen sets its delegate.
  setDelegate(nullptr);
}

const std::shared_ptr<ui::Label>& HJPublishTextView::placeHolderLabel() {
  if (!placeHolderLabel_) {
    placeHolderLabel_ = std::make_shared<ui::Label>(ui::Rect{});
    placeHolderLabel_->setBackgroundColor(ui::Color::clearColor());
    placeHolderLabel_->setText(placeholder_);
    if (font()) placeHolderLabel_->setFont(font());
    placeLabel();
  }
  return placeHolderLabel_;
}

void HJPublishTextView::placeLabel() {
  if (!placeHolderLabel_) return;
  const ui::Rect f = frame();
  const double line = font() ? font()->lineHeight() : 0;
  placeHolderLabel_->setFrame({f.x() + 2, f.y(), f.width(), line});
}

void HJPublishTextView::setPlaceholder(const std::string& placeholder) {
  if (placeholder == placeholder_ && placeHolderLabel_) return;
  placeholder_ = placeholder;
  placeHolderLabel()->setText(placeholder_);
  if (font()) placeHolderLabel_->setFont(font());
  placeHolderLabel_->setNeedsDisplay();
}

void HJPublishTextView::setFont(ui::FontRef font) {
  ui::TextView::setFont(font);
  if (placeHolderLabel_ && font) placeHolderLabel_->setFont(font);
}

void HJPublishTextView::setText(const std::string& text) {
  ui::TextView::setText(text);
  if (text.empty()) return;
  if (placeHolderLabel_) placeHolderLabel_->setHidden(true);
  if (frame().width() != 0) reSizeContentSizeWithText(text);
}

void HJPublishTextView::addToSuperView(ui::View& view) {
  view.addSubview(placeHolderLabel());
  view.addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  placeLabel();
}

void HJPublishTextView::replaceNSRange(size_t location, size_t length, const std::string& text) {
  const std::string current = this->text();
  const size_t total = fnd::utf16Length(current);
  if (location > total) return;
  length = std::min(length, total - location);
  auto d = delegate();
  if (d && !d->textViewShouldChangeTextInRange(*this, {location, length}, text)) return;
  setText(fnd::utf16SubstringTo(current, location) + text + fnd::utf16SubstringFrom(current, location + length));
  if (d) d->textViewDidChange(*this);
}

void HJPublishTextView::setDelegate(const std::shared_ptr<ui::TextViewDelegate>& delegate) {
  if (!proxy_) proxy_ = std::make_shared<HJPublishTextViewDelegate>();
  proxy_->setTextViewDelegate(delegate);
  ui::TextView::setDelegate(proxy_);
}

void HJPublishTextView::reSizeContentSizeWithText(const std::string& text) {
  const double width = frame().width();
  // The measured height, the last visible line truncated at 10000 points.
  const double h = NSStringVyLabelHeight::realSizeWithFontConstrainedToSize(text, font(), {width - 10, 1e7}).height;
  setContentSize({width, std::min(h, 10000.0) + 10});
}

void HJPublishTextView::reSetContentOffset() {
  double caret = caretRectForPosition(selectedRange().location).y();
  if (!std::isfinite(caret)) caret = 0;
  const double height = bounds().height();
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

void HJPublishTextView::adjustTextWhenViewDidChange() {
  if (placeHolderLabel_) placeHolderLabel_->setHidden(!text().empty());
}

void HJPublishTextView::layoutSubviews() {
  ui::TextView::layoutSubviews();
  placeLabel();
}
