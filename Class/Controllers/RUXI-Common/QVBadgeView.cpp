/*
 * Measures the text when it is set and draws from the stored size later. setText fills textSize_
 * and may widen the frame; drawRect centres that size in the capsule. The measurement uses the
 * font of that moment, so setFont belongs before setText. The other setters store a value and ask
 * for a redraw.
 */
#include "Class/Controllers/RUXI-Common/QVBadgeView.h"

#include <cmath>

#include "Platform/Foundation/Strings.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVBadgeView::QVBadgeView() : QVBadgeView(ui::Rect{}) {}

QVBadgeView::QVBadgeView(const ui::Rect& frame) : ui::View(frame) { initSettings(); }

void QVBadgeView::initSettings() {
  font_ = ui::Font::systemFont(9);
  textColor_ = ui::Color::whiteColor();
  badgeColor_ = UIColorRUXI::ruxiRedColor();
  // Taken once: a later setBadgeColor leaves the outline's colour as it is.
  outlineColor_ = badgeColor_;
  setBackgroundColor(ui::Color::clearColor());
  setOpaque(false);
}

void QVBadgeView::setText(const std::string& text) {
  text_ = text;
  if (fnd::trimWhitespaceAndNewlines(text_).empty()) return;
  // One line within 320 points, as high as the font's line rounded up.
  ui::Size limit{320, std::ceil(font_->lineHeight())};
  textSize_ = ui::TextMeasurer::current().boundingSize(text_, *font_, limit);
  textSize_.height = std::min(textSize_.height, limit.height);
  ui::Rect f = frame();
  // At height 20 the threshold is 16: a text 16 wide gives 10 + 16 = 26, while one 10 wide leaves
  // the frame alone.
  if (textSize_.width >= 0.8 * f.height()) setFrame({f.x(), f.y(), 0.5 * f.height() + textSize_.width, f.height()});
  setNeedsDisplay();
}

void QVBadgeView::setFont(ui::FontRef font) {
  // setText and drawRect dereference the font unchecked, so null is replaced here. A null colour
  // is kept instead, and drawRect skips the part it would paint.
  font_ = font ? std::move(font) : ui::Font::systemFont(9);
  setNeedsDisplay();
}

void QVBadgeView::setTextColor(ui::ColorRef color) {
  textColor_ = std::move(color);
  setNeedsDisplay();
}

void QVBadgeView::setBadgeColor(ui::ColorRef color) {
  badgeColor_ = std::move(color);
  setNeedsDisplay();
}

void QVBadgeView::setOutlineColor(ui::ColorRef color) {
  outlineColor_ = std::move(color);
  setNeedsDisplay();
}

void QVBadgeView::setOutline(bool outline) {
  outline_ = outline;
  setNeedsDisplay();
}

void QVBadgeView::setOutlineWidth(double width) {
  outlineWidth_ = width;
  setNeedsDisplay();
}

void QVBadgeView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  if (isHidden()) return;
  double w = bounds().width(), h = bounds().height();
  // Half circles of radius h / 2 at both ends: a capsule, a circle when w = h.
  ui::Rect capsule{0, 0, w, h};
  if (badgeColor_) context.fillRoundedRect(capsule, h / 2, *badgeColor_);
  if (outline_ && outlineColor_ && outlineWidth_ > 0)
    context.strokeRoundedRect(capsule, h / 2, outlineWidth_, *outlineColor_);
  if (!text_.empty() && textColor_) {
    // In a 26 by 20 capsule a 16 by 11 text starts at x 5 and y 4.5.
    ui::Rect r{(w - textSize_.width) / 2, (h - textSize_.height) / 2, textSize_.width, textSize_.height};
    context.drawString(text_, *font_, *textColor_, r, ui::TextAlignment::Left, ui::LineBreakMode::TruncateTail);
  }
}
