// QVWaveBarView: one bar of the sound indicators, the now-playing wave's six
// (QVMusicWaveView) and the cards' and bar items' three (QVWaveAnimationView).
// Its colour shows through a mask as high as the tallest bar whose top corners
// are curved by the corner radius, so whatever its height its top is round
// (square with radius 0). It stands on a baseline: its layer's anchor is its
// bottom-left corner, and its height is what the indicators animate
// ("bounds.size.height" through key heights).
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/View.h"

class QVWaveBarView : public ui::View {
 public:
  QVWaveBarView(const ui::Rect& frame, ui::ColorRef color, double maskHeight, double cornerRadius);
  RUXI_CLASS(QVWaveBarView, ui::View)

  // A bar of the width and height in the slot starting at x, standing on the
  // baseline (the anchor is the bottom-left corner while the position is still
  // the slot's centre: the bar stands half a bar to the right of the slot).
  static std::shared_ptr<QVWaveBarView> standingBar(double x, double baseline, double width, double height,
                                                    ui::ColorRef color, double maskHeight, double cornerRadius);
  // The bar's height through its key heights, paced, a pass per duration,
  // repeated `repeatCount` times and removed on completion, from now.
  static ui::LayerAnimation heightAnimation(const std::vector<double>& heights, double duration, double repeatCount);

  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

 private:
  ui::ColorRef color_;
  double maskHeight_;
  double radius_;
};
