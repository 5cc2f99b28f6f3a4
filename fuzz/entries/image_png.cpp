// PNG decoding through the image layer: a decoded image has the pixel size its
// header states, scale 1, a pixel buffer of that size, and encodes again.
#include "fuzz/ImageDecodeCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::checkImageDecode(data, size, ui::Image::Format::PNG, "PNG", fuzzsupport::pngHeaderSize);
  return 0;
}
