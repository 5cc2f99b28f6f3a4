// Figures of the whole client, headless on the real clock, against the local
// service on loopback (a demo of 12 people and 1,100 posts; the first demo
// account signed in and following everyone):
//   - ScrollFollowedTimeline: the followed timeline dragged at a steady 30
//     points a frame (1,800 points a second at 60 frames a second) from its top
//     through 1,000 posts, its pages loading as the list nears its end. Each
//     frame is what the window host does: due work, the layout pass, the frame
//     buffer brought up to date at scale 2. Counters: frame time p50, p99 and
//     max against the 16.7 ms budget, the share of frames over it, resident
//     memory after 100, 500 and 1,000 posts. Floors: a frame with nothing
//     changed, and the whole screen drawn afresh (a screenshot's draw);
//   - PlayFifty: 50 of those posts played one after another from the same
//     list (each until its sound plays), resident memory before and after;
//   - PublishSixtySeconds: a 60-s take through the Helium effect with a
//     640 x 640 photo, from the send screen's publish to the post at the top
//     of the followed timeline with the service's id (the conversion, both
//     uploads and the post on loopback). Counters: to the service's answer,
//     to the timeline's first card.
// The waits for a page are not frames: a frame is timed only when the drag
// moves the list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/JXPublishShareViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishSessionStarter.h"
#include "Class/Controllers/Publish/QVPublishShareView.h"
#include "Class/Controllers/Publish/QVPublishTitleTextView.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-Common/Statistics/QVDataMonitor.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/FloatingPoint.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/DevServer/DevServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using FigClock = std::chrono::steady_clock;

constexpr double kBudget = 1.0 / 60;
constexpr double kScale = 2;
constexpr double kDragPerFrame = 30;
constexpr int kPostsToScroll = 1000;
constexpr double kFigTakeSeconds = 60;

devservertest::DevServerProcess& figuresServer() {
  static devservertest::DevServerProcess server(12, 1100, 75);
  return server;
}

// The main thread's own processor time: a frame slow on the wall clock but
// not here was another program's turn on the core, not the client's work.
double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double secondsSince(FigClock::time_point start) {
  return std::chrono::duration<double>(FigClock::now() - start).count();
}

// Resident memory in MB (/proc/self/status "VmRSS").
double residentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return -1;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t i = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
  return values[i];
}

// The launched client, signed in, on the followed timeline; one per process
// (the three figures share it, in the order they are defined).
class FiguresClient {
 public:
  static FiguresClient& shared() {
    static FiguresClient client;
    return client;
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  bool runUntil(const std::function<bool()>& pred, double seconds) {
    const auto start = FigClock::now();
    auto& loop = fnd::RunLoop::main();
    while (!pred()) {
      if (secondsSince(start) > seconds) return false;
      loop.runOnce(fnd::kDefaultRunLoopMode, 0.01);
      ui::View::layoutPendingViews();
      frame_.update(*delegate_->window(), kScale);
    }
    return true;
  }
  // One frame as the window host makes it: due work, layout, the frame.
  void frame() {
    fnd::RunLoop::main().runOnce(fnd::kDefaultRunLoopMode, 0);
    ui::View::layoutPendingViews();
    frame_.update(*delegate_->window(), kScale);
  }

  std::shared_ptr<QVMainTabViewController> tabs() const { return delegate_->mainTabViewController(); }
  std::shared_ptr<QVTimelineScrollViewController> home() const {
    return std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs()->viewControllerForIndex(0));
  }
  std::shared_ptr<QVTimelinePostViewController> followed() const {
    return std::dynamic_pointer_cast<QVTimelinePostViewController>(
        home()->viewControllerForIndex(JXPublishIndexViewController::kFollowedTimelinePage));
  }
  const std::shared_ptr<AppDelegate>& delegate() const { return delegate_; }
  const ui::FrameBuffer& frameBuffer() const { return frame_; }
  ui::Window& window() const { return *delegate_->window(); }

 private:
  FiguresClient() {
    fnd::restoreFloatingPointDefaults();
    auto& server = figuresServer();
    if (!server.ok()) {
      error_ = "the local service did not start";
      return;
    }
    const auto me = server.query("SELECT id FROM users WHERE mobile='13800000001'");
    if (me.empty() || !server.execute("INSERT OR IGNORE INTO follows(follower, followee, create_time) SELECT " +
                                      me.front() + ", id, 0 FROM users WHERE id<>" + me.front())) {
      error_ = "the demo account could not follow everyone";
      return;
    }
    fnd::AppHome::setRoot(home_.path());
    setWSURLStringHost("127.0.0.1:" + std::to_string(server.httpPort()));
    setWSURLStringScheme("http");
    FWStat::getInstance();
    QVDataMonitor::getInstance();
    media::AudioHardware::shared().setOutputDevice(std::make_shared<media::RecordingSink>(44100, 2, false));
    // No channel prompt when publishing.
    WSQVUserSettings::getInstance()->setPublishAddTag(2);
    delegate_ = AppDelegate::sharedAppDelegate();
    delegate_->setStartScreenMaker(nullptr);
    ui::Application::shared().setDelegate(delegate_);
    ui::Application::shared().finishLaunching();
    // No rating prompt in the way: the first launch's version step clears
    // the prompt's reference date (due at once), so the date is set after it.
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    if (!runUntil([&] { return tabs() && home(); }, 30)) {
      error_ = "the main tabs did not come";
      return;
    }
    QVLoginManager::getInstance()->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock("13800000001", "ruxi2026",
                                                                                         false, [] {});
    if (!runUntil([&] { return QVLoginManager::getInstance()->isLoggedIn(); }, 60)) {
      error_ = "the demo account could not sign in";
      return;
    }
    home()->switchToTypeAnimated(JXPublishIndexViewController::kFollowedTimelinePage, false);
    if (!runUntil([&] { return followed() && followed()->currentPostCount() >= 10; }, 60)) {
      error_ = "the followed timeline did not fill";
      return;
    }
    runUntil([] { return false; }, 2);
    // The figures are of the list itself: no alert dimming it (every frame
    // would blend the whole screen).
    if (!ui::AlertView::visibleAlerts().empty()) {
      error_ = "an alert covers the list: " + ui::AlertView::visibleAlerts().front()->title();
      return;
    }
    ok_ = true;
  }

  testsupport::TempDir home_;
  std::shared_ptr<AppDelegate> delegate_;
  ui::FrameBuffer frame_;
  bool ok_ = false;
  std::string error_;
};

// The posts (cards) of the followed list, in list order.
std::vector<std::shared_ptr<QVPostItem>> followedPosts(const QVTimelinePostViewController& list) {
  std::vector<std::shared_ptr<QVPostItem>> posts;
  for (uint64_t row = 0; row < list.rows().cellItemsCount(); ++row)
    if (auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(list.rows().cellItemForRow(row));
        card && card->postItem())
      posts.push_back(card->postItem());
  return posts;
}

void ScrollFollowedTimeline(benchmark::State& state) {
  auto& client = FiguresClient::shared();
  if (!client.ok()) {
    state.SkipWithError(client.error().c_str());
    return;
  }
  auto list = client.followed();
  auto table = list->tableView();
  std::vector<double> frames, frameCpu;
  double rss100 = -1, rss500 = -1, rss1000 = -1;
  const double rssStart = residentMb();
  double idleFrame = 0, fullDraw = 0;
  // Frames over the budget: a page became rows in them, a row came into view, neither.
  double slowWithPage = 0, slowWithNewRow = 0, slowOther = 0;
  // Pixels repainted, in all frames and in the slow ones.
  double damage = 0, slowDamage = 0;
  for (auto _ : state) {
    // Floors: a frame with nothing changed, the whole screen drawn afresh.
    {
      const auto t = FigClock::now();
      for (int i = 0; i < 100; ++i) client.frame();
      idleFrame = secondsSince(t) / 100;
      const auto u = FigClock::now();
      for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(ui::FrameBuffer::renderFull(client.window(), kScale));
      fullDraw = secondsSince(u) / 10;
    }
    double y = table->minimumContentOffset().y;
    uint64_t row = 0;  // the first row not yet above the top
    long passed = 0;   // posts scrolled above the top
    while (passed < kPostsToScroll) {
      const double maxY = table->maximumContentOffset().y;
      if (y + kDragPerFrame > maxY) {
        // At the end: the next page, untimed.
        const auto count = list->rows().cellItemsCount();
        if (!client.runUntil(
                [&] {
                  return list->rows().cellItemsCount() > count && table->maximumContentOffset().y > y + kDragPerFrame;
                },
                60)) {
          break;
        }
        continue;
      }
      y += kDragPerFrame;
      const auto rowsBefore = list->rows().cellItemsCount();
      const auto cellsBefore = table->visibleCells().size();
      const auto lastBefore =
          table->indexPathsForVisibleRows().empty() ? -1 : table->indexPathsForVisibleRows().back().row;
      const auto t = FigClock::now();
      const double cpu0 = threadSeconds();
      table->setContentOffset({0, y});
      client.frame();
      const double took = secondsSince(t);
      frames.push_back(took);
      frameCpu.push_back(threadSeconds() - cpu0);
      damage += static_cast<double>(client.frameBuffer().lastDamagedPixels());
      if (took > kBudget) {
        const auto last = table->indexPathsForVisibleRows().empty() ? -1 : table->indexPathsForVisibleRows().back().row;
        if (list->rows().cellItemsCount() != rowsBefore)
          ++slowWithPage;
        else if (last != lastBefore || table->visibleCells().size() != cellsBefore)
          ++slowWithNewRow;
        else
          ++slowOther;
        slowDamage += static_cast<double>(client.frameBuffer().lastDamagedPixels());
      }
      while (row < list->rows().cellItemsCount()) {
        const ui::Rect r = table->rectForRowAtIndexPath(ui::IndexPath::forRow(static_cast<long>(row), 0));
        if (r.y() + r.height() > y) break;
        if (std::dynamic_pointer_cast<QVPostFeedCellItem>(list->rows().cellItemForRow(row))) ++passed;
        ++row;
      }
      if (passed >= 100 && rss100 < 0) rss100 = residentMb();
      if (passed >= 500 && rss500 < 0) rss500 = residentMb();
    }
    rss1000 = residentMb();
    if (passed < kPostsToScroll) {
      state.SkipWithError(("the list ended after " + std::to_string(passed) + " posts").c_str());
      return;
    }
  }
  const double over =
      static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double f) { return f > kBudget; }));
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["p50_ms"] = percentile(frames, 0.5) * 1e3;
  state.counters["p99_ms"] = percentile(frames, 0.99) * 1e3;
  state.counters["max_ms"] = percentile(frames, 1.0) * 1e3;
  state.counters["cpu_p99_ms"] = percentile(frameCpu, 0.99) * 1e3;
  state.counters["cpu_max_ms"] = percentile(frameCpu, 1.0) * 1e3;
  state.counters["cpu_over_budget"] =
      static_cast<double>(std::count_if(frameCpu.begin(), frameCpu.end(), [](double f) { return f > kBudget; }));
  state.counters["over_budget_pct"] = frames.empty() ? 0 : 100 * over / static_cast<double>(frames.size());
  state.counters["slow_page"] = slowWithPage;
  state.counters["slow_new_row"] = slowWithNewRow;
  state.counters["slow_other"] = slowOther;
  state.counters["kpx_per_frame"] = frames.empty() ? 0 : damage / static_cast<double>(frames.size()) / 1e3;
  const double slow = slowWithPage + slowWithNewRow + slowOther;
  state.counters["kpx_per_slow_frame"] = slow > 0 ? slowDamage / slow / 1e3 : 0;
  state.counters["idle_frame_ms"] = idleFrame * 1e3;
  state.counters["full_draw_ms"] = fullDraw * 1e3;
  state.counters["rss_start_mb"] = rssStart;
  state.counters["rss_100_mb"] = rss100;
  state.counters["rss_500_mb"] = rss500;
  state.counters["rss_1000_mb"] = rss1000;
}
BENCHMARK(ScrollFollowedTimeline)->Unit(benchmark::kSecond)->Iterations(1);

void PlayFifty(benchmark::State& state) {
  auto& client = FiguresClient::shared();
  if (!client.ok()) {
    state.SkipWithError(client.error().c_str());
    return;
  }
  auto list = client.followed();
  // Pages enough for 50 (after the scroll above, there are).
  auto table = list->tableView();
  for (int pages = 0; pages < 10 && followedPosts(*list).size() < 60; ++pages) {
    const auto count = list->rows().cellItemsCount();
    table->setContentOffset(table->maximumContentOffset());
    client.runUntil([&] { return list->rows().cellItemsCount() > count; }, 60);
  }
  table->setContentOffset(table->minimumContentOffset());
  // The cards with sound, as the player takes them (a card's play button hands it the card).
  std::vector<std::shared_ptr<QVPostFeedCellItem>> cards;
  for (uint64_t row = 0; row < list->rows().cellItemsCount() && cards.size() < 50; ++row)
    if (auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(list->rows().cellItemForRow(row));
        card && card->postItem() && card->postItem()->audioItem())
      cards.push_back(card);
  if (cards.size() < 50) {
    state.SkipWithError("fewer than 50 posts with sound");
    return;
  }
  auto player = QVTFeedPlayer::getInstance();
  const double before = residentMb();
  double toSound = 0, rss10 = -1, rss25 = -1;
  for (auto _ : state) {
    for (size_t i = 0; i < 50; ++i) {
      const auto t = FigClock::now();
      player->playButtonPressedWithObject(cards[i]->playingObject());
      if (!client.runUntil([&] { return player->isPlayingWithUrl(cards[i]->postItem()->audioItem()->url()); }, 60)) {
        state.SkipWithError(("post " + std::to_string(i) + " did not play").c_str());
        return;
      }
      toSound += secondsSince(t);
      client.runUntil([] { return false; }, 0.5);
      if (i + 1 == 10) rss10 = residentMb();
      if (i + 1 == 25) rss25 = residentMb();
    }
    player->stop();
    client.runUntil([] { return false; }, 1);
  }
  state.counters["rss_before_mb"] = before;
  state.counters["rss_10_mb"] = rss10;
  state.counters["rss_25_mb"] = rss25;
  state.counters["rss_after_mb"] = residentMb();
  state.counters["ms_to_playing"] = toSound / 50 * 1e3;
}
BENCHMARK(PlayFifty)->Unit(benchmark::kSecond)->Iterations(1);

std::shared_ptr<JXNavigationController> figuresPublishFlow() {
  auto home = JXPublishManager::getInstance()->publishIndexViewController();
  auto nav = home ? std::dynamic_pointer_cast<JXNavigationController>(home->navigationController()) : nullptr;
  return nav && nav->presentingViewController() ? nav : nullptr;
}

void PublishSixtySeconds(benchmark::State& state) {
  auto& client = FiguresClient::shared();
  if (!client.ok()) {
    state.SkipWithError(client.error().c_str());
    return;
  }
  testsupport::TempDir dir;
  const std::string take = dir.file("take.caf");
  soundtest::writePcmCaf(take, soundtest::tone(440, kFigTakeSeconds));
  std::vector<uint32_t> pixels(640 * 640);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (i % 640 * 200 / 640 + 40) << 16 | 0x20C8u;
  const auto photo = ui::Image::fromPixels(640, 640, pixels);
  const auto jpeg = photo->jpegData(0.92);
  auto list = client.followed();
  auto tabs = client.tabs();
  int succeeded = 0;
  auto doneToken = fnd::NotificationCenter::defaultCenter().observe(kQVSendFeedSuccessNotification,
                                                                    [&](const fnd::Notification&) { ++succeeded; });
  double toSuccess = 0, toTimeline = 0;
  int rounds = 0;
  for (auto _ : state) {
    QVPublishSessionStarter().startPublishSessionWithViewControllerFromImagePickerTagsMentions(tabs, false, {}, {});
    if (!client.runUntil([] { return figuresPublishFlow() != nullptr; }, 30)) {
      state.SkipWithError("the compose flow did not open");
      return;
    }
    client.runUntil([] { return false; }, 1);
    auto index = JXPublishManager::getInstance()->publishIndexViewController();
    auto job = index->postSession();
    const std::string source = job->fileDir() + "/take.caf";
    fnd::FileManager::copyItem(take, source);
    job->setSourceAudioPath(source);
    auto effect = QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(source);
    effect->setBtnText(std::string("Helium"));
    job->setAudioFilterItem(effect);
    const std::string cover = job->fileDir() + "/image_640_640.jpg";
    fnd::FileManager::writeFile(cover, jpeg, true);
    job->setImageFilePath(cover);
    figuresPublishFlow()->pushViewController(index->createPublishCameraViewController(), false);
    client.runUntil([] { return false; }, 0.5);
    const std::string title = "一分钟 " + std::to_string(rounds);
    auto share = JXPublishShareViewController::initWithMentionItemsTagsPreviewImageContentTextPostSession(
        fnd::Value(fnd::Array()), job->tags(), photo, std::string("夜里的声音"), job);
    figuresPublishFlow()->pushViewController(share, false);
    client.runUntil([] { return false; }, 0.5);
    share->shareView()->postTitleView()->setText(title);
    const int before = succeeded;
    const auto start = FigClock::now();
    share->sendButtonPressed();
    if (!client.runUntil([&] { return succeeded > before; }, 300)) {
      state.SkipWithError("the post was not sent");
      return;
    }
    toSuccess += secondsSince(start);
    // The post with the service's id at the top of the followed timeline.
    if (!client.runUntil(
            [&] {
              auto posts = followedPosts(*list);
              return !posts.empty() && posts.front()->title().value_or("") == title &&
                     !posts.front()->qvId().value_or("").empty() && !posts.front()->isFake();
            },
            120)) {
      state.SkipWithError("the post did not come to the top of the followed timeline");
      return;
    }
    toTimeline += secondsSince(start);
    state.SetIterationTime(secondsSince(start));
    ++rounds;
    client.runUntil([] { return false; }, 1);
  }
  if (rounds > 0) {
    state.counters["s_to_sent"] = toSuccess / rounds;
    state.counters["s_to_timeline"] = toTimeline / rounds;
  }
}
BENCHMARK(PublishSixtySeconds)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
