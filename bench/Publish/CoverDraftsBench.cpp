// The cover step and the drafts box:
// - a 4032 x 3024 camera photo (a JPEG file) to the job's 640 cover JPEG, as the
//   cover screen makes it: read and decoded, scaled to 640 wide, fitted and
//   squared on the background, encoded at quality 0.92 and written. Counters:
//   the peak resident memory of the step (the process's high-water mark, reset
//   before each round) and what it added over the memory before it;
// - the drafts box rebuilt with `Arg` drafts of the signed-in user stored (each
//   with its cover and a recording): the store's query, the rows, the table's
//   reload and the window drawn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/QVDraftboxViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Lists/FWTableRows.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Image.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/Class/WebServicesCore/SessionTestHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenHost.h"

namespace {

// The live jobs and the stores go at the end of a case, while its home exists.
struct CoverBenchReset {
  ~CoverBenchReset() { fnd::runResetHooks(); }
};

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
double coverBenchStatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
  }
  return 0;
}

// Starts a new high-water mark of resident memory (Linux: "5" into clear_refs).
void coverBenchResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

void BM_CameraPhotoToCover(benchmark::State& state) {
  testsupport::SessionTestHome home;
  home.signIn("u1");
  CoverBenchReset resetAtEnd;
  testsupport::TempDir dir;
  // A camera photo: smooth colour with fine detail, as JPEG.
  const int width = 4032, height = 3024;
  {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t r = static_cast<uint32_t>(x * 255 / width), g = static_cast<uint32_t>(y * 255 / height);
        const uint32_t b = static_cast<uint32_t>((x * 7 + y * 13) % 256);
        pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | r << 16 | g << 8 | b;
      }
    }
    const auto jpeg = ui::Image::fromPixels(width, height, std::move(pixels))->jpegData(0.9);
    fnd::FileManager::writeFile(dir.file("photo.jpg"), fnd::Bytes(jpeg.begin(), jpeg.end()), true);
  }
  auto job = QVPostSession::init();
  double peakKb = 0, addedKb = 0;
  int rounds = 0;
  for (auto _ : state) {
    coverBenchResetPeak();
    const double before = coverBenchStatusKb("VmRSS");
    auto photo = ui::Image::fromFile(dir.file("photo.jpg"));
    // The camera's path: 640 wide, then the cover screen's fitted square.
    const ui::Size size = photo->size();
    auto scaled = UIImageDrawing::reSize(photo, {640, std::ceil(640 * size.height / size.width)});
    photo.reset();
    auto cover = JXPublishCameraViewController::coverImageOf(scaled);
    const auto bytes = cover->jpegData(0.92);
    const std::string path = job->fileDir() + "/image_640_640.jpg";
    if (bytes.empty() || !fnd::FileManager::writeFile(path, fnd::Bytes(bytes.begin(), bytes.end()), true)) {
      state.SkipWithError("no cover written");
      return;
    }
    const double peak = coverBenchStatusKb("VmHWM");
    peakKb += peak;
    addedKb += peak - before;
    ++rounds;
  }
  if (rounds > 0) {
    state.counters["peak_MB"] = peakKb / rounds / 1024;
    state.counters["added_MB"] = addedKb / rounds / 1024;
  }
}
BENCHMARK(BM_CameraPhotoToCover)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DraftsBoxRebuild(benchmark::State& state) {
  testsupport::SessionTestHome home;
  home.signIn("u1");
  CoverBenchReset resetAtEnd;
  testsupport::VirtualTime time;
  testsupport::TempDir dir;
  const std::string take = dir.file("take.caf");
  soundtest::writePcmCaf(take, soundtest::tone(440, 2.0));
  std::vector<uint32_t> pixels(640 * 640);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (i % 640 * 200 / 640 + 40) << 16 | 0x20C8u;
  const auto jpeg = ui::Image::fromPixels(640, 640, pixels)->jpegData(0.92);
  for (int64_t i = 0; i < state.range(0); ++i) {
    auto job = QVPostSession::init();
    const std::string source = job->fileDir() + "/take.caf";
    fnd::FileManager::copyItem(take, source);
    job->setSourceAudioPath(source);
    job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(source));
    const std::string cover = job->fileDir() + "/image_640_640.jpg";
    fnd::FileManager::writeFile(cover, fnd::Bytes(jpeg.begin(), jpeg.end()), true);
    job->setImageFilePath(cover);
    job->setTitle(std::string("草稿"));
    job->syncToCoreData();
    time.clock().advanceBy(1);
  }
  testsupport::ScreenHost host;
  auto box = host.open<QVDraftboxViewController>();
  host.settle();
  if (box->listedDraftIds().size() != static_cast<size_t>(state.range(0))) {
    state.SkipWithError("the drafts are not listed");
    return;
  }
  for (auto _ : state) {
    box->addDraftCellItems();
    host.settle();
    benchmark::DoNotOptimize(host.render());
  }
  state.counters["rows"] = static_cast<double>(box->listedDraftIds().size());
}
BENCHMARK(BM_DraftsBoxRebuild)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
