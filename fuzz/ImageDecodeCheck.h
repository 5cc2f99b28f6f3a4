// The shared body of the image entry points: input of one format is decoded
// through the image layer, and a decoded image must have the pixel size its
// header states, scale 1, one word per pixel, and encode and decode again.
#pragma once

#include "Platform/UI/Image.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ImageHeader.h"

#include <string>
#include <vector>

namespace fuzzsupport {

using HeaderSizeReader = std::optional<PixelSize> (*)(const uint8_t*, size_t);

inline void checkImageDecode(const uint8_t* data, size_t size, ui::Image::Format format, const char* formatName,
                             HeaderSizeReader headerSize) {
  if (size > 1 << 17) return;
  std::vector<uint8_t> bytes(data, data + size);
  if (ui::Image::sniffFormat(bytes) != format) return;
  auto image = ui::Image::fromData(bytes);
  if (!image) return;
  auto stated = headerSize(data, size);
  FUZZ_CHECK(stated.has_value(), std::string("a decoded ") + formatName + " file has a readable header");
  FUZZ_CHECK(image->pixelWidth() == stated->first && image->pixelHeight() == stated->second,
             "decoded " + std::to_string(image->pixelWidth()) + "x" + std::to_string(image->pixelHeight()) +
                 ", header " + std::to_string(stated->first) + "x" + std::to_string(stated->second));
  FUZZ_CHECK(image->scale() == 1.0, "scale 1");
  FUZZ_CHECK(image->pixels().size() == static_cast<size_t>(image->pixelWidth()) * image->pixelHeight(),
             "one word per pixel");
  (void)image->rgbaAt(image->pixelWidth() - 1, image->pixelHeight() - 1);
  (void)image->hasAlpha();
  if (size_t(image->pixelWidth()) * image->pixelHeight() <= 1 << 16) {
    auto again = ui::Image::fromData(image->pngData());
    FUZZ_CHECK(again && again->pixelWidth() == image->pixelWidth() && again->pixelHeight() == image->pixelHeight(),
               "the decoded image encodes and decodes again");
  }
}

}  // namespace fuzzsupport
