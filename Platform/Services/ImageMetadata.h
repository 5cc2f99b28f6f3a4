// ImageMetadata: the properties of an image file as the platform's image
// source reports them: "PixelWidth" and "PixelHeight" (JPEG, PNG, GIF, WebP
// headers), "Orientation" (EXIF 1...8, when the file names one), the GPS
// dictionary "{GPS}" with "Latitude", "LatitudeRef", "Longitude",
// "LongitudeRef" (degrees as the file stores them, unsigned), and
// "AdjustmentXMP" (the text of an XMP packet, which editors write into a photo
// they changed). EXIF is read with libexif.
//
// Threading: pure functions; any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"

namespace svc {

inline constexpr const char* kImagePropertyPixelWidth = "PixelWidth";
inline constexpr const char* kImagePropertyPixelHeight = "PixelHeight";
inline constexpr const char* kImagePropertyOrientation = "Orientation";
inline constexpr const char* kImagePropertyGPSDictionary = "{GPS}";
inline constexpr const char* kImagePropertyGPSLatitude = "Latitude";
inline constexpr const char* kImagePropertyGPSLatitudeRef = "LatitudeRef";
inline constexpr const char* kImagePropertyGPSLongitude = "Longitude";
inline constexpr const char* kImagePropertyGPSLongitudeRef = "LongitudeRef";
inline constexpr const char* kImagePropertyAdjustmentXMP = "AdjustmentXMP";

class ImageMetadata {
 public:
  // nil when the bytes are no image this reader knows.
  static std::optional<fnd::Dictionary> propertiesOfData(const fnd::Bytes& bytes);
  static std::optional<fnd::Dictionary> propertiesOfFile(const std::string& path);
  // The EXIF orientation 1...8 of the bytes, 1 when none or out of range.
  static int exifOrientation(const fnd::Bytes& bytes);
};

}  // namespace svc
