// HJSpinImageView: the refresh icon that spins (one turn in 3 s, without end)
// while a collection screen refreshes.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class ImageView;
}

class HJSpinImageView : public ui::View {
 public:
  static constexpr const char* kSpinAnimationKey = "SpinAnimation";

  explicit HJSpinImageView(const ui::Rect& frame);
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  bool isAnimating() const { return animating_; }
  // Does nothing while the spin runs.
  void startSpinAnimation();
  void stopSpinAnimation();
  RUXI_CLASS(HJSpinImageView, ui::View)

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  bool animating_ = false;
};
