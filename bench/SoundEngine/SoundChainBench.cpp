// The publish sound path on 60 s of speech (espeak-ng, resampled to 16 kHz mono
// by ffmpeg; a synthetic voiced signal when they are missing):
//   - WholeChain: the conversion chain as the app runs it (auto-boost, the
//     "Cat" effect on SoundTouch, AAC), its stages one after another, each on
//     its thread while the caller waits: one core at a time. Counter
//     x_realtime = seconds of audio per second (goal: at least 50).
//   - SoundTouchStage: the "Cat" filter converter alone, file to file, beside
//   - Soundstretch: the soundstretch program on the same input as WAV with the
//     same effect and settings (pitch +6, rate +0.0015 %, quick seek, speech
//     sequence); goal: our stage within 1.2 x its time.
//   - BoostStage, AacStage: the chain's other two stages alone, to show where
//     the whole chain's time goes.
//   - FilterBlock/<preset>: one 10240-sample block through each effect, against
//     the 0.64 s of audio it holds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioConverterCenter.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioConverterJob.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioFilterConverter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AACFileConverter.h"
#include "Platform/Media/AudioFile.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioAutoBoostConverter.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioAnalyzer.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioBoostFilter.h"

namespace {

// Times the publish sound path stage by stage on one shared take. The take is made on first use,
// before the timed loop, and stays on disk as a CAF and a WAV with the same samples; the file
// benchmarks read one of them and write their results under fixed names in the same directory, so
// each pass overwrites the last. The block benchmark touches no file and filters a sine held in
// memory. Speeds are comparable because x_realtime is in each case the audio seconds processed
// divided by the time taken.
constexpr double kBenchSeconds = 60;

struct SpeechFixture {
  std::string dir;
  std::string caf;
  std::string wav;
};

// Sums three sines under an envelope that swells from 0 to 1 three times a second, giving 60 x
// 16000 = 960000 samples. The voice can reach at most 1 + 0.5 + 0.3 = 1.8, so a sample stays
// within 3000 x 1.8 = 5400 and the cast to 16 bits cannot overflow.
std::vector<int16_t> syntheticSpeech() {
  std::vector<int16_t> s(static_cast<size_t>(kBenchSeconds * 16000));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / 16000;
    const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * t);
    const double voice =
        std::sin(2 * M_PI * 140 * t) + 0.5 * std::sin(2 * M_PI * 280 * t) + 0.3 * std::sin(2 * M_PI * 700 * t);
    s[i] = static_cast<int16_t>(3000 * envelope * voice);
  }
  return s;
}

// Returns an empty vector when either program fails or the raw file holds no sample, which tells
// speech() to use the synthetic signal. The text goes into a double-quoted shell argument, so it
// must stay free of quotes, dollar signs and backticks.
std::vector<int16_t> spokenSpeech(const std::string& dir) {
  const std::string text =
      "Posts are photos that carry sound. A voice is recorded, given an effect, boosted and converted before "
      "it is uploaded. ";
  std::string all;
  for (int i = 0; i < 12; ++i) all += text;
  const std::string cmd = "espeak-ng -s 150 -w " + dir + "/s.wav \"" + all +
                          "\" >/dev/null 2>&1 && ffmpeg -v error -y -i " + dir + "/s.wav -ar 16000 -ac 1 -f s16le " +
                          dir + "/s.raw >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  std::ifstream f(dir + "/s.raw", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<int16_t> s(bytes.size() / 2);
  // The bytes are s16le and are copied unchanged, which relies on a little-endian host.
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  // Repeat or cut to exactly 60 s.
  if (s.empty()) return s;
  std::vector<int16_t> out(static_cast<size_t>(kBenchSeconds * 16000));
  // The modulo starts the take again when it is too short: 640000 samples (40 s) would be followed
  // by their own first 320000. It needs the empty check above, or it would divide by zero.
  for (size_t i = 0; i < out.size(); ++i) out[i] = s[i % s.size()];
  return out;
}

// Writes a 44-byte PCM header, mono at 16 kHz and 16 bits, followed by the samples as they lie in
// memory. The header is put together low byte first on any host, but the samples take the host's
// own byte order.
void writeWavFile(const std::string& path, const std::vector<int16_t>& s) {
  auto le = [](std::string& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  std::string h = "RIFF";
  // The RIFF size leaves out the first 8 bytes of the file, hence 36 header bytes plus the data:
  // 960000 samples give 1920036.
  le(h, 36 + static_cast<uint32_t>(s.size() * 2), 4);
  h += "WAVEfmt ";
  le(h, 16, 4);
  le(h, 1, 2);
  le(h, 1, 2);
  le(h, 16000, 4);
  // Bytes per second: 16000 samples of 2 bytes.
  le(h, 32000, 4);
  le(h, 2, 2);
  le(h, 16, 2);
  h += "data";
  le(h, static_cast<uint32_t>(s.size() * 2), 4);
  std::ofstream f(path, std::ios::binary);
  f.write(h.data(), static_cast<std::streamsize>(h.size()));
  f.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
}

// The static local makes the files once per process, so the benchmarks share one input. The
// directory has to exist before spokenSpeech runs, since that writes its intermediate files there.
const SpeechFixture& speech() {
  static const SpeechFixture fixture = [] {
    SpeechFixture f;
    // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters in
    // place.
    char pattern[] = "/tmp/ruxi-sound-bench-XXXXXX";
    f.dir = mkdtemp(pattern);
    std::vector<int16_t> s = spokenSpeech(f.dir);
    if (s.empty()) s = syntheticSpeech();
    f.caf = f.dir + "/R.caf";
    f.wav = f.dir + "/R.wav";
    std::unique_ptr<media::AudioFile> file;
    media::AudioFile::create(f.caf, media::kFileTypeCAF, media::StreamDescription::pcm16(16000, 1), true, &file);
    uint32_t n = static_cast<uint32_t>(s.size());
    file->writePackets(n * 2, nullptr, 0, &n, s.data());
    file->close();
    writeWavFile(f.wav, s);
    return f;
  }();
  return fixture;
}

// Stands in for the publish session that the chain reports to. It keeps the path it is given and
// raises a flag on uploadAudio, which is what WholeChain waits for; nothing is uploaded.
class BenchJob : public QVAudioConverterJob {
 public:
  void giveupLastAudioTask() override {}
  fnd::Value audioRegionListAsArray() const override { return {}; }
  float bgMusicVolume() const override { return 0.6f; }
  void setAudioFilePath(const std::string& path) override { audioPath = path; }
  void uploadAudio() override { uploaded = true; }
  std::string audioPath;
  bool uploaded = false;
};

std::shared_ptr<QVAudioFilterItem> catChoice() {
  return std::make_shared<QVAudioFilterItem>(std::string("Cat"), std::nullopt, 0, std::nullopt,
                                             kQVAudioFilterTypePreset);
}

void WholeChain(benchmark::State& state) {
  const SpeechFixture& f = speech();
  for (auto _ : state) {
    // A new job for each pass, so that the uploaded flag starts out false and the wait cannot end
    // on the previous pass's result.
    auto job = std::make_shared<BenchJob>();
    QVAudioConverterCenter::convertWithFilterItemSrcFilePathAutoBoostPublishSession(catChoice(), f.caf, true, job);
    if (!fnd::RunLoop::main().runUntil([&] { return job->uploaded; }, 600)) state.SkipWithError("chain timed out");
    // The suffixes show that both the boosted and the filtered file went into the result; a
    // different path counts as a fallback, whose time would not be that of the whole chain.
    if (job->audioPath != f.dir + "/R_boosted_filtered.aac") state.SkipWithError("chain fell back");
  }
  // kIsRate divides the total by the elapsed time: 5 passes in 6 s give 60 x 5 / 6 = 50.
  state.counters["x_realtime"] =
      benchmark::Counter(kBenchSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time is needed because the stages run on other threads, whose work the calling thread's CPU
// time would miss.
BENCHMARK(WholeChain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Reads the unboosted take, the same samples that soundstretch gets as WAV, and calls run()
// directly on this thread.
void SoundTouchStage(benchmark::State& state) {
  const SpeechFixture& f = speech();
  for (auto _ : state) {
    auto converter =
        QVMAudioFilterConverter::initWithFilterItem(*catChoice(), 0, f.caf, f.dir + "/stage.caf", nullptr, nullptr);
    if (converter->run() != QVMAudioFilterConverter::Result::Success) state.SkipWithError("stage failed");
  }
  state.counters["x_realtime"] =
      benchmark::Counter(kBenchSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SoundTouchStage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BoostStage(benchmark::State& state) {
  const SpeechFixture& f = speech();
  for (auto _ : state) {
    // The peak is measured inside the timed loop because the boost factor depends on it, so this
    // stage's time covers the analysis as well as the filtering.
    const float peak = QVMAudioAnalyzer::getMaxValue(f.caf);
    auto boost = std::make_shared<QVMAudioBoostFilter>(
        fnd::Value::dict({{"multiple", QVMAudioAutoBoostConverter::multipleForPeak(peak)}}));
    QVMAudioFilterConverter converter(boost, f.caf, f.dir + "/boosted.caf", nullptr, nullptr);
    if (converter.run() != QVMAudioFilterConverter::Result::Success) state.SkipWithError("boost failed");
  }
  // Drained after the loop, so that work left on the main run loop is not timed here.
  fnd::RunLoop::main().drain();
  state.counters["x_realtime"] =
      benchmark::Counter(kBenchSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BoostStage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void AacStage(benchmark::State& state) {
  const SpeechFixture& f = speech();
  for (auto _ : state) {
    if (media::AACFileConverter::convert(f.caf, f.dir + "/R.aac", 0) != media::kNoErr)
      state.SkipWithError("aac failed");
  }
  state.counters["x_realtime"] =
      benchmark::Counter(kBenchSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(AacStage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The time includes starting a shell and the program, and reading and writing its WAV files. The
// child's CPU time is not this thread's, so this one also needs real time.
void Soundstretch(benchmark::State& state) {
  const SpeechFixture& f = speech();
  const std::string cmd =
      "soundstretch " + f.wav + " " + f.dir + "/stretch.wav -pitch=6 -rate=0.0015 -quick -speech >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("soundstretch is not installed");
      // SkipWithError only records the error; the break is what leaves the loop.
      break;
    }
  }
  state.counters["x_realtime"] =
      benchmark::Counter(kBenchSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Soundstretch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The class name is built from the preset, so "Cat" gives "QVMAudioCatFilter". One filter object
// serves all passes, so whatever state it keeps carries over from block to block.
void FilterBlock(benchmark::State& state, const char* preset) {
  auto filter = QVMAudioFilter::filterWithClassNameSettings(std::string("QVMAudio") + preset + "Filter",
                                                            QVMAudioFilter::filterSettingsWithName(preset));
  std::vector<int16_t> block(10240);
  const std::vector<int16_t> source = [] {
    std::vector<int16_t> s(10240);
    // At 0.05 radians a sample this is a tone of about 127 Hz at 16 kHz, with a peak of 8000.
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(0.05 * static_cast<double>(i)));
    return s;
  }();
  for (auto _ : state) {
    // The filter gets a writable buffer, so the block is refilled on each pass to keep the input
    // the same. The copy is part of the measured time.
    block = source;
    benchmark::DoNotOptimize(filter->doFilterSampleNumber(block.data(), 10240));
  }
  // 10240 samples / 16000 = 0.64 s of audio per pass. Without UseRealTime the rate is taken over
  // CPU time.
  state.counters["x_realtime"] =
      benchmark::Counter(0.64 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(FilterBlock, Cat, "Cat")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FilterBlock, Decelerate, "Decelerate")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FilterBlock, Echo, "Echo")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FilterBlock, Robot, "Robot")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FilterBlock, Stage, "Stage")->Unit(benchmark::kMicrosecond);

}  // namespace
