// The channel screens:
//   - LinkFilter: a description of 25, 50, 100 and 200 KB (text with a link
//     every few characters) turned into its text and links, with the time per
//     KB as a counter (linear: the same figure at every size), with freed
//     memory kept by the process between runs;
//   - GridPages: the newest-posts grid of a channel fed 10, 25 or 50 pages of
//     20 posts from the loopback API by its load-more row, each page repeating
//     two posts of the page before (dropped), in main-thread processor time
//     (the first page, which also opens the screen, apart), with the time per
//     entry of the later pages as a counter (O(1) per entry: the same figure
//     for every number of pages).
// The screens' test host gives the theme and fixed text metrics.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <memory>
#include <string>

#include "Class/Controllers/Channels/QVHTMLLinkFilter.h"
#include "Class/Controllers/Channels/QVNewTagNewFeedsViewController.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/LoopbackApi.h"
#include "tests/support/client/ScreenHost.h"

namespace {

double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string descriptionOfBytes(size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) {
    text += "晚风里的吉他，远处的蝉鸣 ";
    text += "<a href=\"http://example.com/tag?id=" + std::to_string(i) + "\">第" + std::to_string(i) + "首\n</a>\n";
  }
  return text;
}

void LinkFilter(benchmark::State& state) {
  // Freed memory stays with the process between runs: otherwise from 50 KB on each run's output
  // and links went back to the system and were faulted in anew, and the figure measured that.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  const std::string text = descriptionOfBytes(static_cast<size_t>(state.range(0)) * 1024);
  for (auto _ : state) {
    fnd::Array links;
    benchmark::DoNotOptimize(stringByFilteringHTMLLinksWithString(text, &links));
  }
  state.counters["us_per_KB"] =
      benchmark::Counter(static_cast<double>(text.size()) / 1024 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(LinkFilter)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// Page k of 20 posts: ids 18k .. 18k+19, so its first two repeat the page before's last two.
std::string gridPage(int k, bool hasMore) {
  std::string list;
  for (int i = 0; i < 20; ++i) {
    const int id = 18 * k + i;
    if (i > 0) list += ",";
    list += R"({"type":"Post","createTime":1418000000000,"post":{"id":"p)" + std::to_string(id) + R"(","caption":"第)" +
            std::to_string(id) + R"(条","author":{"id":"a1","name":"作者"},)" +
            R"("image":{"urlPattern":"http://127.0.0.1:9/i/{key}/{w}x{h}.jpg","key":"k)" + std::to_string(id) +
            R"("},"audio":{"url":"http://127.0.0.1:9/a.mp3","length":2}}})";
  }
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"discoveries":{"list":[)" + list + R"(],"hasMore":)" +
         (hasMore ? "true" : "false") + R"(,"nextCursorId":"c)" + std::to_string(k) + R"("}}})";
}

struct Grid {
  Grid() { api.fallback(R"({"meta":{"status":200,"msg":"OK"},"response":{}})"); }
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost host;
};

void GridPages(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  double firstCpu = 0, moreCpu = 0;
  size_t shown = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto grid = std::make_unique<Grid>();
    auto screen = std::make_shared<QVNewTagNewFeedsViewController>();
    screen->setTagItem(QVTagItemFactory::getInstance()->tagItemWithTag("夜听"));
    state.ResumeTiming();
    for (int k = 0; k < pages; ++k) {
      state.PauseTiming();
      grid->api.fallback(gridPage(k, k + 1 < pages));
      state.ResumeTiming();
      const double start = threadSeconds();
      if (k == 0) {
        grid->host.open(screen);
      } else {
        screen->moreItemsWillLoadWithTableView(*screen->tableView());
      }
      const size_t want = static_cast<size_t>(18 * k + 20);
      if (!grid->host.waitFor(
              [&] { return screen->playListArray().size() == want && !screen->requestModel()->inProgress(); })) {
        state.SkipWithError("a page did not become rows");
        return;
      }
      (k == 0 ? firstCpu : moreCpu) += threadSeconds() - start;
    }
    shown = screen->playListArray().size();
    ++runs;
    state.PauseTiming();
    screen.reset();
    grid.reset();
    state.ResumeTiming();
  }
  // The first page also opens the screen; the pages after it are the grid and its de-duplication.
  state.counters["first_page_ms"] = firstCpu / runs * 1e3;
  state.counters["more_pages_ms"] = moreCpu / runs * 1e3;
  state.counters["more_us_per_entry"] = moreCpu / runs / (20.0 * (pages - 1)) * 1e6;
  state.counters["posts_kept"] = static_cast<double>(shown);
}
BENCHMARK(GridPages)->Arg(10)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
