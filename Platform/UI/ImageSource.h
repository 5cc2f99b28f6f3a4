// ImageSource: thumbnails of image files, as the platform's image source makes
// them "always from the full image, with the transform": the picture (not an
// embedded preview) fitted so its longer side is at most a pixel limit (never
// enlarged), turned upright from the orientation it is given, at scale 1.
//
// A JPEG is decoded at the smallest of 1/8, 1/4, 1/2 or full size that still
// covers the limit, so a large photo never takes memory for all its pixels.
//
// Threading: pure functions; any thread.
#pragma once

#include <string>
#include <vector>

#include "Platform/UI/Image.h"

namespace ui {

class ImageSource {
 public:
  static ImageRef thumbnailOfData(const std::vector<uint8_t>& bytes, double maxPixelSize,
                                  Image::Orientation orientation);
  // nil when the file cannot be read or decoded.
  static ImageRef thumbnailOfFile(const std::string& path, double maxPixelSize, Image::Orientation orientation);
};

}  // namespace ui
