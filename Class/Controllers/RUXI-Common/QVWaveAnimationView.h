// QVWaveAnimationView: three bars with curved tops that rise and fall, each at
// its own rhythm, in one colour: the sign that sound is playing. The small
// style sits in post cards and rows, the large one in navigation-bar items.
//
// Each bar is a view standing on a common baseline (its layer's anchor point is
// its bottom-left corner) whose height is driven by a key-frame animation of
// "bounds.size.height" under the key "BorderChanges"; the headless UI records
// the animation and keeps the bars at their resting heights.
//
// Main thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/View.h"

class QVWaveAnimationView : public ui::View {
 public:
  // The small style.
  QVWaveAnimationView(const ui::Rect& frame, ui::ColorRef waveColor);
  QVWaveAnimationView(const ui::Rect& frame, ui::ColorRef waveColor, bool largeStyle);
  RUXI_CLASS(QVWaveAnimationView, ui::View)

  static constexpr const char* kAnimationKey = "BorderChanges";

  // The offset itself in the large style, (offset + 1) / 2 in the small one.
  static long waveOffsetHeightWithOffset(long offset, bool large);
  // One bar: the frame, its top corners curved by barCornerRadius, the colour,
  // its anchor point at the bottom-left corner.
  std::shared_ptr<ui::View> layerWithFrame(const ui::Rect& frame, ui::ColorRef waveColor) const;

  // startAnimation for every bar, left to right.
  void beginAnimation();
  // Adds the bar's height animation, replacing a running one.
  void startAnimation(ui::View& bar);
  // Removes every animation of every bar (they rest at their first heights).
  void stopAnimation();

  double barMinValue() const { return barMinValue_; }
  void setBarMinValue(double v) { barMinValue_ = v; }
  double barMaxValue() const { return barMaxValue_; }
  void setBarMaxValue(double v) { barMaxValue_ = v; }
  double barWidth() const { return barWidth_; }
  void setBarWidth(double v) { barWidth_ = v; }
  double barMargin() const { return barMargin_; }
  void setBarMargin(double v) { barMargin_ = v; }
  double barCornerRadius() const { return barCornerRadius_; }
  void setBarCornerRadius(double v) { barCornerRadius_ = v; }
  bool isLargeStyle() const { return large_; }
  const std::vector<std::shared_ptr<ui::View>>& layers() const { return layers_; }
  void setLayers(std::vector<std::shared_ptr<ui::View>> layers) { layers_ = std::move(layers); }
  using HeightValues = std::array<std::vector<double>, 3>;
  const HeightValues& heightValuesArr() const { return heightValues_; }
  void setHeightValuesArr(HeightValues values) { heightValues_ = std::move(values); }

 private:
  double barMinValue_ = 3;
  double barMaxValue_ = 12;
  double barWidth_ = 3;
  double barMargin_ = 2;
  double barCornerRadius_ = 1.5;
  bool large_ = false;
  std::vector<std::shared_ptr<ui::View>> layers_;
  HeightValues heightValues_;
};
