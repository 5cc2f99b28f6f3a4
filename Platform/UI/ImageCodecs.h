// Image codecs over libpng, libjpeg-turbo, giflib and libwebp, on straight RGBA bytes.
// Decoders return false for bytes they cannot read (never abort); encoders
// return empty bytes on failure.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ui {
class Image;
namespace codecs {

// A straight channel c under alpha a as premultiplied, and back (both rounded).
inline uint32_t premultiply(uint32_t c, uint32_t a) { return (c * a + 127) / 255; }
inline uint8_t unpremultiply(uint32_t c, uint32_t a) {
  return a == 0 ? 0 : static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
}

// The largest picture a decoder accepts, in pixels (a 48-megapixel photo fits):
// a few bytes of header can declare a picture of gigabytes, so bigger ones are
// refused before any pixel memory is taken.
inline constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 26;
inline bool acceptsPictureSize(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= 65535 && height <= 65535 && width * height <= kMaxDecodedPixels;
}

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, 4 bytes per pixel
};

bool decodePNG(const std::vector<uint8_t>& bytes, Decoded* out);
// With minLongSide > 0 the picture may come out reduced by 2, 4 or 8 (libjpeg's
// scaled decoding), as far as its longer side stays at least minLongSide.
bool decodeJPEG(const std::vector<uint8_t>& bytes, Decoded* out, int minLongSide = 0);
// The first frame, composited on a transparent canvas of the screen size. The
// canvas is held to the animation readers' bound (kMaxGIFCanvasPixels, 4
// megapixels: a phone screen at its full resolution fits), not to the photo
// bound: a GIF of a few hundred bytes can declare a canvas of 64 megapixels
// whose frames are single pixels, and every downloaded picture is decoded
// here, several at once. Larger canvases are refused before any pixel memory
// is taken.
bool decodeGIF(const std::vector<uint8_t>& bytes, Decoded* out);
// The same picture straight into Image's pixel format (premultiplied ARGB32
// words): the decoder's canvas itself, one buffer and no second pass.
bool decodeGIFPixels(const std::vector<uint8_t>& bytes, int* width, int* height, std::vector<uint32_t>* pixels);

// A WebP picture (lossy or lossless, with or without alpha) as straight RGBA.
bool decodeWebP(const std::vector<uint8_t>& bytes, Decoded* out);
// The same picture straight into Image's pixel format (premultiplied ARGB32
// words): an opaque picture is decoded into the words directly, one buffer and
// no second pass.
bool decodeWebPPixels(const std::vector<uint8_t>& bytes, int* width, int* height, std::vector<uint32_t>* pixels);
// Lossy WebP at quality 0...100, or lossless (the quality is then unused);
// empty bytes when the encoder refuses (a quality out of range, a picture too
// large for the format) or the pixels do not match the size.
std::vector<uint8_t> encodeWebP(int width, int height, const std::vector<uint8_t>& rgba, float quality, bool lossless);
// The encoder library's version as 0xMMmmpp (1.2.4 is 0x010204).
int webpEncoderVersion();

// Compressed once, into a buffer of the format's bound; empty bytes when the
// pixels do not match the size or the encoder fails.
std::vector<uint8_t> encodePNG(int width, int height, const std::vector<uint8_t>& rgba);
// How many times the PNG writer has compressed a picture in this process.
uint64_t pngCompressionsForTesting();
// quality 0...1; alpha is dropped (composited on black, as premultiplied data is).
std::vector<uint8_t> encodeJPEG(int width, int height, const std::vector<uint8_t>& rgba, double quality);
// Exact palette when the picture has at most 255 colours, else a 6x7x6 colour
// cube; pixels under half opacity become the transparent index.
std::vector<uint8_t> encodeGIF(int width, int height, const std::vector<uint8_t>& rgba);

// The image's pixels as straight RGBA.
std::vector<uint8_t> toRGBA(const Image& image);

}  // namespace codecs
}  // namespace ui
