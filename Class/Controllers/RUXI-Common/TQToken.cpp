/*
 * Measures and draws a token from its title, font, accessory type and maximum width. Setters that
 * affect the size go through resizeAndRedraw, whose sizeToFit asks sizeThatFits, which in turn
 * uses titleSize and accessoryWidth; colour and state changes only ask for a redraw. drawRect uses
 * the same two measures again to place the chevron and the text, so the padding of 14 points and
 * the chevron's width must agree in measuring and drawing.
 */
#include "Class/Controllers/RUXI-Common/TQToken.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {
// The apex is the rightmost point and the outline runs round from it. With s = 14 and t = 2.5 the
// arms reach 7 points above and below the apex and the far left lies 9.5 points from it, which is
// what chevronWidth gives.
ui::Path chevronPath(ui::Point apex, double s, double t) {
  double x = apex.x, y = apex.y;
  ui::Path p;
  p.moveTo({x, y});
  p.lineTo({x - s / 2, y - s / 2});
  p.lineTo({x - s / 2 - t, y - s / 2 + t});
  p.lineTo({x - 2 * t, y});
  p.lineTo({x - s / 2 - t, y + s / 2 - t});
  p.lineTo({x - s / 2, y + s / 2});
  p.closePath();
  return p;
}

// Four quarter arcs, from the top-right corner round to the top-left; the path's straight sides
// join the end of one arc to the start of the next.
ui::Path roundedBody(const ui::Rect& r, double radius) {
  ui::Path p;
  p.addArc({r.maxX() - radius, r.minY() + radius}, radius, -M_PI / 2, 0);
  p.addArc({r.maxX() - radius, r.maxY() - radius}, radius, 0, M_PI / 2);
  p.addArc({r.minX() + radius, r.maxY() - radius}, radius, M_PI / 2, M_PI);
  p.addArc({r.minX() + radius, r.minY() + radius}, radius, M_PI, 3 * M_PI / 2);
  p.closePath();
  return p;
}

// The title's text: the token's font, nothing else.
ui::AttributedString tqTokenTitleText(const std::string& title, const ui::FontRef& font) {
  ui::TextAttributes attributes;
  attributes.font = font;
  return ui::AttributedString(title, attributes);
}

}  // namespace

ui::ColorRef TQToken::greyTintColor() { return ui::Color::rgb(243 / 255.0, 241 / 255.0, 239 / 255.0, 1); }
ui::ColorRef TQToken::redTintColor() { return ui::Color::rgb(1.0, 0.15, 0.15, 1); }
ui::ColorRef TQToken::greenTintColor() { return ui::Color::rgb(0.333, 0.741, 0.235, 1); }

TQToken::TQToken(const std::string& title, fnd::Value representedObject, ui::FontRef font)
    : title_(title), representedObject_(std::move(representedObject)) {
  // The font has to be in place before sizeToFit below, since measuring the title reads it.
  font_ = font ? std::move(font) : ui::Font::systemFont(14);
  tintColor_ = greyTintColor();
  textColor_ = ui::Color::blackColor();
  highlightedTextColor_ = UIColorRUXI::ruxiRedColor();
  setBackgroundColor(ui::Color::clearColor());
  sizeToFit();
}

void TQToken::resizeAndRedraw() {
  ++redraws_;
  sizeToFit();
  setNeedsDisplay();
}

void TQToken::setTitle(const std::optional<std::string>& title) {
  // No value leaves the title alone, while an empty string does replace it.
  if (!title) return;
  title_ = *title;
  resizeAndRedraw();
}

void TQToken::setFont(ui::FontRef font) {
  if (!font) font = ui::Font::systemFont(14);
  // The token field sets the font of each token on every layout pass, so an equal font must return
  // here to avoid needless resizing and redrawing.
  if (font_ && font_->isEqual(*font)) return;
  font_ = std::move(font);
  resizeAndRedraw();
}

void TQToken::setTintColor(ui::ColorRef color) {
  // The default is put in before the comparison, so passing null to a token that is already grey
  // changes nothing.
  if (!color) color = greyTintColor();
  if (ui::colorsEqual(color, tintColor_)) return;
  tintColor_ = std::move(color);
  ++redraws_;
  setNeedsDisplay();
}

void TQToken::setAccessoryType(int type) {
  if (type == accessoryType_) return;
  accessoryType_ = type;
  resizeAndRedraw();
}

void TQToken::setMaxWidth(double w) {
  if (w == maxWidth_) return;
  maxWidth_ = w;
  resizeAndRedraw();
}

void TQToken::setSelected(bool s) {
  if (s == isSelected()) return;
  ui::Control::setSelected(s);
  setNeedsDisplay();
}

void TQToken::setHighlighted(bool h) {
  if (h == isHighlighted()) return;
  ui::Control::setHighlighted(h);
  setNeedsDisplay();
}

double TQToken::accessoryWidth() const {
  // With a 14-point font the chevron takes 14 / 2 + 2.5 = 9.5 points plus 7 of spacing, 16.5 in
  // all. Other types take no room.
  return accessoryType_ == 1 ? chevronWidth(font_->pointSize(), kChevronThickness) + 7 : 0;
}

ui::Size TQToken::titleSize() const {
  // At the default maximum of 200 the title gets 186 points, or 169.5 beside a 14-point chevron.
  // The lower bound of 0 covers a maximum narrower than the padding.
  double room = std::max(0.0, maxWidth_ - 14 - accessoryWidth());
  ui::TextLayout layout =
      ui::TextMeasurer::current().layout(tqTokenTitleText(title_, font_), room, 1, ui::LineBreakMode::TruncateTail);
  return layout.size;
}

std::string TQToken::displayedTitle() const {
  double room = std::max(0.0, maxWidth_ - 14 - accessoryWidth());
  ui::TextLayout layout =
      ui::TextMeasurer::current().layout(tqTokenTitleText(title_, font_), room, 1, ui::LineBreakMode::TruncateTail);
  return layout.lines.empty() ? std::string() : layout.lines.front().displayText;
}

// The offered size is ignored; maxWidth_ is the limit. A title of 40.3 x 16.7 gives 54 x 24. One
// only 3 points wide would give 17, so the width is raised to 24 - 3 = 21.
ui::Size TQToken::sizeThatFits(ui::Size) const {
  ui::Size t = titleSize();
  double height = std::floor(t.height + 8);
  double width = std::floor(t.width + 14 + accessoryWidth());
  return {std::max(width, height - 3), height};
}

bool TQToken::getTintColorRed(double* red, double* green, double* blue, double* alpha) const {
  if (!tintColor_) return false;
  const auto& c = tintColor_->components();
  // Each output pointer may be null when the caller does not want that component.
  switch (tintColor_->space()) {
    case ui::Color::Space::Gray:
      if (red) *red = c[0];
      if (green) *green = c[0];
      if (blue) *blue = c[0];
      if (alpha) *alpha = c[1];
      return true;
    case ui::Color::Space::RGB:
      if (red) *red = c[0];
      if (green) *green = c[1];
      if (blue) *blue = c[2];
      if (alpha) *alpha = c[3];
      return true;
    default: return false;
  }
}

void TQToken::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  bool active = isSelected() || isHighlighted();
  double r = 1, g = 1, b = 1;
  // A tint in another colour space is drawn as white. The tint's own alpha is not asked for, so
  // the body is opaque.
  if (!getTintColorRed(&r, &g, &b, nullptr)) r = g = b = 1;
  auto tint = ui::Color::rgb(r, g, b, 1);
  const ui::Rect& bounds = this->bounds();
  ui::Path body = roundedBody(bounds.insetBy(1, 1), 2);
  context.fillPath(body, *ui::Color::whiteColor());
  // A two-stop gradient whose stops are both the tint: the body is flat.
  context.save();
  context.clipToPath(body);
  context.fillRect(bounds, *tint);
  context.restore();

  double a = accessoryWidth();
  if (accessoryType_ == 1) {
    ui::Path chevron =
        chevronPath({bounds.width() - 7, bounds.height() / 2 - 1}, font_->pointSize(), kChevronThickness);
    if (active) {
      context.fillPath(chevron, *ui::Color::whiteColor());
    } else {
      context.fillPathWithShadow(chevron, *ui::Color::whiteColor(), {0, 1}, 1,
                                 *ui::Color::whiteColor()->withAlpha(0.6));
      // The white fill above serves to cast the shadow. The tint then covers it, so the chevron
      // has the body's colour and shows by its shadow and the thin dark stroke.
      context.save();
      context.clipToPath(chevron);
      context.fillRect(bounds, *tint);
      context.restore();
      context.strokePath(chevron.offsetBy(0, 0.5), 1, *ui::Color::blackColor()->withAlpha(0.3));
    }
  }
  ui::Size t = titleSize();
  // For a height of 24 and text 16.7 high, v is 3, so the text box starts at y = 2 and is 18 high.
  double v = std::floor((bounds.height() - t.height) / 2);
  ui::Rect textRect{7, v - 1, std::ceil(bounds.width() - 14 - a), std::floor(bounds.height() - 2 * v)};
  const ui::ColorRef& color = active ? highlightedTextColor_ : textColor_;
  context.drawString(title_, *font_, color ? *color : *ui::Color::blackColor(), textRect, ui::TextAlignment::Left,
                     ui::LineBreakMode::TruncateTail);
}
