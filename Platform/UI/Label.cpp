/*
 * Keeps a label's text and look, and measures and draws it. Measuring starts from effectiveText,
 * which joins the text with the label's font, colour and shadow. Drawing, drawingBounds and
 * currentLayout share one kept layout, while sizeThatFits and textRectForBounds measure anew for
 * the size they are given. A change of look has to show in displayGeneration(), or the kept layout
 * goes on being used.
 */
#include "Platform/UI/Label.h"

#include <algorithm>
#include <limits>

#include "Platform/UI/GraphicsContext.h"

namespace ui {

Label::Label() : Label(Rect{}) {}

Label::Label(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
  font_ = Font::systemFont(17);
  textColor_ = Color::blackColor();
}

// For changes that can alter the text's size: the parent may have to place the label anew. A
// change of colour needs just the redraw.
static void relayoutParent(View* self) {
  self->setNeedsDisplay();
  if (View* p = self->superviewPtr()) p->setNeedsLayout();
}

void Label::setText(const std::string& text) {
  text_ = text;
  // effectiveText prefers the attributed text, so leaving it would keep the old words on screen.
  attributedText_.reset();
  relayoutParent(this);
}

void Label::setAttributedText(std::optional<AttributedString> text) {
  attributedText_ = std::move(text);
  // Kept in step because the emptiness checks in measuring and drawing look at text_.
  if (attributedText_) text_ = attributedText_->string();
  relayoutParent(this);
}

void Label::setFont(FontRef f) {
  font_ = f ? std::move(f) : Font::systemFont(17);
  relayoutParent(this);
}

void Label::setTextColor(ColorRef c) {
  textColor_ = std::move(c);
  setNeedsDisplay();
}

void Label::setNumberOfLines(int n) {
  // A negative count becomes 0, which means no limit.
  numberOfLines_ = std::max(0, n);
  relayoutParent(this);
}

AttributedString Label::effectiveText() const {
  TextAttributes base;
  base.font = font_;
  base.foregroundColor = (highlighted_ && highlightedTextColor_) ? highlightedTextColor_ : textColor_;
  if (shadowColor_) base.shadow = TextShadow{shadowColor_, shadowOffset_, 0};
  if (attributedText_) {
    // The label's font and colour stand under runs that set none.
    AttributedString merged(attributedText_->string(), base);
    for (const auto& run : attributedText_->runs()) merged.addAttributes(run.attributes, run.range);
    return merged;
  }
  // Only plain text gets this paragraph style; attributed text keeps what its own runs carry.
  ParagraphStyle ps;
  ps.alignment = alignment_;
  ps.lineBreakMode = lineBreakMode_;
  base.paragraphStyle = ps;
  return AttributedString(text_, base);
}

TextLayout Label::currentLayout() const { return keptLayout(); }

const TextLayout& Label::keptLayout() const {
  const TextMeasurer* measurer = &TextMeasurer::current();
  const double width = bounds().width();
  if (!kept_.valid || kept_.generation != displayGeneration() || kept_.measurer != measurer || kept_.width != width) {
    kept_.text = effectiveText();
    kept_.layout = TextMeasurer::current().layout(kept_.text, width, numberOfLines_, lineBreakMode_);
    // The shaped lines belong to the layout just replaced.
    kept_.shaped.clear();
    kept_.valid = true;
    kept_.generation = displayGeneration();
    kept_.measurer = measurer;
    kept_.width = width;
  }
  return kept_.layout;
}

Rect Label::textRectForBounds(const Rect& b, int lines) const {
  if (text_.empty()) return {b.x(), b.y(), 0, 0};
  AttributedString s = effectiveText();
  TextLayout l = TextMeasurer::current().layout(s, b.width(), lines, lineBreakMode_);
  // Text 20 high in bounds 40 high starts 10 down; taller text is cut to the bounds.
  double h = std::min(l.size.height, b.height());
  return {b.x(), b.y() + (b.height() - h) / 2, std::min(l.size.width, b.width()), h};
}

Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {0, 0};
  AttributedString s = effectiveText();
  // A single line is measured with width 0 whatever was offered. For more lines a positive
  // preferredMaxLayoutWidth_ beats the offer: 150 is used even when 200 was given.
  double width = (numberOfLines_ == 1 || size.width <= 0) ? 0 : size.width;
  if (numberOfLines_ != 1 && preferredMaxLayoutWidth_ > 0) width = preferredMaxLayoutWidth_;
  TextLayout l = TextMeasurer::current().layout(s, width, numberOfLines_,
                                                numberOfLines_ == 1 ? LineBreakMode::Clip : LineBreakMode::WordWrap);
  return l.size;
}

void Label::drawRect(GraphicsContext& context, const Rect&) {
  if (text_.empty()) return;
  // A copy, because the lines are cut below and the kept layout must stay whole for drawingBounds.
  TextLayout l = keptLayout();
  // Lines that do not fit the height are not drawn; the rest is centred vertically.
  double h = 0;
  size_t n = 0;
  for (auto& line : l.lines) {
    // The first line is drawn even if too tall, and 0.01 absorbs rounding. Three lines of 20 in a
    // height of 45 give two, starting 2.5 down.
    if (n > 0 && h + line.height > bounds().height() + 0.01) break;
    h += line.height;
    ++n;
  }
  l.lines.resize(n);
  Rect r{bounds().x(), bounds().y() + (bounds().height() - h) / 2, bounds().width(), h};
  context.drawText(kept_.text, l, r, alignment_, &kept_.shaped);
}

Rect Label::drawingBounds() const {
  const Rect b = bounds();
  if (text_.empty()) return b;
  const TextLayout& l = keptLayout();
  // Wherever the alignment puts the lines, they stay within the text's extent
  // on either side of the bounds and its height about the middle; a glyph or
  // a truncation mark may reach one em further.
  double em = font_ ? font_->pointSize() : 17;
  // The whole extra width counts on each side, since alignment may push it all one way; the extra
  // height is halved, as the text is centred. Text 120 wide in 100 at 17 points gives dw = 20 + 17
  // = 37.
  double dw = std::max(0.0, l.size.width - b.width()) + em, dh = std::max(0.0, l.size.height - b.height()) / 2 + em / 2;
  return {b.x() - dw, b.y() - dh, b.width() + 2 * dw, b.height() + 2 * dh};
}

bool Label::pointInside(Point p, Event* event) {
  if (hitTestInsets_.isZero() || !isEnabled() || isHidden()) return View::pointInside(p, event);
  return hitTestInsets_.inset(bounds()).contains(p);
}

}  // namespace ui
