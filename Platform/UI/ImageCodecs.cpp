#include "Platform/UI/ImageCodecs.h"

#include <atomic>
#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <map>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/GIFDecoder.h"
#include "Platform/UI/Image.h"

namespace ui::codecs {

// ---- PNG ----------------------------------------------------------------------

namespace {
// True when every chunk up to IEND lies within the bytes. The reader takes
// memory for a chunk as its length field says before reading it, so a few
// bytes declaring a chunk of gigabytes would cost that much; a file whose
// chunks run past its end cannot decode anyway.
bool pngChunksFit(const std::vector<uint8_t>& bytes) {
  size_t at = 8;
  while (at + 12 <= bytes.size()) {
    uint64_t length =
        (uint64_t{bytes[at]} << 24) | (uint64_t{bytes[at + 1]} << 16) | (uint64_t{bytes[at + 2]} << 8) | bytes[at + 3];
    if (length > bytes.size() - at - 12) return false;
    if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return false;
}
}  // namespace

bool decodePNG(const std::vector<uint8_t>& bytes, Decoded* out) {
  if (!pngChunksFit(bytes)) return false;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return false;
  img.format = PNG_FORMAT_RGBA;
  if (!acceptsPictureSize(img.width, img.height)) {
    png_image_free(&img);
    return false;
  }
  out->width = static_cast<int>(img.width);
  out->height = static_cast<int>(img.height);
  out->rgba.assign(PNG_IMAGE_SIZE(img), 0);
  if (!png_image_finish_read(&img, nullptr, out->rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  return true;
}

namespace {
std::atomic<uint64_t> gPngCompressions{0};
}  // namespace

std::vector<uint8_t> encodePNG(int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return {};
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(width);
  img.height = static_cast<png_uint_32>(height);
  img.format = PNG_FORMAT_RGBA;
  // Speed before size: no row filters and zlib level 3. Every picture written
  // here is read back by this program (screenshots, the gallery, caches);
  // bench_ui_image weighs the time against the size of the default writer.
  img.flags = PNG_IMAGE_FLAG_FAST;
  // The writer is asked once, into a buffer the format's bound says is big
  // enough (asking first for the size would compress the picture twice).
  const png_alloc_size_t bound = PNG_IMAGE_PNG_SIZE_MAX(img);
  std::vector<uint8_t> out(bound);
  png_alloc_size_t size = bound;
  gPngCompressions.fetch_add(1, std::memory_order_relaxed);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  if (size > bound) {
    // Only a bound that was wrong leaves nothing written: write into the size asked for.
    out.assign(size, 0);
    gPngCompressions.fetch_add(1, std::memory_order_relaxed);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr) || size > out.size()) return {};
  }
  out.resize(size);
  out.shrink_to_fit();
  return out;
}

uint64_t pngCompressionsForTesting() { return gPngCompressions.load(std::memory_order_relaxed); }

// ---- JPEG ----------------------------------------------------------------------

namespace {
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};
void jpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  longjmp(err->jump, 1);
}
void jpegSilence(j_common_ptr, int) {}
}  // namespace

bool decodeJPEG(const std::vector<uint8_t>& bytes, Decoded* out, int minLongSide) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegErrorExit;
  err.mgr.emit_message = jpegSilence;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (!acceptsPictureSize(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_EXT_RGBA;
  if (minLongSide > 0) {
    const unsigned longSide = std::max(cinfo.image_width, cinfo.image_height);
    for (unsigned denom : {8u, 4u, 2u}) {
      if ((longSide + denom - 1) / denom >= static_cast<unsigned>(minLongSide)) {
        cinfo.scale_num = 1;
        cinfo.scale_denom = denom;
        break;
      }
    }
  }
  jpeg_start_decompress(&cinfo);
  out->width = static_cast<int>(cinfo.output_width);
  out->height = static_cast<int>(cinfo.output_height);
  out->rgba.assign(static_cast<size_t>(out->width) * out->height * 4, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rowp = out->rgba.data() + static_cast<size_t>(cinfo.output_scanline) * out->width * 4;
    jpeg_read_scanlines(&cinfo, &rowp, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return out->width > 0 && out->height > 0;
}

std::vector<uint8_t> encodeJPEG(int width, int height, const std::vector<uint8_t>& rgba, double quality) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return {};
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegErrorExit;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return {};
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
  jpeg_set_quality(&cinfo, std::max(1, q), TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint8_t* src = rgba.data() + static_cast<size_t>(cinfo.next_scanline) * width * 4;
    for (int x = 0; x < width; ++x) {
      // Premultiplied on black: what the picture looks like without alpha.
      unsigned a = src[x * 4 + 3];
      for (int c = 0; c < 3; ++c) rgb[x * 3 + c] = static_cast<uint8_t>(premultiply(src[x * 4 + c], a));
    }
    JSAMPROW rowp = rgb.data();
    jpeg_write_scanlines(&cinfo, &rowp, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  free(buffer);
  return out;
}

// ---- GIF ------------------------------------------------------------------------

namespace {
int gifWrite(GifFileType* gif, const GifByteType* buf, int len) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), buf, buf + len);
  return len;
}
}  // namespace

bool decodeGIFPixels(const std::vector<uint8_t>& bytes, int* width, int* height, std::vector<uint32_t>* pixels) {
  // The frame decoder reads the first frame only, clipped to the canvas, so a
  // frame's declared size never takes memory; a canvas past the animation
  // bound is refused before any pixel memory is taken.
  auto decoder = GIFDecoder::open(bytes.data(), bytes.size(), kMaxGIFCanvasPixels);
  double delay = 0;
  if (!decoder || !decoder->advance(&delay)) return false;
  *width = decoder->canvasWidth();
  *height = decoder->canvasHeight();
  *pixels = decoder->takeCanvas();
  return true;
}

bool decodeGIF(const std::vector<uint8_t>& bytes, Decoded* out) {
  std::vector<uint32_t> canvas;
  if (!decodeGIFPixels(bytes, &out->width, &out->height, &canvas)) return false;
  out->rgba.resize(canvas.size() * 4);
  // Every canvas pixel is opaque or wholly transparent: its premultiplied word
  // is its straight colour.
  uint8_t* p = out->rgba.data();
  for (uint32_t word : canvas) {
    p[0] = static_cast<uint8_t>(word >> 16);
    p[1] = static_cast<uint8_t>(word >> 8);
    p[2] = static_cast<uint8_t>(word);
    p[3] = static_cast<uint8_t>(word >> 24);
    p += 4;
  }
  return true;
}

std::vector<uint8_t> encodeGIF(int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
      rgba.size() < static_cast<size_t>(width) * height * 4)
    return {};
  size_t n = static_cast<size_t>(width) * height;
  // Exact palette when it fits (index 0 is transparent), else a colour cube.
  std::map<uint32_t, int> exact;
  bool fits = true;
  for (size_t i = 0; i < n && fits; ++i) {
    const uint8_t* p = rgba.data() + i * 4;
    if (p[3] < 128) continue;
    uint32_t key = (p[0] << 16) | (p[1] << 8) | p[2];
    if (!exact.count(key)) {
      if (exact.size() >= 255)
        fits = false;
      else
        exact.emplace(key, 0);
    }
  }
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  if (!map) return {};
  std::vector<GifByteType> raster(n);
  if (fits) {
    int idx = 1;
    for (auto& [key, value] : exact) {
      value = idx;
      map->Colors[idx] = {static_cast<GifByteType>(key >> 16), static_cast<GifByteType>(key >> 8),
                          static_cast<GifByteType>(key)};
      ++idx;
    }
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* p = rgba.data() + i * 4;
      raster[i] = p[3] < 128 ? 0 : static_cast<GifByteType>(exact[(p[0] << 16) | (p[1] << 8) | p[2]]);
    }
  } else {
    // 6 reds x 7 greens x 6 blues = 252 colours at indices 1..252.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 7; ++g)
        for (int b = 0; b < 6; ++b) {
          int idx = 1 + (r * 7 + g) * 6 + b;
          map->Colors[idx] = {static_cast<GifByteType>(r * 51), static_cast<GifByteType>(g * 255 / 6),
                              static_cast<GifByteType>(b * 51)};
        }
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* p = rgba.data() + i * 4;
      if (p[3] < 128) {
        raster[i] = 0;
        continue;
      }
      int r = (p[0] * 5 + 127) / 255, g = (p[1] * 6 + 127) / 255, b = (p[2] * 5 + 127) / 255;
      raster[i] = static_cast<GifByteType>(1 + (r * 7 + g) * 6 + b);
    }
  }
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, gifWrite, &error);
  if (!gif) {
    GifFreeMapObject(map);
    return {};
  }
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
  gcb.TransparentColor = 0;
  GifByteType ext[4];
  size_t extLen = EGifGCBToExtension(&gcb, ext);
  ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extLen), ext) == GIF_OK;
  ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < height; ++y)
    ok = EGifPutLine(gif, raster.data() + static_cast<size_t>(y) * width, width) == GIF_OK;
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  GifFreeMapObject(map);
  return ok ? out : std::vector<uint8_t>{};
}

std::vector<uint8_t> toRGBA(const Image& image) {
  const auto& px = image.pixels();
  std::vector<uint8_t> out(px.size() * 4);
  // Through plain pointers: a byte store may alias anything, so the vectors'
  // own pointers would be read again after every byte.
  const uint32_t* from = px.data();
  uint8_t* to = out.data();
  const size_t n = px.size();
  for (size_t i = 0; i < n; ++i, to += 4) {
    const uint32_t p = from[i];
    const uint32_t a = p >> 24;
    if (a == 0xFF) {
      // Opaque (a screen's every pixel): the channels as they are, no division.
      const uint8_t rgba[4] = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                               0xFF};
      std::memcpy(to, rgba, 4);
      continue;
    }
    to[0] = unpremultiply((p >> 16) & 0xFF, a);
    to[1] = unpremultiply((p >> 8) & 0xFF, a);
    to[2] = unpremultiply(p & 0xFF, a);
    to[3] = static_cast<uint8_t>(a);
  }
  return out;
}

}  // namespace ui::codecs

RUXI_STATELESS(PngCompressions, "a running count: tests read it as the difference over their own calls");
