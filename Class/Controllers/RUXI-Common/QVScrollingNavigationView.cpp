/*
 * Recomputes the bar's look from the frame's y at each setFrame, so no separate progress value has
 * to be kept in step. transformSubViewsWithDelta places the container and sets the shadow, the
 * white layer and the scale and alpha of each container subview, and then the base class takes the
 * frame.
 */
#include "Class/Controllers/RUXI-Common/QVScrollingNavigationView.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVScrollingNavigationView::QVScrollingNavigationView() {
  backgroundColorLayer_ = std::make_shared<ui::View>(bounds());
  backgroundColorLayer_->setBackgroundColor(UIColorRUXI::ruxiTransparentWhiteColor());
  backgroundColorLayer_->setAlpha(0);
  insertSubviewAbove(backgroundColorLayer_, containerView());
}

void QVScrollingNavigationView::setFrame(const ui::Rect& frame) {
  // The constructor's first frame comes before the container exists.
  if (containerView()) transformSubViewsWithDelta(frame.y());
  QVNavigationView::setFrame(frame);
}

void QVScrollingNavigationView::transformSubViewsWithDelta(double delta) {
  const double d = std::fabs(delta);
  auto container = containerView();
  // Bottom edge at bar height + 0.35 |d|.
  ui::Rect c = container->frame();
  container->setFrame({c.x(), bounds().height() + 0.35 * d - c.height(), c.width(), c.height()});
  // Alphas are kept within 0...1, as the platform keeps them.
  const double a = std::clamp(1 - d / 33, 0.0, 1.0);
  shadowImageView()->setAlpha(a);
  if (backgroundColorLayer_) backgroundColorLayer_->setAlpha(1 - a);
  // At d = 22 the scale is 0.8 and the alpha 1/3. From 33 on the contents are fully faded, while
  // the scale goes on falling, to 0.6 at 44.
  const double s = 1 - d / 110;
  for (const auto& sub : container->subviews()) {
    sub->setTransform(ui::AffineTransform::scale(s, s));
    sub->setAlpha(a);
  }
}
