// UIImage(Drawing): images from colours and views, composition, crops of camera
// pictures, upright copies and the blurred backdrops (a Gaussian approximated by
// three box blurs, a saturation matrix and a tint).
//
// The five operations this group shares with UIImage(size) (reSize,
// scaleToSizeForce, subImageAtRect, imageFromViewSize, mergeImagesRectsContextSize)
// are defined here once; UIImage+size.h names the same functions.
//
// Every result is a new image; the receiver is never changed. Threading: any
// thread (each call uses only its own drawing contexts), except
// imageFromView* which render a view and so run on the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Color.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/Image.h"

namespace ui {
class View;
}

namespace UIImageDrawing {

// A 1 x 1 image at scale 1 filled with the colour (nil: transparent).
ui::ImageRef imageWithColor(const ui::ColorRef& color);
// An image of the size at scale 1: a rounded rectangle of the colour when the
// radius is above 0 (transparent outside the corners), else filled whole.
ui::ImageRef imageWithColorSizeAndRoundSize(const ui::ColorRef& color, ui::Size size, double radius);
// Opaque, screen scale: the background over the whole size, then the view.
ui::ImageRef imageFromViewSizeBackgroundImage(ui::View& view, ui::Size size, const ui::ImageRef& background);
// The view rendered into an opaque screen-scale context of the size.
ui::ImageRef imageFromViewSize(ui::View& view, ui::Size size);
// Opaque, screen scale, the base's size: the base, then the overlay in rect at alpha.
ui::ImageRef mergeImageWithOriginMergeImageRectAlpha(const ui::ImageRef& origin, const ui::ImageRef& overlay,
                                                     ui::Rect rect, double alpha);
// Opaque, screen scale: the images stacked top to bottom at x = 0, as wide as the
// widest and as tall as all of them.
ui::ImageRef combineImages(const std::vector<ui::ImageRef>& images);
// A scale-1 canvas of the size with image i drawn in rect i, later over earlier.
ui::ImageRef mergeImagesRectsContextSize(const std::vector<ui::ImageRef>& images, const std::vector<ui::Rect>& rects,
                                         ui::Size contextSize);

// The receiver when the target is within 2 points of its size, or when not
// forced and the target is not smaller (no enlarging); otherwise the image fitted
// into the target with its aspect kept, at scale 1.
ui::ImageRef scaleToSizeForce(const ui::ImageRef& image, ui::Size target, bool force);
ui::ImageRef reSize(const ui::ImageRef& image, ui::Size target);
// The part of the bitmap inside rect (points times the scale), keeping the
// receiver's scale and orientation; nil when the rectangle misses the bitmap.
ui::ImageRef subImageAtRect(const ui::ImageRef& image, ui::Rect rect);

// As UIImage(size).squared with the background "black_bg.jpg".
ui::ImageRef squarize(const ui::ImageRef& image);
// An upright copy at the image's point size, scale 1 (the receiver when up).
ui::ImageRef fixOrientation(const ui::ImageRef& image);
// A cut of the bitmap at (x, y +/- ceil(height / 16), width, height) pixels
// (down when from the camera, up otherwise), scale 1.
ui::ImageRef ordinaryCropToRectFormCamera(const ui::ImageRef& image, ui::Rect rect, bool fromCamera);

// The box size of the blur for a radius in points at a screen scale: odd,
// floor(pixels x 3 x sqrt(2 pi) / 4 + 0.5), plus one when even.
int blurBoxSize(double radiusPoints, double screenScale);

// The effect image: the picture, blurred (radius in points) and saturated,
// clipped to the mask, with the tint over it, at the screen scale; nil (and a
// log line) for an image smaller than 1 x 1 point or without pixels.
ui::ImageRef applyBlurWithRadiusTintColorSaturationDeltaFactorMaskImage(const ui::ImageRef& image, double radius,
                                                                        const ui::ColorRef& tintColor,
                                                                        double saturationDeltaFactor,
                                                                        const ui::ImageRef& maskImage);
// The backdrop: a copy fitted into 50 x 50 points (enlarged when smaller),
// radius 3, black at alpha 0.3, saturation 1.8.
ui::ImageRef applyRuxiEffect(const ui::ImageRef& image);
ui::ImageRef applyLightEffect(const ui::ImageRef& image);
ui::ImageRef applyExtraLightEffect(const ui::ImageRef& image);
ui::ImageRef applyDarkEffect(const ui::ImageRef& image);
ui::ImageRef applyTintEffectWithColor(const ui::ImageRef& image, const ui::ColorRef& color);

}  // namespace UIImageDrawing
