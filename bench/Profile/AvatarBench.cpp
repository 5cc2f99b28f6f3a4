// The profile editor's way from a picked photo to the avatar upload's body, on
// a 4032 x 3024 camera photo (JPEG file):
//   - Decode: the file to an image (what the photo picker hands over);
//   - Crop: the centred 3024 x 3024 square (UIImage(Drawing).subImageAtRect:);
//   - Scale: that square to 640 x 640 (reSize:);
//   - Jpeg: the 640 square written as JPEG at quality 1.0 to the private picked
//     file and read back (QVPickedPictureFile), as the editor does;
//   - WebP: the upload model's body, WebP at quality 100;
//   - Whole: all of it in a row, as QVEditUserInfoViewController runs it, with
//     the peak resident memory of a round (the process's high-water mark, reset
//     before each round) and what it added over the memory before it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Profile/QVEditUserInfoViewController.h"
#include "Class/Controllers/Profile/QVPickedPictureFile.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Images/UIImage+WebPP.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/Image.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 4032, kHeight = 3024;

// A camera photo: smooth colour with fine detail, as a JPEG file.
const std::string& photoPath() {
  static testsupport::TempAppHome home;
  static testsupport::TempDir dir;
  static const std::string path = [] {
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t r = static_cast<uint32_t>(x * 255 / kWidth), g = static_cast<uint32_t>(y * 255 / kHeight);
        const uint32_t b = static_cast<uint32_t>((x * 7 + y * 13) % 256);
        pixels[static_cast<size_t>(y) * kWidth + x] = 0xFF000000u | r << 16 | g << 8 | b;
      }
    }
    const auto jpeg = ui::Image::fromPixels(kWidth, kHeight, std::move(pixels))->jpegData(0.9);
    const std::string file = dir.file("photo.jpg");
    fnd::FileManager::writeFile(file, fnd::Bytes(jpeg.begin(), jpeg.end()), true);
    return file;
  }();
  return path;
}

ui::ImageRef photo() { return ui::Image::fromFile(photoPath()); }
ui::ImageRef square(const ui::ImageRef& image) {
  return UIImageDrawing::subImageAtRect(image, {(kWidth - kHeight) / 2.0, 0, kHeight, kHeight});
}
ui::ImageRef avatar(const ui::ImageRef& square) { return UIImageDrawing::reSize(square, {640, 640}); }

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
double statusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
  }
  return 0;
}

// Starts a new high-water mark of resident memory (Linux: "5" into clear_refs).
void resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

void Decode(benchmark::State& state) {
  photoPath();
  for (auto _ : state) {
    auto image = photo();
    if (!image) {
      state.SkipWithError("the photo does not decode");
      return;
    }
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(Decode)->Unit(benchmark::kMillisecond)->Iterations(5);

void Crop(benchmark::State& state) {
  auto image = photo();
  for (auto _ : state) benchmark::DoNotOptimize(square(image));
}
BENCHMARK(Crop)->Unit(benchmark::kMillisecond)->Iterations(5);

void Scale(benchmark::State& state) {
  auto cut = square(photo());
  for (auto _ : state) benchmark::DoNotOptimize(avatar(cut));
}
BENCHMARK(Scale)->Unit(benchmark::kMillisecond)->Iterations(5);

void Jpeg(benchmark::State& state) {
  auto image = avatar(square(photo()));
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string path = QVPickedPictureFile::write(image);
    auto back = QVPickedPictureFile::read(path);
    if (!back) {
      state.SkipWithError("the picked file was not written");
      return;
    }
    if (auto attributes = fnd::FileManager::attributes(path)) bytes = attributes->size;
    QVPickedPictureFile::remove(path);
  }
  state.counters["jpeg_kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(Jpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

void WebP(benchmark::State& state) {
  auto image = avatar(square(photo()));
  size_t bytes = 0;
  for (auto _ : state) {
    auto data = UIImageWebPP::dataWebPWithQuality(*image, 100);
    if (data.empty()) {
      state.SkipWithError("no WebP data");
      return;
    }
    bytes = data.size();
  }
  state.counters["webp_kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(WebP)->Unit(benchmark::kMillisecond)->Iterations(5);

void Whole(benchmark::State& state) {
  photoPath();
  double peakKb = 0, addedKb = 0;
  int rounds = 0;
  for (auto _ : state) {
    resetPeak();
    const double before = statusKb("VmRSS");
    auto picked = photo();
    auto made = QVEditUserInfoViewController::avatarImageFromPickedImage(picked);
    picked.reset();
    const std::string path = QVPickedPictureFile::write(made);
    auto stored = QVPickedPictureFile::read(path);
    const auto body = stored ? UIImageWebPP::dataWebPWithQuality(*stored, 100) : fnd::Bytes{};
    QVPickedPictureFile::remove(path);
    if (body.empty()) {
      state.SkipWithError("no upload body");
      return;
    }
    const double peak = statusKb("VmHWM");
    peakKb += peak;
    addedKb += peak - before;
    ++rounds;
  }
  if (rounds > 0) {
    state.counters["peak_MB"] = peakKb / rounds / 1024;
    state.counters["added_MB"] = addedKb / rounds / 1024;
  }
}
BENCHMARK(Whole)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
