// The device music library with 100 to 5,000 songs: reading the folder into
// its songs (tags, lengths, media types), which is what the library list waits
// for before its first rows. Each song is a short 16-bit PCM WAV file with a
// title tag; the folder is made once per size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Media/MusicLibrary.h"
#include "tests/support/TestSupport.h"

namespace {

// A WAV file of 0.2 s of 16-bit mono PCM at 16 kHz with a LIST/INFO title.
void writeSong(const std::string& path, const std::string& title) {
  const uint32_t samples = 3200;
  std::vector<uint8_t> info;
  auto put32 = [](std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  };
  auto put16 = [](std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x & 0xFF));
    v.push_back(static_cast<uint8_t>(x >> 8));
  };
  auto putTag = [](std::vector<uint8_t>& v, const char* id) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(id[i]));
  };
  std::vector<uint8_t> name(title.begin(), title.end());
  name.push_back(0);
  if (name.size() % 2) name.push_back(0);
  putTag(info, "INFO");
  putTag(info, "INAM");
  put32(info, static_cast<uint32_t>(title.size() + 1));
  info.insert(info.end(), name.begin(), name.end());
  std::vector<uint8_t> out;
  putTag(out, "RIFF");
  put32(out, static_cast<uint32_t>(4 + 8 + 16 + 8 + info.size() + 8 + samples * 2));
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, 16000);
  put32(out, 32000);
  put16(out, 2);   // block align
  put16(out, 16);  // bits
  putTag(out, "LIST");
  put32(out, static_cast<uint32_t>(info.size()));
  out.insert(out.end(), info.begin(), info.end());
  putTag(out, "data");
  put32(out, samples * 2);
  for (uint32_t i = 0; i < samples; ++i)
    put16(out, static_cast<uint16_t>(static_cast<int16_t>((i * 37) % 2000) - 1000));
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
  }
}

void LibraryToSongs(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  testsupport::TempDir dir;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "song%05d.wav", i);
    writeSong(dir.file(name), "歌曲 " + std::to_string(i));
  }
  media::MusicLibrary::setFolder(dir.path());
  size_t found = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto songs = media::MusicLibrary::items();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    found = songs.size();
    benchmark::DoNotOptimize(songs);
  }
  if (found != static_cast<size_t>(count)) state.SkipWithError("the library did not list every song");
  state.counters["songs"] = static_cast<double>(found);
  state.counters["ms_per_100_songs"] = seconds * 1e3 / static_cast<double>(state.iterations()) / count * 100.0;
  media::MusicLibrary::setFolder("");
}
BENCHMARK(LibraryToSongs)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
