// QVProgressBar: a pill-shaped bar with a pill-shaped fill for a progress kept
// within a range (0...1 unless given). The fill covers the fraction
// (progress - min) / (max - min) of the width, and at least a full circle.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVProgressBar : public ui::View {
 public:
  explicit QVProgressBar(const ui::Rect& frame = {});
  QVProgressBar(const ui::Rect& frame, double minProgressValue, double maxProgressValue);

  double progress() const { return progress_; }
  // Ignored when equal to the stored value; otherwise clamped to the range
  // (raised to the minimum first, then lowered to the maximum) and redrawn.
  void setProgress(double progress);
  double minProgressValue() const { return min_; }
  void setMinProgressValue(double v) { min_ = v; }
  double maxProgressValue() const { return max_; }
  void setMaxProgressValue(double v) { max_ = v; }
  const ui::ColorRef& emptyColor() const { return emptyColor_; }
  void setEmptyColor(ui::ColorRef c) { emptyColor_ = std::move(c); }
  const ui::ColorRef& innerColor() const { return innerColor_; }
  void setInnerColor(ui::ColorRef c) { innerColor_ = std::move(c); }
  // The filled part of the width, 0...1.
  double filledFraction() const;

  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
  RUXI_CLASS(QVProgressBar, ui::View)

 private:
  double progress_ = 0;
  double min_ = 0;
  double max_ = 1;
  ui::ColorRef emptyColor_;
  ui::ColorRef innerColor_;
};
