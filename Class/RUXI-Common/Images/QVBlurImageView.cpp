/*
 * Each image is scaled down and blurred on a global queue, and the result returns to the main
 * queue, where the base class's setter shows it. A generation counter ties each finished blur to
 * the call that asked for it.
 */
#include "Class/RUXI-Common/Images/QVBlurImageView.h"

#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"

ui::ImageRef QVBlurImageView::blurredBackdrop(const ui::ImageRef& image) {
  auto small = UIImageDrawing::scaleToSizeForce(image, {50, 50}, true);
  return UIImageDrawing::applyBlurWithRadiusTintColorSaturationDeltaFactorMaskImage(small, 3, ui::Color::gray(0, 0.6),
                                                                                    1.8, nullptr);
}

void QVBlurImageView::setImage(ui::ImageRef image) {
  if (ignoreBlur_) {
    // A blur still running from an earlier call becomes stale here and can't replace this image.
    ++blurGeneration_;
    ui::ImageView::setImage(std::move(image));
    return;
  }
  if (!image) return;
  const uint64_t generation = ++blurGeneration_;
  // Called on the main thread only.
  std::function<void(const ui::ImageRef&)> blurredReady =
      fnd::guard(this, [generation](QVBlurImageView& self, const ui::ImageRef& blurred) {
        // After two calls the counter is 2, so a late blur of generation 1 is dropped.
        if (generation != self.blurGeneration_) return;
        // The override would blur the picture again, so the base setter is called directly.
        self.ui::ImageView::setImage(blurred);
      });
  fnd::dispatchGlobal([blurredReady, image] {
    ui::ImageRef blurred = blurredBackdrop(image);
    fnd::dispatchMain([blurredReady, blurred] { blurredReady(blurred); });
  });
}
