// Thumbnails of JPEG files as the photo picker and cropper make them
// (resizeImageToMaxSize: the EXIF orientation, then ui::ImageSource, which
// decodes a large photo reduced by 2, 4 or 8). The first byte chooses the size
// limit and whether the file's orientation or a given one is used; the rest is
// the file. A thumbnail is upright at scale 1, its longer side within the
// limit, never larger than the picture, and shaped like the picture the
// header states, turned as its orientation says (within rounding).
#include <algorithm>
#include <cmath>
#include <string>

#include "Class/RUXI-Common/Images/UIImage+size.h"
#include "Platform/Services/ImageMetadata.h"
#include "Platform/UI/ImageSource.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1 << 17) return 0;
  static const double kLimits[] = {1, 7, 32, 100.5, 150 * 4, 1136, 40, 2.5};
  const uint8_t choice = data[0];
  const double limit = kLimits[choice & 7];
  const fnd::Bytes bytes = fuzzsupport::bytes(data + 1, size - 1);
  if (ui::Image::sniffFormat(bytes) != ui::Image::Format::JPEG) return 0;
  const int exif = (choice & 8) ? svc::ImageMetadata::exifOrientation(bytes) : 1 + ((choice >> 4) & 7);
  const ui::Image::Orientation orientation = UIImagesize::exif2orientation(exif);
  ui::ImageRef thumbnail = ui::ImageSource::thumbnailOfData(bytes, limit, orientation);
  if (!thumbnail) return 0;
  FUZZ_CHECK(thumbnail->scale() == 1.0, "scale 1");
  const int w = thumbnail->pixelWidth(), h = thumbnail->pixelHeight();
  FUZZ_CHECK(w >= 1 && h >= 1, "at least one pixel each way");
  FUZZ_CHECK(std::max(w, h) <= std::max(1.0, std::ceil(limit)), "the longer side within the limit");
  FUZZ_CHECK(thumbnail->pixels().size() == size_t(w) * size_t(h), "one word per pixel");
  // The picture as its header states it, turned upright.
  auto properties = svc::ImageMetadata::propertiesOfData(bytes);
  FUZZ_CHECK(properties.has_value(), "a decodable JPEG has a readable header");
  double pw = static_cast<double>((*properties)[svc::kImagePropertyPixelWidth].int64Value());
  double ph = static_cast<double>((*properties)[svc::kImagePropertyPixelHeight].int64Value());
  const int turned = static_cast<int>(orientation);
  if (turned == 2 || turned == 3 || turned >= 6) std::swap(pw, ph);
  FUZZ_CHECK(thumbnail->orientation() == ui::Image::Orientation::Up, "a thumbnail is upright");
  FUZZ_CHECK(w <= pw + 0.5 && h <= ph + 0.5, "never larger than the picture");
  const double factor = std::min(1.0, limit / std::max(pw, ph));
  FUZZ_CHECK(std::abs(w - std::max(1.0, pw * factor)) <= 2 && std::abs(h - std::max(1.0, ph * factor)) <= 2,
             "shaped like the picture: " + std::to_string(w) + "x" + std::to_string(h) + " of " + std::to_string(pw) +
                 "x" + std::to_string(ph) + " within " + std::to_string(limit));
  return 0;
}
