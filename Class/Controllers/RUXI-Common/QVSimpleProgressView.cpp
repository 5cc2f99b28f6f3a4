/*
 * Draws the bar from the outside in: outline, empty track, then fill, each skipped when its colour
 * is null. setProgress stores the clamped value and asks for a redraw, and drawRect derives all
 * geometry from the current bounds.
 */
#include "Class/Controllers/RUXI-Common/QVSimpleProgressView.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/GraphicsContext.h"

QVSimpleProgressView::QVSimpleProgressView(const ui::Rect& frame) : ui::View(frame) {
  innerColor_ = ui::Color::whiteColor();
  outerColor_ = ui::Color::whiteColor();
  emptyColor_ = ui::Color::clearColor();
  setBackgroundColor(ui::Color::clearColor());
}

void QVSimpleProgressView::setProgress(float progress) {
  progress_ = std::clamp(progress, 0.0f, 1.0f);
  setNeedsDisplay();
}

namespace {
// Two half circles of radius height / 2, joined by straight edges that the path adds between them.
ui::Path pill(const ui::Rect& r) {
  ui::Path p;
  double rad = r.height() / 2;
  p.addArc({r.x() + rad, r.midY()}, rad, M_PI / 2, 3 * M_PI / 2);
  p.addArc({r.maxX() - rad, r.midY()}, rad, -M_PI / 2, M_PI / 2);
  p.closePath();
  return p;
}
}  // namespace

void QVSimpleProgressView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  ui::Rect r1 = bounds().insetBy(1, 1);
  if (r1.width() <= 0 || r1.height() <= 0) return;
  if (outerColor_) context.strokePath(pill(r1), borderWidth_, *outerColor_);
  ui::Rect r2 = r1.insetBy(2, 2);
  if (r2.width() <= 0 || r2.height() <= 0) return;
  double rh = r2.height();
  if (emptyColor_) context.fillRoundedRect(r2, rh / 2, *emptyColor_);
  // Never narrower than it is high, so the ends stay round. In a 104 x 14 view the track is 98 x
  // 8: progress 0.5 gives 49, while 0.02 gives 1.96 and is raised to 8.
  double w = std::max(r2.width() * progress_, rh);
  if (innerColor_) context.fillRoundedRect({r2.x(), r2.y(), w, rh}, rh / 2, *innerColor_);
}
