#include "Class/Controllers/RUXI-Common/QVWaveAnimationView.h"

#include <algorithm>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/GraphicsContext.h"

namespace {

// Key heights (points) of each bar, in order.
const QVWaveAnimationView::HeightValues kQVWaveSmallHeights = {{
    {7, 3, 5, 9, 4, 2, 7, 12, 8, 5, 3, 4, 9, 5, 7},
    {5, 4, 7, 3, 5, 9, 4, 9, 12, 9, 12, 9, 6, 8, 5},
    {3, 6, 7, 4, 7, 12, 7, 9, 4, 2, 4, 7, 3, 7, 3},
}};
const QVWaveAnimationView::HeightValues kQVWaveLargeHeights = {{
    {10, 5, 7, 13, 6, 3, 10, 18, 12, 7, 5, 6, 13, 7, 10},
    {7, 6, 10, 5, 7, 13, 6, 13, 18, 13, 18, 13, 9, 12, 7},
    {3, 9, 10, 6, 10, 18, 10, 12, 6, 3, 6, 10, 4, 10, 3},
}};

// Repeats "until removed".
constexpr double kQVWaveRepeatForever = 9.22e18;

// A bar: its colour shows through a mask of barMax points high whose top
// corners are curved, so whatever height the bar has, its top is round.
class QVWaveBarView : public ui::View {
 public:
  RUXI_CLASS(QVWaveBarView, ui::View)

  QVWaveBarView(const ui::Rect& frame, ui::ColorRef color, double maskHeight, double radius)
      : ui::View(frame), color_(std::move(color)), maskHeight_(maskHeight), radius_(radius) {
    setOpaque(false);
    setUserInteractionEnabled(false);
  }
  void drawRect(ui::GraphicsContext& context, const ui::Rect&) override {
    if (!color_) return;
    ui::Rect b = bounds();
    ui::Rect mask{0, 0, b.width(), maskHeight_};
    context.save();
    context.clipToRect(b.intersection(mask));
    // Only the top corners are curved: the rounded box reaches past the mask.
    context.fillRoundedRect({0, 0, b.width(), maskHeight_ + 2 * radius_}, radius_, *color_);
    context.restore();
  }

 private:
  ui::ColorRef color_;
  double maskHeight_;
  double radius_;
};

}  // namespace

QVWaveAnimationView::QVWaveAnimationView(const ui::Rect& frame, ui::ColorRef waveColor)
    : QVWaveAnimationView(frame, std::move(waveColor), false) {}

QVWaveAnimationView::QVWaveAnimationView(const ui::Rect& frame, ui::ColorRef waveColor, bool largeStyle)
    : ui::View(frame), large_(largeStyle) {
  setClipsToBounds(true);
  setBackgroundColor(ui::Color::clearColor());
  setOpaque(false);
  if (large_) {
    barMaxValue_ = 18;
    barWidth_ = 5;
    barMargin_ = 3;
    barCornerRadius_ = 2.5;
  }
  double w = barWidth_, m = barMargin_;
  // The group of bars is centred, in single precision.
  double x0 = ui::floorSingle(static_cast<float>(frame.width() - 3 * w - 2 * m) / 2.0f);
  double baseline = barMaxValue_ + 1 + (large_ ? 4 : 0);
  const long offsets[3] = {3, 12, 8};
  for (int i = 0; i < 3; ++i) {
    double h = barMinValue_ + 1 + static_cast<double>(waveOffsetHeightWithOffset(offsets[i], large_));
    layers_.push_back(layerWithFrame({x0 + i * (w + m), baseline, w, h}, waveColor));
  }
  for (auto& bar : layers_) {
    addSubview(bar);
    // The anchor is the bottom-left corner while the position is still the
    // frame's centre: the bar stands on the baseline, half a bar to the right.
    bar->layer().setPosition({bar->layer().position().x, baseline});
  }
  heightValues_ = large_ ? kQVWaveLargeHeights : kQVWaveSmallHeights;
}

long QVWaveAnimationView::waveOffsetHeightWithOffset(long offset, bool large) {
  return large ? offset : (offset + 1) / 2;
}

std::shared_ptr<ui::View> QVWaveAnimationView::layerWithFrame(const ui::Rect& frame, ui::ColorRef waveColor) const {
  auto bar = std::make_shared<QVWaveBarView>(frame, std::move(waveColor), barMaxValue_, barCornerRadius_);
  bar->layer().setAnchorPoint({0, 1});
  return bar;
}

void QVWaveAnimationView::beginAnimation() {
  for (auto& bar : layers_) startAnimation(*bar);
}

void QVWaveAnimationView::startAnimation(ui::View& bar) {
  auto it = std::find_if(layers_.begin(), layers_.end(), [&](const auto& b) { return b.get() == &bar; });
  if (it == layers_.end()) return;
  size_t index = static_cast<size_t>(it - layers_.begin());
  ui::LayerAnimation a;
  a.keyPath = "bounds.size.height";
  a.values = heightValues_[index];
  a.calculationMode = "paced";
  a.duration = index == 1 ? 4 : 3;
  a.repeatCount = kQVWaveRepeatForever;
  a.removedOnCompletion = true;
  a.beginTime = fnd::now();
  bar.layer().addAnimation(kAnimationKey, std::move(a));
}

void QVWaveAnimationView::stopAnimation() {
  for (auto& bar : layers_) bar->layer().removeAllAnimations();
}
