// AAC encoding of 60 s of 16 kHz mono voice-like sound: our converter (CAF in,
// AAC in CAF out, packet table and cookie) beside the ffmpeg tool encoding the
// same samples with the same encoder and bit rate, and the bare encoder. The
// "rtf" counter is the real-time factor: seconds of audio per second of work.
// Goal: ours within 1.2x of the tool. The tool's time includes its start-up;
// `ffmpeg -benchmark` on the same command tells its encoding time alone (utime).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Platform/Media/AACEncoder.h"
#include "Platform/Media/AACFileConverter.h"
#include "Platform/Media/AudioFile.h"

namespace {

constexpr double kBenchSeconds = 60;
constexpr double kBenchRate = 16000;

std::vector<int16_t> benchVoice() {
  std::mt19937 rng(1);
  std::normal_distribution<double> noise(0, 300);
  size_t frames = size_t(kBenchSeconds * kBenchRate);
  std::vector<int16_t> v(frames);
  double phase = 0;
  for (size_t i = 0; i < frames; ++i) {
    double t = double(i) / kBenchRate;
    phase += 2 * M_PI * (140 + 40 * std::sin(2 * M_PI * 0.7 * t)) / kBenchRate;
    double x = 0;
    for (int h = 1; h <= 6; ++h) x += std::sin(h * phase) / h;
    double s = 7000 * (0.5 + 0.5 * std::sin(2 * M_PI * 3.1 * t)) * x + noise(rng);
    v[i] = int16_t(std::lround(std::fmax(-32768, std::fmin(32767, s))));
  }
  return v;
}

struct BenchFiles {
  std::string dir, raw, caf, out, cliOut;
  std::vector<int16_t> samples;
  BenchFiles() {
    char tmpl[] = "/tmp/ruxi-bench-aac-XXXXXX";
    dir = mkdtemp(tmpl);
    raw = dir + "/voice.raw";
    caf = dir + "/voice.caf";
    out = dir + "/voice.aac.caf";
    cliOut = dir + "/voice.m4a";
    samples = benchVoice();
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
    std::unique_ptr<media::AudioFile> f;
    media::AudioFile::create(caf, media::kFileTypeCAF, media::StreamDescription::pcm16(kBenchRate, 1), true, &f);
    uint32_t n = uint32_t(samples.size());
    f->writePackets(n * 2, nullptr, 0, &n, samples.data());
    f->close();
  }
  ~BenchFiles() { std::system(("rm -rf '" + dir + "'").c_str()); }
};

BenchFiles& benchFiles() {
  static BenchFiles files;
  return files;
}

void BM_AacConvertOurs(benchmark::State& state) {
  auto& f = benchFiles();
  for (auto _ : state) {
    if (media::AACFileConverter::convert(f.caf, f.out, 32000) != media::kNoErr) state.SkipWithError("convert failed");
  }
  state.counters["rtf"] = benchmark::Counter(kBenchSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AacEncodeFfmpegTool(benchmark::State& state) {
  auto& f = benchFiles();
  const std::string cmd =
      "ffmpeg -nostdin -v error -y -f s16le -ar 16000 -ac 1 -i '" + f.raw + "' -c:a aac -b:a 32k '" + f.cliOut + "'";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("ffmpeg failed");
  }
  state.counters["rtf"] = benchmark::Counter(kBenchSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AacEncoderOnly(benchmark::State& state) {
  auto& f = benchFiles();
  for (auto _ : state) {
    std::unique_ptr<media::AACEncoder> enc;
    media::AACEncoder::make(kBenchRate, 1, 32000, &enc);
    std::vector<uint8_t> data;
    std::vector<media::PacketDescription> packets;
    enc->encode(f.samples.data(), f.samples.size(), data, packets);
    enc->finish(data, packets);
    benchmark::DoNotOptimize(data.data());
  }
  state.counters["rtf"] = benchmark::Counter(kBenchSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_AacConvertOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AacEncodeFfmpegTool)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AacEncoderOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
