// WebP through libwebp's simple calls: decoding to straight RGBA, lossy and
// lossless encoding of straight RGBA rows.
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstring>

#include "Platform/UI/ImageCodecs.h"

namespace ui::codecs {

// Decodes into a buffer that libwebp allocates and then copies it. The result is written only
// after decoding has succeeded, so a refused picture leaves it as it was.
bool decodeWebP(const std::vector<uint8_t>& bytes, Decoded* out) {
  if (bytes.empty() || !out) return false;
  int width = 0;
  int height = 0;
  // The header's size first: a few bytes can declare a picture of gigabytes.
  if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) return false;
  if (!acceptsPictureSize(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) return false;
  uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
  if (!rgba) return false;
  out->width = width;
  out->height = height;
  out->rgba.assign(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // The buffer came from libwebp's allocator and must go back through WebPFree, after the copy has
  // been taken.
  WebPFree(rgba);
  return true;
}

// The header's alpha flag chooses the path. All three output pointers must be valid. On failure
// the pixel vector may already be resized while width and height are unchanged, so callers must go
// by the return value.
bool decodeWebPPixels(const std::vector<uint8_t>& bytes, int* width, int* height, std::vector<uint32_t>* pixels) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "BGRA bytes are ARGB words only on little-endian machines");
  WebPBitstreamFeatures features;
  if (bytes.empty() || WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) return false;
  if (!acceptsPictureSize(static_cast<uint64_t>(features.width), static_cast<uint64_t>(features.height))) return false;
  const size_t count = static_cast<size_t>(features.width) * static_cast<size_t>(features.height);
  if (!features.has_alpha) {
    pixels->resize(count);
    auto* out = reinterpret_cast<uint8_t*>(pixels->data());
    // The decoder fills alpha with 255 for a picture without alpha, so these words need no
    // premultiplying. Rows are packed, hence a stride of four bytes per pixel.
    if (!WebPDecodeBGRAInto(bytes.data(), bytes.size(), out, count * 4, features.width * 4)) return false;
  } else {
    Decoded straight;
    if (!decodeWebP(bytes, &straight)) return false;
    pixels->resize(count);
    const uint8_t* p = straight.rgba.data();
    for (size_t i = 0; i < count; ++i, p += 4) {
      // A straight red of 200 under alpha 128 is stored as (200 * 128 + 127) / 255 = 100.
      uint32_t a = p[3];
      (*pixels)[i] = (a << 24) | (premultiply(p[0], a) << 16) | (premultiply(p[1], a) << 8) | premultiply(p[2], a);
    }
  }
  *width = features.width;
  *height = features.height;
  return true;
}

std::vector<uint8_t> encodeWebP(int width, int height, const std::vector<uint8_t>& rgba, float quality, bool lossless) {
  // Bounding both sides first also keeps the stride computed below well within an int.
  if (width <= 0 || height <= 0 || width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION) return {};
  // The encoder gets only a pointer and a stride, so a shorter buffer would be read past its end.
  if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return {};
  // The simple lossy call clamps nothing: a quality outside 0...100 is refused
  // here as the advanced interface would refuse it.
  if (!lossless && !(quality >= 0.0f && quality <= 100.0f)) return {};
  uint8_t* output = nullptr;
  const int stride = width * 4;
  size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, stride, &output)
                         : WebPEncodeRGBA(rgba.data(), width, height, stride, quality, &output);
  std::vector<uint8_t> result;
  // libwebp reports failure as size 0, which leaves the result empty.
  if (size > 0 && output) result.assign(output, output + size);
  // This runs after a failure too, since freeing a null pointer does nothing.
  WebPFree(output);
  return result;
}

int webpEncoderVersion() { return WebPGetEncoderVersion(); }

}  // namespace ui::codecs
