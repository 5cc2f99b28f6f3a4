// PNG decoding through the image layer: a decoded image has the pixel size its
// header states, scale 1, a pixel buffer of that size, and encodes again.
#include "Platform/UI/Image.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  if (ui::Image::sniffFormat(bytes) != ui::Image::Format::PNG) return 0;
  auto image = ui::Image::fromData(bytes);
  if (!image) return 0;
  auto stated = fuzzsupport::pngHeaderSize(data, size);
  FUZZ_CHECK(stated.has_value(), "a decoded PNG file has a readable header");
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
  return 0;
}
