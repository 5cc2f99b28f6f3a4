/*
 * Works out display sizes for photos and builds new images by drawing them into bitmap contexts.
 * The wrapper sizes share one fitting rule and differ in their height cap. The composing functions
 * prepare images and rectangles, then hand them to mergeImagesRectsContextSize. File and asset
 * thumbnails go through resizeImageToMaxSize, which reads the EXIF orientation before decoding;
 * the full-resolution asset image is loaded directly instead. Nothing is kept between calls.
 */
#include "Class/RUXI-Common/Images/UIImage+size.h"

#include <cmath>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Services/ImageMetadata.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/ImageSource.h"
#include "Platform/UI/ImageContext.h"
#include "Platform/UI/Screen.h"

namespace UIImagesize {

namespace {

// Width min(w, m); the height follows the width when the photo is narrowed.
ui::Size fittedToWidth(double w, double h, double m) {
  // With m = 320, a 1000 x 500 photo gives 500 * 320 / 1000 = 160, so 320 x 160; a 200 x 900 photo
  // is not wider than m and keeps both sides.
  double height = w > m ? ui::roundSingle(h * m / w) : h;
  return {std::min(w, m), height};
}

std::string pathExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  size_t slash = name.rfind('/');
  // A dot before the last slash belongs to a folder, so "a.b/c" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return name.substr(dot + 1);
}

std::string deletingPathExtension(const std::string& name) {
  std::string ext = pathExtension(name);
  // The extra 1 removes the dot: "photo.png" keeps 9 - 3 - 1 = 5 characters. A name ending in a
  // bare dot has an empty extension and comes back unchanged.
  return ext.empty() ? name : name.substr(0, name.size() - ext.size() - 1);
}

}  // namespace

ui::Size imageWrapperSizeForFeedTimelineWithOriginWidthHeightMaxWidth(double w, double h, double m) {
  ui::Size s = fittedToWidth(w, h, m);
  // The cap shortens the height alone, so a tall photo's frame loses the photo's aspect: 640 x
  // 1920 with m = 320 fits to 320 x 960 and ends as 320 x 320.
  s.height = std::min(s.height, ui::roundSingle(m));
  return s;
}

ui::Size imageWrapperSizeForFeedDetailWithOriginWidthHeightMaxWidth(double w, double h, double m) {
  return fittedToWidth(w, h, m);
}

ui::Size imageWrapperSizeForDiscoveryWithOriginWidthHeightMaxWidth(double w, double h, double m) {
  ui::Size s = fittedToWidth(w, h, m);
  // With m = 320 the cap is 320 / 0.33, about 969.7, rounded to 970.
  s.height = std::min(s.height, ui::roundSingle(m / 0.33));
  return s;
}

ui::Size imageWrapperFullSizeWithOriginWidthHeightMaxWidth(double w, double h, double m) {
  return fittedToWidth(w, h, m);
}

ui::Size imagesSizeWithOrignWidthHeightFitInSize(int width, int height, ui::Size box) {
  double w = width, h = height;
  double rw = w / box.width, rh = h / box.height;
  // The larger ratio marks the side that limits the fit. For 400 x 800 in a 200 x 200 box the
  // ratios are 2 and 4, so the height becomes 200 and the width 400 / 800 * 200 = 100.
  if (rw < rh) return h > box.height ? ui::Size{w / h * box.height, box.height} : ui::Size{w, h};
  return w > box.width ? ui::Size{box.width, h / w * box.width} : ui::Size{w, h};
}

ui::ImageRef scaleToWidth(const ui::ImageRef& image, double width) {
  // The width is a divisor below, so an image without one is returned as it is.
  if (!image || image->size().width <= 0) return image;
  return reSize(image, ui::roundedSize(width, width * image->size().height / image->size().width));
}

ui::ImageRef mergeImageWithNamesRectsContextSize(const std::vector<std::string>& names,
                                                 const std::vector<ui::Rect>& rects, ui::Size contextSize) {
  const bool doubled = ui::Screen::main().scale() == 2;
  std::vector<ui::ImageRef> images;
  std::vector<ui::Rect> placed;
  // Names and rectangles pair up by index, and the loop ends with the shorter list; surplus
  // entries are ignored.
  for (size_t i = 0; i < names.size() && i < rects.size(); ++i) {
    ui::ImageRef image;
    ui::Rect rect = rects[i];
    // Only a scale of exactly 2 doubles the layout. Rectangles here and the canvas after the loop
    // must grow by the same factor, or the pieces would shift against the canvas.
    if (doubled) {
      std::string ext = pathExtension(names[i]);
      if (ext.empty()) ext = "png";
      image = ui::Image::imageNamed(deletingPathExtension(names[i]) + "@2x." + ext);
      if (!image) image = ui::Image::imageNamed(names[i]);
      rect = {rect.x() * 2, rect.y() * 2, rect.width() * 2, rect.height() * 2};
    } else {
      image = ui::Image::imageNamed(names[i]);
    }
    // A null image is pushed too, which keeps both lists the same length and each later image with
    // its own rectangle.
    images.push_back(image);
    placed.push_back(rect);
  }
  if (doubled) contextSize = {contextSize.width * 2, contextSize.height * 2};
  return mergeImagesRectsContextSize(images, placed, contextSize);
}

ui::ImageRef imageMergedWithAnotherImage(const ui::ImageRef& image, const ui::ImageRef& other) {
  if (!image) return nullptr;
  ui::Size s = image->size();
  ui::Rect frame = ui::roundedRect(0, 0, s.width, s.height);
  return mergeImagesRectsContextSize({image, other}, {frame, frame}, ui::roundedSize(s.width, s.height));
}

ui::ImageRef squared(const ui::ImageRef& image) {
  return squaredWithBackgroundImageName(image, "pub_post_image_bg.jpg");
}

ui::ImageRef squaredWithBackgroundImageName(const ui::ImageRef& image, const std::string& name) {
  if (!image || name.empty()) return image;
  double w = image->size().width, h = image->size().height;
  // Besides leaving squares alone, this keeps zero sides away from the divisions below.
  if (w == h || w <= 0 || h <= 0) return image;
  double side = std::max(w, h);
  ui::Rect background = ui::roundedRect(0, 0, side, side);
  // The short side is centred. A 400 x 300 image has side 400, so it lands at y = 400 * (1 - 0.75)
  // / 2 = 50 with height 300, leaving 50 of background above and below.
  ui::Rect placed = w > h ? ui::roundedRect(0, side * (1 - h / w) / 2, side, side * h / w)
                          : ui::roundedRect(side * (1 - w / h) / 2, 0, side * w / h, side);
  double canvas = ui::roundSingle(side);
  return mergeImagesRectsContextSize({ui::Image::imageNamed(name), image}, {background, placed}, {canvas, canvas});
}

ui::ImageRef imageRotatedWithOrientation(const ui::ImageRef& image) {
  if (!image || image->orientation() == ui::Image::Orientation::Up) return image;
  double w = image->pixelWidth(), h = image->pixelHeight();
  ui::Size bounds{w, h};
  // The limit is applied to the pixel sides before any swap: 1280 x 960 becomes 640 x 480, and an
  // orientation that swaps sides then makes the canvas 480 x 640. Smaller images are not enlarged.
  if (w > 640 || h > 640) bounds = w > h ? ui::Size{640, 640 / (w / h)} : ui::Size{640 * w / h, 640};
  if (image->swapsSides()) std::swap(bounds.width, bounds.height);
  ui::ImageContext context(bounds, false, 1);
  context.context().drawImage(*image, {0, 0, bounds.width, bounds.height});
  return context.image();
}

ui::ImageRef imageRotatedByDegrees(const ui::ImageRef& image, double degrees) {
  if (!image) return nullptr;
  double radians = degrees * M_PI / 180;
  double w = image->size().width, h = image->size().height;
  double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
  // Rounding noise of the sine and cosine must not add a pixel row.
  ui::Size canvas{std::round((w * c + h * s) * 1e6) / 1e6, std::round((w * s + h * c) * 1e6) / 1e6};
  ui::ImageContext context(canvas, false, 1);
  auto& gc = context.context();
  // The origin moves to the canvas centre before the rotation, and the image is drawn from (-w /
  // 2, -h / 2), so it turns about its own centre. In another order it would swing out of the
  // canvas.
  gc.translate(canvas.width / 2, canvas.height / 2);
  gc.concat(ui::AffineTransform::rotation(radians));
  gc.drawImage(*image, {-w / 2, -h / 2, w, h});
  return context.image();
}

ui::ImageRef resizeImageToMaxSize(const std::string& path, double maxSize) {
  auto bytes = fnd::FileManager::readFile(path);
  if (!bytes) return nullptr;
  // The orientation comes from the same bytes that are decoded next, so the file is read once.
  auto orientation = exif2orientation(svc::ImageMetadata::exifOrientation(*bytes));
  return ui::ImageSource::thumbnailOfData(*bytes, maxSize, orientation);
}

ui::ImageRef resizeImageToMaxSizeOrientation(const std::string& path, double maxSize,
                                             ui::Image::Orientation orientation) {
  auto thumbnail = resizeImageToMaxSize(path, maxSize);
  // This retags the thumbnail without redrawing it; the orientation given applies on top of pixels
  // the EXIF step already turned upright.
  return thumbnail ? thumbnail->withScaleAndOrientation(1, orientation) : nullptr;
}

ui::ImageRef thumbnailFromAsset(const svc::PhotoAsset& asset) {
  const double side = 150;
  // The limit of 600 on the longer side leaves the shorter side at least 150 pixels for large
  // photos up to 4:1, so those are not enlarged below.
  auto upright = resizeImageToMaxSize(asset.defaultRepresentation()->path(), side * 4);
  if (!upright) return nullptr;
  double w = upright->size().width, h = upright->size().height;
  // Scaling by the shorter side fills the square and lets the longer side overflow evenly. For 600
  // x 400 the factor is 0.375, giving 225 x 150 drawn at x = -37.5.
  double fill = side / std::min(w, h);
  ui::ImageContext context({side, side}, false, 1);
  context.context().drawImage(*upright, {(side - w * fill) / 2, (side - h * fill) / 2, w * fill, h * fill});
  return context.image();
}

ui::ImageRef fullscreenImageFromAsset(const svc::PhotoAsset& asset) {
  ui::Size screen = ui::Screen::main().size();
  // Points times scale gives pixels: a 320 x 568 screen at scale 2 limits the longer side to 1136.
  double limit = std::max(screen.width, screen.height) * ui::Screen::main().scale();
  return resizeImageToMaxSize(asset.defaultRepresentation()->path(), limit);
}

ui::ImageRef fullResulutionImageFromAsset(const svc::PhotoAsset& asset) {
  const auto& representation = asset.defaultRepresentation();
  auto picture = ui::Image::fromFile(representation->path(), 1);
  if (!picture) return nullptr;
  // This value is cast to the enumeration directly, not mapped by exif2orientation, so only 0 to 7
  // pass and the rest become Up.
  int orientation = representation->orientation();
  auto o = orientation >= 8 || orientation < 0 ? ui::Image::Orientation::Up
                                               : static_cast<ui::Image::Orientation>(orientation);
  return picture->withScaleAndOrientation(representation->scale(), o);
}

ui::Image::Orientation exif2orientation(int exifOrientation) {
  using O = ui::Image::Orientation;
  // A table and not a cast, because EXIF values run from 1 to 8 and do not match the enumeration's
  // own numbers.
  switch (exifOrientation) {
    case 1: return O::Up;
    case 2: return O::UpMirrored;
    case 3: return O::Down;
    case 4: return O::DownMirrored;
    case 5: return O::LeftMirrored;
    case 6: return O::Right;
    case 7: return O::RightMirrored;
    case 8: return O::Left;
    default: return O::Up;
  }
}

ui::ImageRef imageByApplyingAlpha(const ui::ImageRef& image, double alpha) {
  if (!image) return nullptr;
  ui::Size s = image->size();
  ui::ImageContext context(s, false, 0);
  context.context().drawImage(*image, {0, 0, s.width, s.height}, alpha);
  return context.image();
}

ui::ImageRef stretchableImageFromCenter(const ui::ImageRef& image) {
  if (!image) return nullptr;
  // The cast drops fractions: a 45-point side gives a cap of 22.
  return image->stretchable(static_cast<int>(image->size().width / 2), static_cast<int>(image->size().height / 2));
}

ui::ImageRef imageWithRoundedCornersSizeUsingImage(float radius, const ui::ImageRef& image) {
  if (!image) return nullptr;
  ui::Size s = image->size();
  ui::ImageContext context(s, false, 1);
  // The clip affects only later drawing, so it must be set before the image is drawn.
  context.context().clipToRoundedRect({0, 0, s.width, s.height}, radius);
  context.context().drawImage(*image, {0, 0, s.width, s.height});
  return context.image();
}

// Each call encodes the whole image again, so the result describes that new JPEG and not the file
// the image came from.
float dataSizeOfK(const ui::Image& image) { return static_cast<float>(image.jpegData(1.0).size()) / 1024.0f; }

}  // namespace UIImagesize
