// Image work on the hot paths: PNG and JPEG decode of a feed-sized picture and
// the edge-clamped Gaussian blur (sigma 20) behind the player screen. The
// reference for the blur is ImageMagick's "-virtual-pixel edge -gaussian-blur
// 0x20" on the same picture (about 0.3 s for 320 x 320 here, run by hand).
#include <benchmark/benchmark.h>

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

void BM_BlurSigma20(benchmark::State& state) {
  auto img = picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ui::gaussianBlur(*img, 20));
}

}  // namespace

BENCHMARK(BM_DecodeJpeg640);
BENCHMARK(BM_DecodePng640);
BENCHMARK(BM_BlurSigma20)->Arg(160)->Arg(320)->Unit(benchmark::kMillisecond);
