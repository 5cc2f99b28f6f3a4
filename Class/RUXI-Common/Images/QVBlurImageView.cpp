#include "Class/RUXI-Common/Images/QVBlurImageView.h"

#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Platform/Foundation/Dispatch.h"

ui::ImageRef QVBlurImageView::blurredBackdrop(const ui::ImageRef& image) {
  auto small = UIImageDrawing::scaleToSizeForce(image, {50, 50}, true);
  return UIImageDrawing::applyBlurWithRadiusTintColorSaturationDeltaFactorMaskImage(small, 3, ui::Color::gray(0, 0.6),
                                                                                    1.8, nullptr);
}

void QVBlurImageView::setImage(ui::ImageRef image) {
  if (ignoreBlur_) {
    ++blurGeneration_;
    ui::ImageView::setImage(std::move(image));
    return;
  }
  if (!image) return;
  const uint64_t generation = ++blurGeneration_;
  std::weak_ptr<QVBlurImageView> weak = std::static_pointer_cast<QVBlurImageView>(shared_from_this());
  fnd::dispatchGlobal([weak, image, generation] {
    ui::ImageRef blurred = blurredBackdrop(image);
    fnd::dispatchMain([weak, blurred, generation] {
      auto self = weak.lock();
      if (!self || generation != self->blurGeneration_) return;
      self->ui::ImageView::setImage(blurred);
    });
  });
}
