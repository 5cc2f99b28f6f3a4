// The launch to the main tabs, headless, against the local service on
// loopback: from the application's launch to the first frame of the main
// tabs (the splash's 0.25 s hand-over included), and to the first frame with
// the first tab's page in, beside the same requests made by the curl tool one
// after another (the program's part without the fixed hand-over is reported
// as a counter).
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

// One launch in a fresh home; the seconds to the main tabs' first frame and
// to the first frame with the first tab's rows.
std::pair<double, double> launchOnce() {
  testsupport::TempDir home;
  fnd::AppHome::setRoot(home.path());
  setWSURLStringHost(launchBenchHost());
  setWSURLStringScheme("http");
  FWStat::getInstance();
  QVDataMonitor::getInstance();
  auto delegate = AppDelegate::sharedAppDelegate();
  const auto start = LaunchClock::now();
  ui::Application::shared().setDelegate(delegate);
  ui::Application::shared().finishLaunching();
  auto& loop = fnd::RunLoop::main();
  double tabsAt = -1, rowsAt = -1;
  const auto limit = start + std::chrono::seconds(20);
  while (LaunchClock::now() < limit && rowsAt < 0) {
    loop.runOnce(fnd::kDefaultRunLoopMode, 0.002);
    auto tabs = delegate->mainTabViewController();
    if (!tabs || tabs->isFirstDisplay()) continue;
    auto window = delegate->window();
    if (tabsAt < 0) {
      ui::FrameBuffer::renderFull(*window);
      tabsAt = std::chrono::duration<double>(LaunchClock::now() - start).count();
    }
    // The home tab's featured page: its first tiles.
    auto home = std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0));
    auto first =
        home ? std::dynamic_pointer_cast<QVTimelineFeatureViewController>(home->viewControllerForIndex(0)) : nullptr;
    if (first && first->rows().cellItemsCount() > 0) {
      ui::FrameBuffer::renderFull(*window);
      rowsAt = std::chrono::duration<double>(LaunchClock::now() - start).count();
    }
  }
  ui::Application::shared().terminate();
  loop.drain();
  fnd::runResetHooks();
  return {tabsAt, rowsAt};
}

void BM_LaunchToMainTabs(benchmark::State& state) {
  if (!launchBenchServer().ok()) {
    state.SkipWithError("the local service did not start");
    return;
  }
  double rowsTotal = 0;
  int runs = 0;
  for (auto _ : state) {
    auto [tabsAt, rowsAt] = launchOnce();
    if (tabsAt < 0 || rowsAt < 0) {
      state.SkipWithError("the main tabs did not come within 20 s");
      return;
    }
    state.SetIterationTime(tabsAt);
    rowsTotal += rowsAt;
    ++runs;
  }
  state.counters["with_rows_s"] = rowsTotal / runs;
  state.counters["without_handover_s"] =
      state.iterations() ? rowsTotal / runs - QVSplashViewController::kHandOverDelay : 0;
}

// The launch's requests up to the first tab's page, one curl run after another.
void BM_SameRequestsWithCurl(benchmark::State& state) {
  if (!launchBenchServer().ok()) {
    state.SkipWithError("the local service did not start");
    return;
  }
  const std::string base = "http://" + launchBenchHost() + "/api/";
  const char* paths[] = {"v1/extra/constants", "v2/ad/start", "v2/timeline/recommend?count=20"};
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
