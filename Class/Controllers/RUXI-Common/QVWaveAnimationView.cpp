/*
 * Builds three bars on one baseline and moves their heights with endless key-frame animations. The
 * constructor settles the style's sizes first, because the placing and shape of the bars read
 * them, and then stores the matching height table. layers_ and heightValues_ share one index:
 * startAnimation finds a bar's place in layers_ and plays the row at that place.
 */
#include "Class/Controllers/RUXI-Common/QVWaveAnimationView.h"

#include <algorithm>

#include "Class/RUXI-Common/Media/Player/QVWaveBarView.h"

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
  // In the large style the bars and gaps take 3 * 5 + 2 * 3 = 21 points, so in a 46-point frame
  // the first bar starts at floor(25 / 2) = 12.
  double w = barWidth_, m = barMargin_;
  // The group of bars is centred, in single precision.
  double x0 = ui::floorSingle(static_cast<float>(frame.width() - 3 * w - 2 * m) / 2.0f);
  double baseline = barMaxValue_ + 1 + (large_ ? 4 : 0);
  const long offsets[3] = {3, 12, 8};
  for (int i = 0; i < 3; ++i) {
    // Resting heights differ from bar to bar: 6, 10 and 8 points in the small style, 7, 16 and 12
    // in the large one.
    double h = barMinValue_ + 1 + static_cast<double>(waveOffsetHeightWithOffset(offsets[i], large_));
    auto bar = QVWaveBarView::standingBar(x0 + i * (w + m), baseline, w, h, waveColor, barMaxValue_, barCornerRadius_);
    addSubview(bar);
    layers_.push_back(std::move(bar));
  }
  heightValues_ = large_ ? kQVWaveLargeHeights : kQVWaveSmallHeights;
}

long QVWaveAnimationView::waveOffsetHeightWithOffset(long offset, bool large) {
  return large ? offset : (offset + 1) / 2;
}

std::shared_ptr<ui::View> QVWaveAnimationView::layerWithFrame(const ui::Rect& frame, ui::ColorRef waveColor) const {
  auto bar = std::make_shared<QVWaveBarView>(frame, std::move(waveColor), barMaxValue_, barCornerRadius_);
  // With the anchor at the bottom-left corner, a change of height moves the top and leaves the
  // foot in place.
  bar->layer().setAnchorPoint({0, 1});
  return bar;
}

void QVWaveAnimationView::beginAnimation() {
  for (auto& bar : layers_) startAnimation(*bar);
}

void QVWaveAnimationView::startAnimation(ui::View& bar) {
  // A view that is not in layers_ is ignored. There are three rows of heights, so layers_ must
  // hold at most three bars.
  auto it = std::find_if(layers_.begin(), layers_.end(), [&](const auto& b) { return b.get() == &bar; });
  if (it == layers_.end()) return;
  size_t index = static_cast<size_t>(it - layers_.begin());
  bar.layer().addAnimation(
      kAnimationKey, QVWaveBarView::heightAnimation(heightValues_[index], index == 1 ? 4 : 3, kQVWaveRepeatForever));
}

void QVWaveAnimationView::stopAnimation() {
  for (auto& bar : layers_) bar->layer().removeAllAnimations();
}
