/*
 * Makes thumbnails by decoding the picture, applying the orientation and redrawing it at the
 * fitted size. Files are read whole and take the same path as data in memory.
 */
#include "Platform/UI/ImageSource.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/ImageCodecs.h"
#include "Platform/UI/ImageContext.h"

namespace ui {

ImageRef ImageSource::thumbnailOfData(const std::vector<uint8_t>& bytes, double maxPixelSize,
                                      Image::Orientation orientation) {
  // The negated test refuses NaN as well as limits below 1.
  if (!(maxPixelSize >= 1)) return nullptr;
  ImageRef picture;
  if (Image::sniffFormat(bytes) == Image::Format::JPEG) {
    codecs::Decoded decoded;
    // The limit is rounded up so the reduced picture still covers it: 99.5 asks for at least 100
    // pixels.
    if (!codecs::decodeJPEG(bytes, &decoded, static_cast<int>(std::ceil(maxPixelSize)))) return nullptr;
    picture = Image::fromRGBA(decoded.width, decoded.height, decoded.rgba.data());
  } else {
    picture = Image::fromData(bytes);
  }
  if (!picture) return nullptr;
  // At scale 1 points equal pixels, so the sizes below compare directly with the limit.
  picture = picture->withScaleAndOrientation(1, orientation);
  // Fitted in pixels, longer side at most the limit, then drawn upright.
  const double w = picture->size().width, h = picture->size().height;
  const double longer = std::max(w, h);
  double factor = longer > maxPixelSize ? maxPixelSize / longer : 1.0;
  // A 400 by 300 picture under a limit of 100 becomes 100 by 75; the minimum of 1 keeps a very
  // thin picture drawable.
  Size out{std::max(1.0, std::round(w * factor)), std::max(1.0, std::round(h * factor))};
  if (factor == 1.0 && orientation == Image::Orientation::Up) return picture;
  ImageContext context(out, false, 1);
  context.context().drawImage(*picture, {0, 0, out.width, out.height});
  return context.image();
}

ImageRef ImageSource::thumbnailOfFile(const std::string& path, double maxPixelSize, Image::Orientation orientation) {
  auto bytes = fnd::FileManager::readFile(path);
  return bytes ? thumbnailOfData(*bytes, maxPixelSize, orientation) : nullptr;
}

}  // namespace ui
