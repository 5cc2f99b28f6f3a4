// The launch to the main tabs, headless, against the local service on
// loopback: from the application's launch to the first frame that draws the
// main tabs (the splash's 0.25 s hand-over included; the tabs slide in from
// then on), to the first frame with the first tab's page in, and to the end of
// the slide, beside the same requests made by the curl tool one after another
// (the program's part without the fixed hand-over is reported as a counter).
//
// Each run starts from an empty app home (no cached replies), signed out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/App/QVSplashViewController.h"
#include "Class/Controllers/Feeds/QVTimelineFeatureViewController.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-Common/Statistics/QVDataMonitor.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FloatingPoint.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/Window.h"
#include "tests/DevServer/DevServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

devservertest::DevServerProcess& launchBenchServer() {
  static devservertest::DevServerProcess server(6, 12, 7);
  return server;
}

std::string launchBenchHost() { return "127.0.0.1:" + std::to_string(launchBenchServer().httpPort()); }

using LaunchClock = std::chrono::steady_clock;

struct LaunchTimes {
  double tabs = -1;     // the first frame drawing the main tabs
  double rows = -1;     // the first frame with the first tab's rows
  double settled = -1;  // the main tabs shown, their slide over
};

// One launch in a fresh home.
LaunchTimes launchOnce() {
  testsupport::TempDir home;
  fnd::AppHome::setRoot(home.path());
  setWSURLStringHost(launchBenchHost());
  setWSURLStringScheme("http");
  FWStat::getInstance();
  QVDataMonitor::getInstance();
  auto delegate = AppDelegate::sharedAppDelegate();
  const auto start = LaunchClock::now();
  auto since = [&] { return std::chrono::duration<double>(LaunchClock::now() - start).count(); };
  ui::Application::shared().setDelegate(delegate);
  ui::Application::shared().finishLaunching();
  auto& loop = fnd::RunLoop::main();
  LaunchTimes t;
  const auto limit = start + std::chrono::seconds(20);
  while (LaunchClock::now() < limit && (t.rows < 0 || t.settled < 0)) {
    loop.runOnce(fnd::kDefaultRunLoopMode, 0.002);
    auto tabs = delegate->mainTabViewController();
    if (!tabs || !tabs->isViewLoaded() || !tabs->view()->window()) continue;
    auto window = delegate->window();
    if (t.tabs < 0) {
      ui::FrameBuffer::renderFull(*window);
      t.tabs = since();
    }
    if (t.settled < 0 && !tabs->isFirstDisplay()) t.settled = since();
    // The home tab's featured page: its first tiles.
    auto home = std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0));
    auto first =
        home ? std::dynamic_pointer_cast<QVTimelineFeatureViewController>(home->viewControllerForIndex(0)) : nullptr;
    if (t.rows < 0 && first && first->rows().cellItemsCount() > 0) {
      ui::FrameBuffer::renderFull(*window);
      t.rows = since();
    }
  }
  ui::Application::shared().terminate();
  loop.drain();
  fnd::runResetHooks();
  return t;
}

void BM_LaunchToMainTabs(benchmark::State& state) {
  if (!launchBenchServer().ok()) {
    state.SkipWithError("the local service did not start");
    return;
  }
  double rowsTotal = 0, settledTotal = 0;
  int runs = 0;
  for (auto _ : state) {
    const LaunchTimes t = launchOnce();
    if (t.tabs < 0 || t.rows < 0 || t.settled < 0) {
      state.SkipWithError("the main tabs did not come within 20 s");
      return;
    }
    state.SetIterationTime(t.tabs);
    rowsTotal += t.rows;
    settledTotal += t.settled;
    ++runs;
  }
  if (runs == 0) return;
  state.counters["with_rows_s"] = rowsTotal / runs;
  state.counters["slide_over_s"] = settledTotal / runs;
  state.counters["without_handover_s"] = rowsTotal / runs - QVSplashViewController::kHandOverDelay;
}

// The launch's requests up to the first tab's page, one curl run after another.
void BM_SameRequestsWithCurl(benchmark::State& state) {
  if (!launchBenchServer().ok()) {
    state.SkipWithError("the local service did not start");
    return;
  }
  const std::string base = "http://" + launchBenchHost() + "/api/";
  // What a signed-out launch asks before the featured page can show its rows.
  const char* paths[] = {"v1/extra/constants", "v2/ad/start", "v2/tag/recommend/general/banners",
                         "v2/timeline/channel"};
  for (auto _ : state) {
    const auto start = LaunchClock::now();
    for (const char* path : paths) {
      std::string command = "curl -s -o /dev/null '" + base + path + "'";
      if (std::system(command.c_str()) != 0) {
        state.SkipWithError("curl failed");
        return;
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(LaunchClock::now() - start).count());
  }
}

}  // namespace

BENCHMARK(BM_LaunchToMainTabs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SameRequestsWithCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
