/*
 * Draws a rounded track and over it a rounded fill whose width follows the progress. setProgress
 * clamps and asks for a redraw, and drawRect takes the share from filledFraction.
 */
#include "Class/Controllers/RUXI-Common/QVProgressBar.h"

#include <algorithm>

#include "Platform/UI/GraphicsContext.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVProgressBar::QVProgressBar(const ui::Rect& frame) : ui::View(frame) {
  emptyColor_ = UIColorRUXI::ruxiDarkGrayColor();
  innerColor_ = UIColorRUXI::ruxiMainColor();
  setBackgroundColor(ui::Color::clearColor());
}

QVProgressBar::QVProgressBar(const ui::Rect& frame, double minProgressValue, double maxProgressValue)
    : QVProgressBar(frame) {
  min_ = minProgressValue;
  max_ = maxProgressValue;
}

void QVProgressBar::setProgress(double progress) {
  if (progress == progress_) return;
  progress_ = std::min(std::max(progress, min_), max_);
  setNeedsDisplay();
}

double QVProgressBar::filledFraction() const {
  // An empty or reversed range would make the division below meaningless, so the bar is either
  // full or empty.
  if (!(max_ > min_)) return progress_ >= max_ ? 1 : 0;
  return std::clamp((progress_ - min_) / (max_ - min_), 0.0, 1.0);
}

void QVProgressBar::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  ui::Rect r = bounds().insetBy(0.5, 0.5).insetBy(1, 1);
  if (r.width() <= 0 || r.height() <= 0) return;
  double rh = r.height();
  if (emptyColor_) context.fillRoundedRect(r, rh / 2, *emptyColor_);
  // In bounds of 100 x 10 the insets leave 97 x 7: half progress fills 48.5, and zero progress
  // still fills 7, the height.
  double w = std::max(r.width() * filledFraction(), rh);
  if (innerColor_) context.fillRoundedRect({r.x(), r.y(), w, rh}, rh / 2, *innerColor_);
}
