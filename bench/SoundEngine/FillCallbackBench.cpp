// The file player's fill path per block: a 20 s take played through the
// player into the recording sink on the virtual clock, its one region over the
// whole file, a boost of 1.5 and each preset effect in the fill callback. The
// counters give the processor time per block (the player's 0.5 s read) and
// that time as a share of the block's playing time; "None" is the same road
// without an effect (file read, boost, queue and sink), the floor the effects
// add to. Goal: under 5 % of a block's playing time on one core.
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <string>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioPlayer.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioPlayerDelegate.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr size_t kSeconds = 20;
constexpr double kRate = 16000;

class Finishes : public QVMAudioPlayerDelegate {
 public:
  void audioPlayerDidFinishPlayingSuccessfully(QVMAudioPlayer&, bool) override { ++count; }
  int count = 0;
};

double processSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void FillPerBlock(benchmark::State& state, const char* preset) {
  testsupport::VirtualTime time;
  testsupport::TempDir dir;
  const std::string path = dir.file("take.caf");
  soundtest::writePcmCaf(path, soundtest::randomSamples(kSeconds * 16000, -12000, 12000, 7));
  double cpu = 0;
  double blocks = 0;
  double blockSeconds = 0;
  for (auto _ : state) {
    auto sink = std::make_shared<media::RecordingSink>(16000, 1);
    media::AudioHardware::shared().setOutputDevice(sink);
    fnd::ErrorRef error;
    auto player = QVMAudioPlayer::initWithContentsOfURLError(path, &error);
    if (!player) {
      state.SkipWithError("the take cannot be opened");
      return;
    }
    auto finishes = std::make_shared<Finishes>();
    player->setDelegate(finishes);
    player->setBoost(1.5f);
    player->setRegions(
        fnd::Value::array({fnd::Value::array({fnd::Value(0), fnd::Value(static_cast<int64_t>(kSeconds * 16000))})}));
    if (std::string(preset) != "None") {
      player->setAudioFilter(QVMAudioFilter::filterWithClassNameSettings(
          std::string("QVMAudio") + preset + "Filter", QVMAudioFilter::filterSettingsWithName(preset)));
    }
    const double before = processSeconds();
    if (!player->play() || !fnd::RunLoop::main().runUntil([&] { return finishes->count > 0; }, kSeconds * 2 + 10)) {
      state.SkipWithError("the take did not play to its end");
      return;
    }
    cpu += processSeconds() - before;
    blockSeconds = player->packetsPerRead() / kRate;
    blocks += static_cast<double>(kSeconds * 16000) / player->packetsPerRead();
    fnd::RunLoop::main().drain();
  }
  if (blocks > 0 && blockSeconds > 0) {
    state.counters["us_per_block"] = cpu / blocks * 1e6;
    state.counters["pct_of_block"] = cpu / blocks / blockSeconds * 100;
  }
}
BENCHMARK_CAPTURE(FillPerBlock, None, "None")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FillPerBlock, Cat, "Cat")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FillPerBlock, Decelerate, "Decelerate")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FillPerBlock, Echo, "Echo")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FillPerBlock, Robot, "Robot")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FillPerBlock, Stage, "Stage")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
