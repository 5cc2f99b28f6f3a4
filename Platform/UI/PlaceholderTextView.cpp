/*
 * Draws a placeholder string with the text view's own font and alignment while there is no text.
 */
#include "Platform/UI/PlaceholderTextView.h"

#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/TextMeasurer.h"

namespace ui {

PlaceholderTextView::PlaceholderTextView() : PlaceholderTextView(Rect{}) {}

PlaceholderTextView::PlaceholderTextView(const Rect& frame) : TextView(frame) {
  placeholderColor_ = Color::lightGrayColor();
}

void PlaceholderTextView::setPlaceholder(const std::string& p) {
  placeholder_ = p;
  setNeedsDisplay();
}

void PlaceholderTextView::setPlaceholderColor(ColorRef c) {
  placeholderColor_ = std::move(c);
  setNeedsDisplay();
}

void PlaceholderTextView::drawRect(GraphicsContext& context, const Rect& rect) {
  // A null colour turns the placeholder off, though isShowingPlaceholder can still return true.
  if (isShowingPlaceholder() && placeholderColor_) {
    const EdgeInsets& in = textContainerInset();
    // Insets and padding come off both sides; the floor of 0 keeps a narrow view from passing a
    // negative width to the layout.
    double w = std::max(0.0, bounds().width() - in.left - in.right - 2 * kLineFragmentPadding);
    TextAttributes a;
    a.font = font();
    a.foregroundColor = placeholderColor_;
    AttributedString s(placeholder_, a);
    TextLayout l = TextMeasurer::current().layout(s, w, 0, LineBreakMode::WordWrap);
    context.drawText(s, l, {in.left + kLineFragmentPadding, in.top, w, l.size.height}, textAlignment());
  }
  // Runs in either case, after the placeholder, so the base drawing lands on top.
  TextView::drawRect(context, rect);
}

}  // namespace ui
