/*
 * Turns a centred icon with an endless layer animation kept under a single key. Starting looks
 * that key up on the layer instead of trusting animating_, so a spin the layer has lost can be
 * added again even though the flag still says true.
 */
#include "Class/Controllers/RUXI-Common/HJSpinImageView.h"

#include <cmath>

#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"

HJSpinImageView::HJSpinImageView(const ui::Rect& frame) : ui::View(frame) {
  imageView_ = std::make_shared<ui::ImageView>(bounds());
  imageView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  imageView_->setImage(ui::Image::imageNamed("refresh_button"));
  imageView_->setContentMode(ui::ContentMode::Center);
  addSubview(imageView_);
}

void HJSpinImageView::startSpinAnimation() {
  if (imageView_->layer().animationForKey(kSpinAnimationKey)) return;
  ui::LayerAnimation spin;
  spin.keyPath = "transform.rotation.z";
  spin.fromValue = 0;
  spin.toValue = 2 * M_PI;
  spin.duration = 3;
  spin.repeatCount = -1;
  imageView_->layer().addAnimation(kSpinAnimationKey, spin);
  animating_ = true;
}

void HJSpinImageView::stopSpinAnimation() {
  animating_ = false;
  imageView_->layer().removeAnimation(kSpinAnimationKey);
}
