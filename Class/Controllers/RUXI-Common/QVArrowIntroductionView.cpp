/*
 * Draws a rounded bubble body and a triangular arrow inside a rectangle the caller gives, and lays
 * the label over the body. The factory sets the rectangle, the direction and the offset in that
 * order. bodyRect takes the arrow's depth off one edge, and both arrowPoints and layoutSubviews
 * start from it, so text, body and arrow stay aligned.
 */
#include "Class/Controllers/RUXI-Common/QVArrowIntroductionView.h"

#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

std::shared_ptr<QVArrowIntroductionView> QVArrowIntroductionView::initWithFrameDrectFrameArrowDirectArrowOffset(
    const ui::Rect& frame, const ui::Rect& squareRect, long arrowDirect, double arrowOffset) {
  auto overlay = std::make_shared<QVArrowIntroductionView>(frame);
  overlay->setUp();
  overlay->blackBgView()->layer().setCornerRadius(0);
  overlay->blackBgView()->setBackgroundColor(ui::Color::blackColor()->withAlpha(0.8));
  overlay->attachSwipe();
  overlay->tipImageView()->setHidden(true);
  // The rectangle and the direction first: the offset is stored along the edge.
  overlay->setSquareRect(squareRect);
  overlay->setArrowDirect(arrowDirect);
  overlay->setArrowOffSet(arrowOffset);
  return overlay;
}

QVArrowIntroductionView::QVArrowIntroductionView(const ui::Rect& frame)
    : QVIntroductionView(frame), fillColor_(ui::Color::blackColor()->withAlpha(0.8)) {}

// Uses arrowDirect_ and squareRect_ as they are at the call, so moving the rectangle or turning
// the arrow later needs another call. For direction 1 with the rectangle at x 20, a value of 30 is
// stored as 50.
void QVArrowIntroductionView::setArrowOffSet(double v) {
  if (arrowDirect_ == 1 || arrowDirect_ == 4) {
    arrowOffSet_ = squareRect_.x() + v;
  } else if (arrowDirect_ == 2 || arrowDirect_ == 3) {
    arrowOffSet_ = squareRect_.y() + v;
  } else {
    arrowOffSet_ = v;
  }
  setNeedsDisplay();
}

ui::Rect QVArrowIntroductionView::bodyRect() const {
  const ui::Rect& r = squareRect_;
  const double d = kArrowDepth;
  switch (arrowDirect_) {
    case 1: return {r.x(), r.y() + d, r.width(), r.height() - d};
    case 2: return {r.x() + d, r.y(), r.width() - d, r.height()};
    case 3: return {r.x(), r.y(), r.width() - d, r.height()};
    case 4: return {r.x(), r.y(), r.width(), r.height() - d};
    default: return r;
  }
}

// The offset marks the near corner of the base, not the tip: with direction 1, offset 50 and a
// body top at 110 the corners are (50, 110), (60, 100) and (70, 110). Nothing clamps it, so the
// caller must leave 20 points of edge for the base.
std::vector<ui::Point> QVArrowIntroductionView::arrowPoints() const {
  const ui::Rect b = bodyRect();
  const double o = arrowOffSet_;
  const double d = kArrowDepth;
  switch (arrowDirect_) {
    case 1: return {{o, b.y()}, {o + d, b.y() - d}, {o + 2 * d, b.y()}};
    case 2: return {{b.x(), o}, {b.x() - d, o + d}, {b.x(), o + 2 * d}};
    case 3: return {{b.x() + b.width(), o}, {b.x() + b.width() + d, o + d}, {b.x() + b.width(), o + 2 * d}};
    case 4: return {{o, b.y() + b.height()}, {o + d, b.y() + b.height() + d}, {o + 2 * d, b.y() + b.height()}};
    default: return {};
  }
}

void QVArrowIntroductionView::layoutSubviews() {
  QVIntroductionView::layoutSubviews();
  label()->setFrame(bodyRect());
}

void QVArrowIntroductionView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  // Body and arrow only touch along the base line, so the translucent colour is not laid down
  // twice.
  context.fillRoundedRect(bodyRect(), 4, *fillColor_);
  auto points = arrowPoints();
  if (points.size() == 3) {
    ui::Path arrow;
    arrow.moveTo(points[0]);
    arrow.lineTo(points[1]);
    arrow.lineTo(points[2]);
    arrow.closePath();
    context.fillPath(arrow, *fillColor_);
  }
  layer().setShadowColor(ui::Color::blackColor());
  layer().setShadowOffset(RoundedSizeMake(1, 1));
  layer().setShadowOpacity(0.5);
}
