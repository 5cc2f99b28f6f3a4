// The album lists pair each page of albums into rows of two tiles (the create
// tile beside the first of one's own): 200 albums, with and without the create
// tile. The album header blurs the album's 640 x 640 cover into its backdrop
// (the same effect as the post screen's): one cover, a photograph-like picture
// of gradients and noise.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Class/Controllers/Albums/QVPostAlbumBaseListTableViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumOneCellItem.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Platform/UI/Image.h"

namespace {

std::vector<std::shared_ptr<QVAlbumItem>> makeAlbums(int n) {
  std::vector<std::shared_ptr<QVAlbumItem>> albums;
  for (int i = 0; i < n; ++i) {
    auto album = std::make_shared<QVAlbumItem>();
    album->setQvId(std::to_string(i + 1));
    album->setTitle("专辑" + std::to_string(i + 1));
    albums.push_back(std::move(album));
  }
  return albums;
}

void BM_AlbumRowsOfAPage(benchmark::State& state) {
  const auto albums = makeAlbums(static_cast<int>(state.range(0)));
  const bool createFirst = state.range(1) != 0;
  size_t rows = 0;
  for (auto _ : state) {
    auto made = QVPostAlbumBaseListTableViewController::rowsForAlbums(albums, createFirst);
    rows = made.size();
    benchmark::DoNotOptimize(made);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_AlbumRowsOfAPage)->Args({200, 1})->Args({200, 0})->Args({21, 1});

ui::ImageRef coverPicture(int side) {
  std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
  std::mt19937 rng(640);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const size_t i = (static_cast<size_t>(y) * side + x) * 4;
      const int noise = static_cast<int>(rng() % 32);
      rgba[i] = static_cast<uint8_t>((x * 200 / side + noise) & 0xFF);
      rgba[i + 1] = static_cast<uint8_t>((y * 180 / side + noise) & 0xFF);
      rgba[i + 2] = static_cast<uint8_t>(((x + y) * 100 / side + noise) & 0xFF);
      rgba[i + 3] = 255;
    }
  return ui::Image::fromRGBA(side, side, rgba.data());
}

void BM_AlbumHeaderBackdropBlur(benchmark::State& state) {
  const auto cover = coverPicture(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(UIImageDrawing::applyRuxiEffect(cover));
}
BENCHMARK(BM_AlbumHeaderBackdropBlur)->Arg(640)->Unit(benchmark::kMillisecond);

}  // namespace
