// The full-screen player against the loopback API, in the main thread's
// processor time: switching to the next post of a 20-post playlist (switch_ms:
// the pager moved, the panel and top bar refilled, the post's details asked
// for, the player told to play the new post; the replies are let in before the
// next switch and not counted), and one tick of the progress timer while the
// panel shows (tick_us: the slider and the played time updated from the
// player's position).
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVFeedDetailPlayerViewController.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/NavigationController.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/LoopbackApi.h"
#include "tests/support/client/ScreenHost.h"

namespace {

// Processor time of the calling thread in seconds, so sleeping and other threads' work add
// nothing. Only the difference of two readings on the same thread means anything; 1 s and
// 500,000,000 ns read as 1.5.
double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class HostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(HostScreen, QVRXBaseViewController)
};

constexpr int kPosts = 20;

// Members are destroyed in reverse order, so the screen and posts are released before the host and
// the API they were set up with.
struct PlayerFixture {
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost host;
  std::vector<std::shared_ptr<QVPostItem>> posts;
  std::shared_ptr<QVFeedDetailPlayerViewController> screen;

  PlayerFixture() {
    WSQVUserSettings::getInstance()->setPlayerPlaylistIntroShown(true);
    WSQVUserSettings::getInstance()->setDetailPlaylistIntroShown(true);
    api.fallback(R"({"meta":{"status":200,"msg":"OK"},"response":{}})");
    // Static, so the file is read once per process and later fixtures reuse the text.
    static const std::string voice = testsupport::sourceFileText("tests/fixtures/media/speech.mp3");
    for (int i = 0; i < kPosts; ++i) {
      const std::string id = "p" + std::to_string(i);
      // Each post has its own picture address and colour. The step changes only the red byte: post
      // 19 gets 0x203040 + 0xBE0000 = 0xDE3040, with no carry out of 24 bits.
      api.routes.add("GET", "/photo/" + id + ".png",
                     {200,
                      testsupport::pixels::solidPng(0x203040 + 0x0A0000 * static_cast<uint32_t>(i), 320),
                      {{"Content-Type", "image/png"}}});
      api.routes.add("GET", "/a/" + id + ".mp3", {200, voice, {{"Content-Type", "audio/mpeg"}}});
      // Authors repeat every five posts (0, 5, 10 and 15 share a0), so neighbouring posts always
      // differ in author.
      posts.push_back(QVRawItem::createWithDict<QVPostItem>(fnd::parseJson(
          R"({"id":")" + id + R"(","captionEx":"晚风 )" + id + R"(","author":{"id":"a)" + std::to_string(i % 5) +
          R"(","name":"作者)" + std::to_string(i % 5) + R"("},"imageLarge":"http://)" + api.host() + "/photo/" + id +
          R"(.png","audio":{"url":"http://)" + api.host() + "/a/" + id +
          R"(.mp3","length":30},"likesCount":12,"commentsCount":3})")));
    }
    host.open<HostScreen>();
    QVPresetHandler::getInstance()->presetDetailPlayerFromViewController(host.navigationController(), nullptr, 2, 0,
                                                                         posts[0], posts, nullptr, false);
    host.settle();
    // The condition is never true, so this waits out its whole limit before the presented
    // controller is looked up.
    host.waitFor([] { return false; }, 0.5);
    // A missing or differently typed controller at either cast leaves screen null, which both
    // benchmarks test before using it.
    auto nav =
        std::dynamic_pointer_cast<ui::NavigationController>(host.navigationController()->presentedViewController());
    screen = nav ? std::dynamic_pointer_cast<QVFeedDetailPlayerViewController>(nav->topViewController()) : nullptr;
  }
  // Runs before any member is destroyed, while the API and host still exist. The player is a
  // process-wide instance, so its state would otherwise reach the next fixture.
  ~PlayerFixture() { QVTFeedPlayer::getInstance()->resetForTesting(); }
};

void PlayerSwitchToNextPost(benchmark::State& state) {
  PlayerFixture f;
  if (!f.screen) {
    state.SkipWithError("the player did not open");
    return;
  }
  double spent = 0;
  int n = 0;
  for (auto _ : state) {
    // The fixture opened posts[0], so the first switch goes to posts[1]; at n = 19 the index wraps
    // to 0.
    const auto& next = f.posts[static_cast<size_t>((n + 1) % kPosts)];
    const double t = threadSeconds();
    f.screen->changeToNextPost(next);
    // The library's own time column also covers the wait below, so switch_ms is the figure to
    // read.
    spent += threadSeconds() - t;
    ++n;
    f.host.waitFor([] { return false; }, 0.2);
  }
  state.counters["switch_ms"] = spent / n * 1e3;
}
// Sixty switches go round the 20 posts three times, so later rounds return to posts already shown.
BENCHMARK(PlayerSwitchToNextPost)->Unit(benchmark::kMillisecond)->Iterations(60);

void PlayerProgressTick(benchmark::State& state) {
  PlayerFixture f;
  auto player = QVTFeedPlayer::getInstance();
  // The loop below uses the timer without a null check, so it must exist first. A null screen ends
  // the test before any waiting.
  if (!f.screen || !f.host.waitFor([&] { return player->progressTimer() != nullptr; }, 10)) {
    state.SkipWithError("the post did not start playing");
    return;
  }
  double spent = 0;
  int n = 0;
  for (auto _ : state) {
    const double t = threadSeconds();
    // Fired directly, without running the loop in between, so ticks don't wait for the timer's
    // interval.
    player->progressTimer()->fire();
    spent += threadSeconds() - t;
    ++n;
  }
  state.counters["tick_us"] = spent / n * 1e6;
}
BENCHMARK(PlayerProgressTick)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
