// Image work on the hot paths: PNG and JPEG decode of a feed-sized picture,
// PNG encode of a screen (the program's fast writer beside libpng's default
// one, the floor of size: counters give the bytes of each) and the
// edge-clamped Gaussian blur (sigma 20) behind the player screen. The
// reference for the blur is ImageMagick's "-virtual-pixel edge -gaussian-blur
// 0x20" on the same picture (about 0.3 s for 320 x 320 here, run by hand).
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstring>
#include <vector>

#include "Platform/UI/Image.h"

namespace {

ui::ImageRef picture(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 7 + y);
      p[1] = static_cast<uint8_t>(y * 3);
      p[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
      p[3] = 255;
    }
  return ui::Image::fromRGBA(w, h, rgba.data());
}

void BM_DecodeJpeg640(benchmark::State& state) {
  auto bytes = picture(640, 640)->jpegData(0.9);
  for (auto _ : state) benchmark::DoNotOptimize(ui::Image::fromData(bytes));
}

void BM_DecodePng640(benchmark::State& state) {
  auto bytes = picture(640, 640)->pngData();
  for (auto _ : state) benchmark::DoNotOptimize(ui::Image::fromData(bytes));
}

// A screen's worth of pixels as a screenshot has them: flat bars and
// backgrounds, rows of small marks like text, and two photographs.
std::vector<uint8_t> screenRGBA(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      const bool photo = (y >= 200 && y < 700) || (y >= 900 && y < 1200 && x < w / 2);
      if (photo) {
        const unsigned v = static_cast<unsigned>(x * 2654435761u ^ y * 40503u);
        p[0] = static_cast<uint8_t>(x / 3 + (v >> 29));
        p[1] = static_cast<uint8_t>(y / 2 + (v >> 27 & 7));
        p[2] = static_cast<uint8_t>((x + y) / 4 + (v >> 25 & 15));
      } else if (y < 128 || y > h - 98) {
        p[0] = 232, p[1] = 64, p[2] = 72;
      } else if (y % 40 > 26 && x % 9 < 5 && (x / 90 + y / 40) % 4 != 0) {
        p[0] = p[1] = p[2] = static_cast<uint8_t>(60 + x % 7 * 20);
      }
    }
  return rgba;
}

void BM_EncodePngScreen(benchmark::State& state) {
  const auto rgba = screenRGBA(750, 1334);
  auto image = ui::Image::fromRGBA(750, 1334, rgba.data());
  size_t bytes = 0;
  for (auto _ : state) bytes = image->pngData().size();
  state.counters["bytes"] = static_cast<double>(bytes);
}

// The floor of size: libpng's default writer (row filters, zlib's default level).
void BM_EncodePngScreenDefaultWriter(benchmark::State& state) {
  const auto rgba = screenRGBA(750, 1334);
  size_t bytes = 0;
  for (auto _ : state) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = 750;
    img.height = 1334;
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(img);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr);
    bytes = size;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_BlurSigma20(benchmark::State& state) {
  auto img = picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ui::gaussianBlur(*img, 20));
}

}  // namespace

BENCHMARK(BM_DecodeJpeg640);
BENCHMARK(BM_DecodePng640);
BENCHMARK(BM_EncodePngScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePngScreenDefaultWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlurSigma20)->Arg(160)->Arg(320)->Unit(benchmark::kMillisecond);
