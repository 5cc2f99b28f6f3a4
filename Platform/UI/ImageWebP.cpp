// WebP through libwebp's simple calls: decoding to straight RGBA, lossy and
// lossless encoding of straight RGBA rows.
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstring>

#include "Platform/UI/ImageCodecs.h"

namespace ui::codecs {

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
  WebPFree(rgba);
  return true;
}

std::vector<uint8_t> encodeWebP(int width, int height, const std::vector<uint8_t>& rgba, float quality, bool lossless) {
  if (width <= 0 || height <= 0 || width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION) return {};
  if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return {};
  // The simple lossy call clamps nothing: a quality outside 0...100 is refused
  // here as the advanced interface would refuse it.
  if (!lossless && !(quality >= 0.0f && quality <= 100.0f)) return {};
  uint8_t* output = nullptr;
  const int stride = width * 4;
  size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, stride, &output)
                         : WebPEncodeRGBA(rgba.data(), width, height, stride, quality, &output);
  std::vector<uint8_t> result;
  if (size > 0 && output) result.assign(output, output + size);
  WebPFree(output);
  return result;
}

int webpEncoderVersion() { return WebPGetEncoderVersion(); }

}  // namespace ui::codecs
