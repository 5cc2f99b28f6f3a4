/*
 * Builds images mainly by drawing into an off-screen context of a chosen size, opacity and scale
 * and taking its picture; subImageAtRect copies pixels directly instead. The blur effects share
 * one function, which draws the picture at the screen scale, passes it between two pixel buffers
 * for blur and saturation, applies the mask, then layers original, effect and tint. The named
 * effects only choose its radius, tint and saturation, and the backdrop shrinks the picture first.
 * A null source image gives a null result in the functions that transform a single image.
 */
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Class/RUXI-Common/Images/UIImage+size.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/ImageContext.h"
#include "Platform/UI/ImageEffects.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"

namespace UIImageDrawing {

namespace {

void drawingLog(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

ui::Rect whole(ui::Size size) { return {0, 0, size.width, size.height}; }

// The W3C saturation matrix on the luma weights, in fixed point (x 256), laid
// out for the buffer routine: entry [in * 4 + out] over channels blue, green,
// red, alpha.
void saturationMatrix(double s, int16_t out[16]) {
  // The three weights sum to 1, so a grey pixel stays grey, to within rounding, at any s; s = 1
  // gives the identity and s = 0 plain luma. At s = 1.8 blue keeps 0.0722 + 0.9278 x 1.8 = 1.742
  // of itself, stored as 446, and adds 0.0722 - 0.13 = -0.058 to green and red, stored as -15.
  const double lr = 0.2126, lg = 0.7152, lb = 0.0722;
  const double m[16] = {
      lb + (1 - lb) * s,
      lb - lb * s,
      lb - lb * s,
      0,  // blue in
      lg - lg * s,
      lg + (1 - lg) * s,
      lg - lg * s,
      0,  // green in
      lr - lr * s,
      lr - lr * s,
      lr + (1 - lr) * s,
      0,  // red in
      0,
      0,
      0,
      1,  // alpha in
  };
  for (int i = 0; i < 16; ++i) out[i] = static_cast<int16_t>(std::lround(m[i] * 256));
}

}  // namespace

ui::ImageRef imageWithColor(const ui::ColorRef& color) {
  return ui::ImageContext::imageWithColor(color ? *color : *ui::Color::clearColor());
}

ui::ImageRef imageWithColorSizeAndRoundSize(const ui::ColorRef& color, ui::Size size, double radius) {
  ui::ImageContext context(size, false, 1);
  const ui::Color& fill = color ? *color : *ui::Color::clearColor();
  if (radius > 0)
    context.context().fillRoundedRect(whole(size), radius, fill);
  else
    context.context().fillRect(whole(size), fill);
  return context.image();
}

ui::ImageRef imageFromViewSizeBackgroundImage(ui::View& view, ui::Size size, const ui::ImageRef& background) {
  ui::ImageContext context(size, true, 0);
  // Drawn before the view, so it shows only where the view leaves its pixels uncovered.
  if (background) context.context().drawImage(*background, whole(size));
  ui::Renderer::paint(view, context.context());
  return context.image();
}

ui::ImageRef imageFromViewSize(ui::View& view, ui::Size size) {
  ui::ImageContext context(size, true, 0);
  ui::Renderer::paint(view, context.context());
  return context.image();
}

ui::ImageRef mergeImageWithOriginMergeImageRectAlpha(const ui::ImageRef& origin, const ui::ImageRef& overlay,
                                                     ui::Rect rect, double alpha) {
  // Without a base there is no size to draw at; a missing overlay still gives the base redrawn as
  // an opaque image.
  if (!origin) return nullptr;
  ui::Size size = origin->size();
  ui::ImageContext context(size, true, 0);
  context.context().drawImage(*origin, ui::roundedRect(0, 0, size.width, size.height));
  if (overlay) context.context().drawImage(*overlay, rect, alpha);
  return context.image();
}

ui::ImageRef combineImages(const std::vector<ui::ImageRef>& images) {
  double width = 0, height = 0;
  for (const auto& image : images) {
    // Null images are skipped here and in the drawing pass alike, so the measured height matches
    // the offsets used later. Images of 100 x 40 and 60 x 30 give a canvas of 100 x 70, the second
    // at y = 40.
    if (!image) continue;
    width = std::max(width, image->size().width);
    height += image->size().height;
  }
  if (width <= 0 || height <= 0) return nullptr;
  ui::ImageContext context({width, height}, true, 0);
  double y = 0;
  for (const auto& image : images) {
    if (!image) continue;
    context.context().drawImage(*image, {0, y, image->size().width, image->size().height});
    y += image->size().height;
  }
  return context.image();
}

ui::ImageRef mergeImagesRectsContextSize(const std::vector<ui::ImageRef>& images, const std::vector<ui::Rect>& rects,
                                         ui::Size contextSize) {
  ui::ImageContext context(contextSize, false, 1);
  // Images and rectangles pair by index and the surplus of the longer list is ignored. A null
  // image still uses up its rectangle, so the pairs after it do not shift.
  for (size_t i = 0; i < images.size() && i < rects.size(); ++i)
    if (images[i]) context.context().drawImage(*images[i], rects[i]);
  return context.image();
}

ui::ImageRef scaleToSizeForce(const ui::ImageRef& image, ui::Size target, bool force) {
  if (!image) return nullptr;
  ui::Size size = image->size();
  bool close = std::fabs(target.width - size.width) <= 2 && std::fabs(target.height - size.height) <= 2;
  bool notSmaller = target.width >= size.width - 2 && target.height >= size.height - 2;
  // This comes before the check for empty sizes, so an empty image with a larger target is
  // returned as it is when not forced. A close target returns the receiver even when forced, with
  // its own scale rather than 1.
  if (close || (!force && notSmaller)) return image;
  if (size.width <= 0 || size.height <= 0 || target.width <= 0 || target.height <= 0) return nullptr;
  // The target shrinks on the side where it is relatively too long: 100 x 50 into 50 x 50 becomes
  // 50 x 25, and 50 x 100 becomes 25 x 50.
  if (target.width / target.height > size.width / size.height)
    target.width = target.height * size.width / size.height;
  else
    target.height = target.width * size.height / size.width;
  ui::ImageContext context(target, false, 1);
  // One point larger than the whole-point size, so no transparent edge remains.
  context.context().drawImage(*image, {0, 0, std::floor(target.width) + 1, std::floor(target.height) + 1});
  return context.image();
}

ui::ImageRef reSize(const ui::ImageRef& image, ui::Size target) { return scaleToSizeForce(image, target, false); }

ui::ImageRef subImageAtRect(const ui::ImageRef& image, ui::Rect rect) {
  if (!image) return nullptr;
  double s = image->scale();
  // The pixels the scaled rectangle touches, within the bitmap.
  double x0 = std::floor(rect.x() * s), y0 = std::floor(rect.y() * s);
  // Rounding outwards keeps partly covered pixels, so the cut may be slightly larger than asked:
  // at scale 2, x = 10.3 and width 5 span pixels 20 to 31, which is 11 pixels or 5.5 points.
  double x1 = std::ceil((rect.x() + rect.width()) * s), y1 = std::ceil((rect.y() + rect.height()) * s);
  x0 = std::max(x0, 0.0);
  y0 = std::max(y0, 0.0);
  x1 = std::min(x1, static_cast<double>(image->pixelWidth()));
  y1 = std::min(y1, static_cast<double>(image->pixelHeight()));
  // The rectangle's own size is tested too, because rounding outwards would turn a zero width at x
  // = 0.5 into one pixel.
  if (rect.width() <= 0 || rect.height() <= 0 || x1 <= x0 || y1 <= y0) return nullptr;
  int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  const auto& src = image->pixels();
  for (int y = 0; y < h; ++y) {
    // Source rows are a full bitmap width apart while the cut's rows are w apart, so each row is
    // copied separately.
    auto row = src.begin() + (static_cast<long>(y0) + y) * image->pixelWidth() + static_cast<long>(x0);
    std::copy(row, row + w, px.begin() + static_cast<long>(y) * w);
  }
  // The scale and orientation are put back afterwards; the cut itself is made in stored pixel
  // order, without regard to orientation.
  auto cut = ui::Image::fromPixels(w, h, std::move(px), 1.0);
  return cut ? cut->withScaleAndOrientation(s, image->orientation()) : nullptr;
}

ui::ImageRef squarize(const ui::ImageRef& image) {
  return UIImagesize::squaredWithBackgroundImageName(image, "black_bg.jpg");
}

ui::ImageRef fixOrientation(const ui::ImageRef& image) {
  if (!image || image->orientation() == ui::Image::Orientation::Up) return image;
  // Drawing writes the rotation into the pixels. At scale 1 a turned picture of 100 x 100 points
  // ends up with 100 x 100 pixels whatever its former scale, while an upright one keeps its scale.
  ui::Size size = image->size();
  ui::ImageContext context(size, false, 1);
  context.context().drawImage(*image, whole(size));
  return context.image();
}

ui::ImageRef ordinaryCropToRectFormCamera(const ui::ImageRef& image, ui::Rect rect, bool fromCamera) {
  if (!image) return nullptr;
  // A height of 330 gives 20.625, rounded up to 21 pixels. Moving up can pass the top edge, where
  // subImageAtRect trims the cut: y = 10 with height 320 starts at -10, so 310 rows remain.
  double shift = std::ceil(static_cast<float>(rect.height() / 16.0));
  ui::Rect cut{rect.x(), rect.y() + (fromCamera ? shift : -shift), rect.width(), rect.height()};
  // At scale 1 points equal pixels, so the rectangle addresses the stored bitmap directly.
  auto bitmap = image->withScaleAndOrientation(1.0, ui::Image::Orientation::Up);
  return subImageAtRect(bitmap, cut);
}

int blurBoxSize(double radiusPoints, double screenScale) {
  double pixels = radiusPoints * screenScale;
  // An odd box has a centre pixel, so the passes do not shift the picture. Radius 10 at scale 2 is
  // 20 pixels, which gives 38 and then 39; a radius of 0 gives a box of 1.
  auto box = static_cast<uint32_t>(std::floor(pixels * 3.0 * std::sqrt(2 * M_PI) / 4 + 0.5));
  if (box % 2 != 1) box += 1;
  return static_cast<int>(box);
}

ui::ImageRef applyBlurWithRadiusTintColorSaturationDeltaFactorMaskImage(const ui::ImageRef& image, double radius,
                                                                        const ui::ColorRef& tintColor,
                                                                        double saturationDeltaFactor,
                                                                        const ui::ImageRef& maskImage) {
  if (!image) return nullptr;
  ui::Size size = image->size();
  if (size.width < 1 || size.height < 1) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "*** error: invalid size: (%.2f x %.2f). Both dimensions must be >= 1: ", size.width, size.height);
    drawingLog(line + image->description());
    return nullptr;
  }
  // The working bitmap is made at this scale and the radius is multiplied by it, so the blur looks
  // equally wide on every screen.
  const double scale = ui::Screen::main().scale();
  const bool hasBlur = radius > FLT_EPSILON;
  const bool hasSaturationChange = std::fabs(saturationDeltaFactor - 1.0) > FLT_EPSILON;
  ui::ImageRef effect;
  if (hasBlur || hasSaturationChange) {
    ui::ImageContext input(size, false, scale);
    input.context().drawImage(*image, whole(size));
    auto drawn = input.image();
    const int w = drawn->pixelWidth(), h = drawn->pixelHeight();
    std::vector<uint32_t> a = drawn->pixels();
    std::vector<uint32_t> b(a.size());
    bool resultInB = false;
    if (hasBlur) {
      int box = blurBoxSize(radius, scale);
      // Each pass reads one buffer and writes the other; after three of them the result is in b,
      // and a holds only the second pass.
      ui::effects::boxConvolveARGB8888(a.data(), b.data(), w, h, box, box);
      ui::effects::boxConvolveARGB8888(b.data(), a.data(), w, h, box, box);
      ui::effects::boxConvolveARGB8888(a.data(), b.data(), w, h, box, box);
      resultInB = true;
    }
    if (hasSaturationChange) {
      int16_t matrix[16];
      saturationMatrix(saturationDeltaFactor, matrix);
      // The matrix reads whichever buffer holds the latest result and writes the other, so the
      // flag must flip afterwards. The divisor 256 undoes the fixed-point scale of the entries.
      if (resultInB)
        ui::effects::matrixMultiplyARGB8888(b.data(), a.data(), w * h, matrix, 256);
      else
        ui::effects::matrixMultiplyARGB8888(a.data(), b.data(), w * h, matrix, 256);
      resultInB = !resultInB;
    }
    std::vector<uint32_t> result = resultInB ? std::move(b) : std::move(a);
    if (maskImage) {
      // Clipped to the mask: each effect pixel keeps as much as the mask's alpha
      // over it lets through.
      ui::ImageContext maskContext(size, false, scale);
      maskContext.context().drawImage(*maskImage, whole(size));
      auto mask = maskContext.image();
      const auto& m = mask->pixels();
      for (size_t i = 0; i < result.size() && i < m.size(); ++i) {
        // All four channels, alpha included, shrink by the mask's alpha k. Adding 127 rounds to
        // the nearest value: 200 at k = 128 gives 25727 / 255 = 100. k = 255 leaves the pixel
        // unchanged and k = 0 clears it.
        uint32_t k = m[i] >> 24, p = result[i], out = 0;
        for (int c = 0; c < 4; ++c) out |= ((((p >> (8 * c)) & 0xFF) * k + 127) / 255) << (8 * c);
        result[i] = out;
      }
    }
    effect = ui::Image::fromPixels(w, h, std::move(result), scale);
  }
  ui::ImageContext output(size, false, scale);
  // The original lies underneath, so it shows through where the mask has thinned the blurred
  // effect.
  output.context().drawImage(*image, whole(size));
  if (hasBlur && effect) output.context().drawImage(*effect, whole(size));
  if (tintColor) output.context().fillRect(whole(size), *tintColor);
  return output.image();
}

ui::ImageRef applyRuxiEffect(const ui::ImageRef& image) {
  // Shrinking first keeps the blur cheap and makes it strong: a 1000 x 500 picture becomes 50 x
  // 25, where a radius of 3 equals 60 points of the original.
  auto small = scaleToSizeForce(image, {50, 50}, true);
  return applyBlurWithRadiusTintColorSaturationDeltaFactorMaskImage(small, 3, ui::Color::rgb(0, 0, 0, 0.3), 1.8,
                                                                    nullptr);
}

ui::ImageRef applyLightEffect(const ui::ImageRef& image) {
  // The tint's alpha decides how much of the blurred picture remains: 0.3 leaves 70 percent of it.
  return applyBlurWithRadiusTintColorSaturationDeltaFactorMaskImage(image, 30, ui::Color::gray(1.0, 0.3), 1.8, nullptr);
}

ui::ImageRef applyExtraLightEffect(const ui::ImageRef& image) {
  // Only 18 percent of the blurred picture shows through this tint.
  return applyBlurWithRadiusTintColorSaturationDeltaFactorMaskImage(image, 20, ui::Color::gray(0.97, 0.82), 1.8,
                                                                    nullptr);
}

ui::ImageRef applyDarkEffect(const ui::ImageRef& image) {
  // The near-black tint leaves 40 percent of the blurred picture.
  return applyBlurWithRadiusTintColorSaturationDeltaFactorMaskImage(image, 20, ui::Color::gray(0.05, 0.6), 1.8,
                                                                    nullptr);
}

ui::ImageRef applyTintEffectWithColor(const ui::ImageRef& image, const ui::ColorRef& color) {
  const double effectColorAlpha = 0.6;
  ui::ColorRef effectColor = color;
  if (color) {
    double w = 0, r = 0, g = 0, b = 0, a = 0;
    // Grey colours carry just white and alpha, so they are read that way. The caller's alpha is
    // replaced by 0.6 in both branches; a colour that neither can read is used unchanged, with its
    // own alpha.
    if (color->numberOfComponents() == 2 && color->getWhite(&w, &a))
      effectColor = ui::Color::gray(w, effectColorAlpha);
    else if (color->getRed(&r, &g, &b, &a))
      effectColor = ui::Color::rgb(r, g, b, effectColorAlpha);
  }
  // A saturation of -1 mirrors each channel about the luma, so hues turn to their opposites before
  // the tint covers them. A null colour skips the tint but keeps the blur.
  return applyBlurWithRadiusTintColorSaturationDeltaFactorMaskImage(image, 10, effectColor, -1.0, nullptr);
}

}  // namespace UIImageDrawing
