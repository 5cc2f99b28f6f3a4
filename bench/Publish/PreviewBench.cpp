// The publish preview of a 60-s recording through an effect: the preview
// player plays the take (one region over all of it) with the Helium effect
// into the recording sink on the virtual clock, as the publish home's preview
// button does. The counter is the real-time factor, the take's length over
// the processor time the whole process spent playing it (goal: well above 1;
// the effect runs in the file player's fill callback).
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <string>

#include "Class/Controllers/Publish/QVPublishPlayer.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr double kTakeSeconds = 60;

double processSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void PreviewSixtySeconds(benchmark::State& state, const char* effect) {
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::TempDir dir;
  const std::string path = dir.file("take.caf");
  soundtest::writePcmCaf(path, soundtest::tone(440, kTakeSeconds, 8000));
  double cpu = 0;
  int runs = 0;
  for (auto _ : state) {
    media::AudioHardware::shared().setOutputDevice(std::make_shared<media::RecordingSink>(16000, 1));
    auto player = QVPublishPlayer::initWithAudioRegionsMaxVolumeBackgroundMusicVolume(
        fnd::Value::array({fnd::Value::array({0, static_cast<int64_t>(kTakeSeconds * 16000)})}), 0, 0.5f);
    auto item = QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(path);
    if (std::string(effect) != "Original") item->setBtnText(std::string(effect));
    player->setFilterItem(item);
    const double before = processSeconds();
    auto& loop = fnd::RunLoop::main();
    if (!player->playWithFilterItem(item) || !loop.runUntil([&] { return player->isPlaying(); }, 5) ||
        !loop.runUntil([&] { return !player->isPlaying(); }, kTakeSeconds * 3)) {
      state.SkipWithError("the preview did not play to its end");
      return;
    }
    cpu += processSeconds() - before;
    ++runs;
    player->stop();
    loop.drain();
  }
  if (runs > 0 && cpu > 0) state.counters["realtime_factor"] = kTakeSeconds * runs / cpu;
}
BENCHMARK_CAPTURE(PreviewSixtySeconds, Original, "Original")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(PreviewSixtySeconds, Helium, "Helium")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(PreviewSixtySeconds, Robot, "Robot")->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
