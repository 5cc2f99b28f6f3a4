/*
 * Builds a bar that ignores touches and paints its colour under a round-topped mask, stands it on
 * a baseline, and describes its height animation, which the caller has to add to the layer.
 */
#include "Class/RUXI-Common/Media/Player/QVWaveBarView.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/UI/GraphicsContext.h"

QVWaveBarView::QVWaveBarView(const ui::Rect& frame, ui::ColorRef color, double maskHeight, double cornerRadius)
    : ui::View(frame), color_(std::move(color)), maskHeight_(maskHeight), radius_(cornerRadius) {
  setOpaque(false);
  setUserInteractionEnabled(false);
}

std::shared_ptr<QVWaveBarView> QVWaveBarView::standingBar(double x, double baseline, double width, double height,
                                                          ui::ColorRef color, double maskHeight, double cornerRadius) {
  auto bar =
      std::make_shared<QVWaveBarView>(ui::Rect{x, baseline, width, height}, std::move(color), maskHeight, cornerRadius);
  bar->layer().setAnchorPoint({0, 1});
  // Replaces the position taken from the frame, whose top edge was the baseline. With x 10, width
  // 4, baseline 20 and height 8 the bar covers x 12 to 16, y 12 to 20.
  bar->layer().setPosition({x + width / 2, baseline});
  return bar;
}

ui::LayerAnimation QVWaveBarView::heightAnimation(const std::vector<double>& heights, double duration,
                                                  double repeatCount) {
  ui::LayerAnimation a;
  a.keyPath = "bounds.size.height";
  a.values = heights;
  a.calculationMode = "paced";
  a.duration = duration;
  a.repeatCount = repeatCount;
  a.removedOnCompletion = true;
  a.beginTime = fnd::now();
  return a;
}

void QVWaveBarView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  if (!color_) return;
  ui::Rect b = bounds();
  context.save();
  // With mask 20 and radius 2 the box is 24 high, so its lower curves start at 22, under the clip;
  // a bar of 30 paints only its top 20.
  context.clipToRect(b.intersection({0, 0, b.width(), maskHeight_}));
  // Only the top corners are curved: the rounded box reaches past the mask.
  context.fillRoundedRect({0, 0, b.width(), maskHeight_ + 2 * radius_}, radius_, *color_);
  context.restore();
}
