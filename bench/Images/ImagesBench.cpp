// Image tools, each beside an outside reference on the same input:
// - WebP decoding of a 640 x 640 photo (ImageMagick's built-in photo enlarged,
//   cwebp -q 80): our decoder to an image, the raw libwebp call it wraps, and
//   dwebp's own decode time (dwebp -v, the picture decode alone, no process
//   start or file writing; its best of 15 runs). Counter "vs_dwebp" is our time over dwebp's (goal
//   at most 1.1).
// - The blurred backdrop of a timeline-sized image (300 x 300 points at
//   scale 2): the blurring view's copy (fitted into 50 x 50, radius 3) and the
//   light preset on the whole image (radius 30).
// - Display-size computation per image (timeline, discovery, detail).
// - The picture of a stored 640 x 640 JPEG asked for again (a carousel's page
//   on every turn): the picture cache's answer (BM_MemoryCacheAskKept: the
//   body read and digested, the kept picture handed back) beside its floor,
//   the body read alone (BM_MemoryCacheFloorBodyRead), and what every ask
//   cost before the cache, the body read and decoded (BM_MemoryCacheDecodeEachAsk).
#include <benchmark/benchmark.h>
#include <webp/decode.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Images/QVBlurImageView.h"
#include "Class/RUXI-Common/Images/QVImageMemoryCache.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Images/UIImage+WebPP.h"
#include "Class/RUXI-Common/Images/UIImage+size.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Screen.h"

namespace {

// A temporary folder for the fixtures, removed when the program ends.
struct BenchFolder {
  std::string path;
  BenchFolder() {
    char tmpl[] = "/tmp/ruxi-images-bench-XXXXXX";
    const char* made = mkdtemp(tmpl);
    path = made ? made : "";
  }
  ~BenchFolder() {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
};

std::string benchDir() {
  static BenchFolder folder;
  return folder.path;
}

const fnd::Bytes& photoWebP() {
  static fnd::Bytes bytes = [] {
    std::string png = benchDir() + "/photo.png", webp = benchDir() + "/photo.webp";
    std::string cmd =
        "/usr/bin/convert rose: -resize 640x640! " + png + " && cwebp -quiet -q 80 " + png + " -o " + webp;
    if (std::system(cmd.c_str()) != 0) return fnd::Bytes{};
    std::ifstream in(webp, std::ios::binary);
    return fnd::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

// dwebp's decode time of the photo in seconds (the best of several runs).
double dwebpSeconds() {
  static double seconds = [] {
    photoWebP();
    double best = 1e9;
    for (int i = 0; i < 15; ++i) {
      std::string cmd = "dwebp -v " + benchDir() + "/photo.webp -pam -o " + benchDir() + "/out.pam 2>&1";
      FILE* p = popen(cmd.c_str(), "r");
      if (!p) return 0.0;
      char line[256];
      while (std::fgets(line, sizeof line, p)) {
        double t = 0;
        if (std::sscanf(line, "Time to decode picture: %lfs", &t) == 1 && t > 0 && t < best) best = t;
      }
      pclose(p);
    }
    return best == 1e9 ? 0.0 : best;
  }();
  return seconds;
}

void BM_WebPDecodeToImage(benchmark::State& state) {
  const auto& webp = photoWebP();
  if (webp.empty()) {
    state.SkipWithError("no fixture (convert/cwebp missing)");
    return;
  }
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto image = UIImageWebPP::imageWithWebPData(webp);
    benchmark::DoNotOptimize(image);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  double reference = dwebpSeconds();
  state.counters["dwebp_ms"] = reference * 1000;
  if (reference > 0 && runs > 0) state.counters["vs_dwebp"] = (total / runs) / reference;
}
BENCHMARK(BM_WebPDecodeToImage)->Unit(benchmark::kMillisecond);

void BM_WebPDecodeRawLibwebp(benchmark::State& state) {
  const auto& webp = photoWebP();
  for (auto _ : state) {
    int w = 0, h = 0;
    uint8_t* rgba = WebPDecodeRGBA(webp.data(), webp.size(), &w, &h);
    benchmark::DoNotOptimize(rgba);
    WebPFree(rgba);
  }
}
BENCHMARK(BM_WebPDecodeRawLibwebp)->Unit(benchmark::kMillisecond);

ui::ImageRef timelineImage() {
  static ui::ImageRef image = [] {
    std::mt19937 rng(3);
    std::vector<uint32_t> px(600 * 600);
    for (auto& p : px) p = 0xFF000000u | (rng() & 0xFFFFFF);
    return ui::Image::fromPixels(600, 600, px, 2);
  }();
  return image;
}

void BM_BlurBackdropOfTimelineImage(benchmark::State& state) {
  ui::Screen::main().setScale(2);
  for (auto _ : state) benchmark::DoNotOptimize(QVBlurImageView::blurredBackdrop(timelineImage()));
}
BENCHMARK(BM_BlurBackdropOfTimelineImage)->Unit(benchmark::kMillisecond);

void BM_LightEffectOfTimelineImage(benchmark::State& state) {
  ui::Screen::main().setScale(2);
  for (auto _ : state) benchmark::DoNotOptimize(UIImageDrawing::applyLightEffect(timelineImage()));
}
BENCHMARK(BM_LightEffectOfTimelineImage)->Unit(benchmark::kMillisecond);

void BM_DisplaySizesPerImage(benchmark::State& state) {
  std::mt19937 rng(9);
  std::vector<std::pair<double, double>> sizes(1024);
  for (auto& s : sizes) s = {static_cast<double>(100 + rng() % 4000), static_cast<double>(100 + rng() % 4000)};
  size_t i = 0;
  for (auto _ : state) {
    const auto& [w, h] = sizes[i++ & 1023];
    benchmark::DoNotOptimize(UIImagesize::imageWrapperSizeForFeedTimelineWithOriginWidthHeightMaxWidth(w, h, 300));
    benchmark::DoNotOptimize(UIImagesize::imageWrapperSizeForDiscoveryWithOriginWidthHeightMaxWidth(w, h, 300));
    benchmark::DoNotOptimize(UIImagesize::imageWrapperSizeForFeedDetailWithOriginWidthHeightMaxWidth(w, h, 300));
  }
}
BENCHMARK(BM_DisplaySizesPerImage);

// A 640 x 640 JPEG stored in the response cache (a folder of its own) under
// this URL, as a download stores it: its body and its headers with the length.
const std::string& storedPhotoUrl() {
  static const std::string url = [] {
    const std::string u = "http://127.0.0.1:1/banner/photo.jpg?s=640";
    auto cache = NQDownloadCache::sharedCache();
    cache->setStoragePath(benchDir() + "/NQHTTPRequestCache");
    const std::string png = benchDir() + "/stored.png", jpg = benchDir() + "/stored.jpg";
    if (std::system(
            ("/usr/bin/convert rose: -resize 640x640! " + png + " && /usr/bin/convert " + png + " -quality 85 " + jpg)
                .c_str()) != 0)
      return std::string();
    auto body = fnd::FileManager::readFile(jpg);
    auto parsed = fnd::URL::parse(u);
    auto key = parsed ? NQDownloadCache::keyForURL(*parsed) : std::nullopt;
    if (!body || !key) return std::string();
    const std::string store = cache->storeFolderForStoragePolicy(1);
    fnd::Dictionary headers;
    headers.set("Content-Type", "image/jpeg");
    headers.set(NQDownloadCache::kStatusCodeHeader, 200);
    headers.set(NQDownloadCache::kBodyLengthHeader, static_cast<long>(body->size()));
    auto plist = fnd::writePropertyList(fnd::Value(headers));
    if (!plist || !fnd::FileManager::writeFile(store + "/" + *key + ".jpg", *body, true) ||
        !fnd::FileManager::writeFile(store + "/" + *key + ".cachedheaders", *plist, true))
      return std::string();
    return u;
  }();
  return url;
}

void BM_MemoryCacheFloorBodyRead(benchmark::State& state) {
  if (storedPhotoUrl().empty()) {
    state.SkipWithError("no fixture (convert missing)");
    return;
  }
  const auto url = *fnd::URL::parse(storedPhotoUrl());
  for (auto _ : state) benchmark::DoNotOptimize(NQDownloadCache::sharedCache()->cachedResponseDataForURL(url));
}
BENCHMARK(BM_MemoryCacheFloorBodyRead)->Unit(benchmark::kMicrosecond);

void BM_MemoryCacheAskKept(benchmark::State& state) {
  if (storedPhotoUrl().empty()) {
    state.SkipWithError("no fixture (convert missing)");
    return;
  }
  QVImageMemoryCache pictures;
  const uint64_t first = pictures.decodes();
  for (auto _ : state) benchmark::DoNotOptimize(pictures.pictureForURL(storedPhotoUrl()));
  state.counters["decodes"] = static_cast<double>(pictures.decodes() - first);
}
BENCHMARK(BM_MemoryCacheAskKept)->Unit(benchmark::kMicrosecond);

void BM_MemoryCacheDecodeEachAsk(benchmark::State& state) {
  if (storedPhotoUrl().empty()) {
    state.SkipWithError("no fixture (convert missing)");
    return;
  }
  const auto url = *fnd::URL::parse(storedPhotoUrl());
  for (auto _ : state) {
    auto body = NQDownloadCache::sharedCache()->cachedResponseDataForURL(url);
    benchmark::DoNotOptimize(body ? ui::Image::fromData(*body) : nullptr);
  }
}
BENCHMARK(BM_MemoryCacheDecodeEachAsk)->Unit(benchmark::kMicrosecond);

}  // namespace
