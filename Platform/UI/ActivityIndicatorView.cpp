#include "Platform/UI/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "Platform/UI/GraphicsContext.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) : style_(style) {
  setOpaque(false);
  setUserInteractionEnabled(false);
  sizeToFit();
  setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
  return style_ == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle s) {
  style_ = s;
  setNeedsDisplay();
}

void ActivityIndicatorView::setColor(ColorRef c) {
  color_ = std::move(c);
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
  hidesWhenStopped_ = h;
  if (!animating_) setHidden(h);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  ColorRef c = color_ ? color_ : (style_ == ActivityIndicatorStyle::Gray ? Color::grayColor() : Color::whiteColor());
  double cx = b.midX(), cy = b.midY(), r = std::min(b.width(), b.height()) / 2;
  auto rgba = c->rgba();
  for (int i = 0; i < 12; ++i) {
    double a = i * std::numbers::pi / 6;
    double alpha = rgba[3] * (0.25 + 0.75 * i / 11.0);
    context.strokeLine({cx + std::cos(a) * r * 0.45, cy + std::sin(a) * r * 0.45},
                       {cx + std::cos(a) * r * 0.95, cy + std::sin(a) * r * 0.95}, std::max(1.5, r / 5),
                       *Color::rgb(rgba[0], rgba[1], rgba[2], alpha));
  }
}

}  // namespace ui
