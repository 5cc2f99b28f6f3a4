// The WeChat thumbnail of a phone photo: a 4032 x 3024 JPEG (a smooth scene
// with sensor-like noise, quality 0.9) decoded, its JPEG size at quality 1
// measured, scaled to fit 160 x 160, encoded at quality 1 and, above 32768
// bytes, once more at the lower quality: QVShareOperation's whole preparation
// per share. Counters: the thumbnail's bytes and the peak memory the
// preparation adds over what the process held before it (peak_MB, read from
// the kernel's high-water mark after resetting it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Class/Controllers/Share/QVShareOperation.h"
#include "Platform/UI/Image.h"

namespace {

const fnd::Bytes& photo() {
  static const fnd::Bytes bytes = [] {
    const int w = 4032, h = 3024;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 6);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        const double sky = 0.5 + 0.5 * std::sin(x * 0.002 + y * 0.001);
        const double hill = y > h * 0.55 + 200 * std::sin(x * 0.003) ? 1 : 0;
        const double r = hill ? 60 + 40 * sky : 120 + 100 * sky;
        const double g = hill ? 110 + 50 * sky : 160 + 60 * sky;
        const double b = hill ? 50 : 200 + 40 * sky;
        p[0] = static_cast<uint8_t>(std::clamp(r + noise(random), 0.0, 255.0));
        p[1] = static_cast<uint8_t>(std::clamp(g + noise(random), 0.0, 255.0));
        p[2] = static_cast<uint8_t>(std::clamp(b + noise(random), 0.0, 255.0));
        p[3] = 255;
      }
    }
    return ui::Image::fromRGBA(w, h, rgba.data())->jpegData(0.9);
  }();
  return bytes;
}

// kB of a /proc/self/status line ("VmHWM:", "VmRSS:").
double statusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size()));
  return 0;
}

void WeChatThumbnail4032x3024(benchmark::State& state) {
  const fnd::Bytes& input = photo();
  // The peak the preparation adds, measured once outside the timed loop.
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const double before = statusKilobytes("VmRSS:");
  auto once = QVShareOperation::weChatThumbnailWithImageData(input);
  const double peak = statusKilobytes("VmHWM:") - before;
  if (!once) {
    state.SkipWithError("no thumbnail");
    return;
  }
  size_t size = 0;
  for (auto _ : state) {
    auto thumbnail = QVShareOperation::weChatThumbnailWithImageData(input);
    size = thumbnail ? thumbnail->size() : 0;
    benchmark::DoNotOptimize(size);
  }
  state.counters["input_KB"] = static_cast<double>(input.size()) / 1024;
  state.counters["thumb_bytes"] = static_cast<double>(size);
  state.counters["peak_MB"] = peak / 1024;
}
BENCHMARK(WeChatThumbnail4032x3024)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
