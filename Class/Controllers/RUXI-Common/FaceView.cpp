/*
 * Draws a line-art face whose every measure derives from one radius, so it keeps its proportions
 * at any size. Pinches feed setScale, which requests a redraw; drawRect then reads the new radius
 * through faceRadius.
 */
#include "Class/Controllers/RUXI-Common/FaceView.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/PinchGestureRecognizer.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

FaceView::FaceView(const ui::Rect& frame) : ui::View(frame) {
  setContentMode(ui::ContentMode::Redraw);
  setBackgroundColor(ui::Color::clearColor());
}

void FaceView::setScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  setNeedsDisplay();
}

void FaceView::setBounds(const ui::Rect& b) {
  ui::Size old = bounds().size;
  // The old size is read first, because the base call overwrites it.
  ui::View::setBounds(b);
  if (!(old == b.size)) setNeedsDisplay();
}

void FaceView::pinch(ui::PinchGestureRecognizer& recognizer) {
  auto state = recognizer.state();
  if (state == ui::GestureState::Changed || state == ui::GestureState::Ended) {
    setScale(scale() * recognizer.scale());
    // The recogniser's scale is cumulative, so without the reset steps of 1.1 and 1.2 would
    // multiply to 1.32.
    recognizer.setScale(1);
  }
}

double FaceView::faceRadius() const {
  const ui::Rect& b = bounds();
  // Bounds of 100 by 60 at scale 0.9 give 27.
  return std::min(b.width(), b.height()) / 2 * scale();
}

void FaceView::drawCircleAtPoint(ui::Point p, double radius, ui::GraphicsContext& context) {
  ui::Path path;
  path.addArc(p, radius, 0, 2 * M_PI);
  context.strokePath(path, 1, *UIColorRUXI::ruxiRedColor());
}

void FaceView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  const ui::Rect& b = bounds();
  ui::Point c{b.x() + b.width() / 2, b.y() + b.height() / 2};
  double r = faceRadius();
  drawCircleAtPoint(c, r, context);
  drawCircleAtPoint({c.x - 0.35 * r, c.y - 0.35 * r}, 0.1 * r, context);
  drawCircleAtPoint({c.x + 0.35 * r, c.y - 0.35 * r}, 0.1 * r, context);
  ui::Point from{c.x - 0.45 * r, c.y + 0.4 * r}, to{c.x + 0.45 * r, c.y + 0.4 * r};
  // Both control points lie 0.25 r below the mouth's ends, so the curve dips three quarters of
  // that: 18.75 for r = 100.
  double w = to.x - from.x, below = from.y + 0.25 * r;
  ui::Path mouth;
  mouth.moveTo(from);
  mouth.curveTo({from.x + w / 3, below}, {from.x + 2 * w / 3, below}, to);
  context.strokePath(mouth, 1, *UIColorRUXI::ruxiRedColor());
}
