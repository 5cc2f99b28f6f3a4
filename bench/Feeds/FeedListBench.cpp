// The feed list base:
//   - Caption: a card's caption pass (mention tokens resolved, emoji spaced,
//     links in UTF-16 units) over captions of 100 to 5,000 UTF-16 units, with
//     the time per unit as a counter; PlainUtf16 is the floor, a plain UTF-8
//     to UTF-16 conversion of the same text;
//   - PageToRows: a reply page of 20 or 100 posts from the loopback API to the
//     list's rows with every caption built, in main-thread processor time,
//     and how many cards were measured on the main thread when the rows came
//     (the rest are measured by the caption pass off the main thread);
//   - ScrollThousandRows: 1,000 cards scrolled top to bottom 60 points a
//     frame, laid out each frame (a card's setItem: measures nothing), in
//     processor time per frame.
// The screens' test host gives the theme and fixed text metrics.
#include <benchmark/benchmark.h>
#include <time.h>

#include <functional>
#include <memory>
#include <string>

#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Platform/Foundation/Strings.h"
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

// A caption of about `units` UTF-16 units: text, astral emoji and a mention
// of person 7 every sixty-odd units.
QVPostFeedCellItem::CaptionInput captionOfUnits(size_t units) {
  QVPostFeedCellItem::CaptionInput input;
  input.names["7"] = "Ann";
  const std::string pieces[] = {"晚风里的吉他", "and a harmonica ", "😀", "{@_h:7}", "远处的蝉鸣。"};
  size_t i = 0;
  while (fnd::utf16Length(input.captionEx) < units) input.captionEx += pieces[i++ % 5];
  return input;
}

void Caption(benchmark::State& state) {
  const auto input = captionOfUnits(static_cast<size_t>(state.range(0)));
  const double units = static_cast<double>(fnd::utf16Length(input.captionEx));
  for (auto _ : state) benchmark::DoNotOptimize(QVPostFeedCellItem::captionWithInput(input));
  state.counters["ns_per_unit"] =
      benchmark::Counter(units * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(Caption)->Arg(100)->Arg(500)->Arg(1000)->Arg(5000);

void PlainUtf16(benchmark::State& state) {
  const auto input = captionOfUnits(static_cast<size_t>(state.range(0)));
  const double units = static_cast<double>(fnd::utf16Length(input.captionEx));
  for (auto _ : state) benchmark::DoNotOptimize(fnd::toUtf16(input.captionEx));
  state.counters["ns_per_unit"] =
      benchmark::Counter(units * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(PlainUtf16)->Arg(100)->Arg(500)->Arg(1000)->Arg(5000);

std::string feedsPage(int count) {
  std::string list;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) list += ",";
    list += R"({"type":"Post","createTime":1418000000000,"post":{"id":"p)" + std::to_string(i) +
            R"(","captionEx":"第)" + std::to_string(i) +
            R"(条 {@_h:7} 😀 晚风里的吉他和口琴，还有远处的蝉鸣","at":[{"id":"7","name":"Ann"}],)" +
            R"("author":{"id":"a)" + std::to_string(i) + R"(","name":"作者)" + std::to_string(i) + R"("},)" +
            R"("audio":{"url":"http://127.0.0.1:9/a/p)" + std::to_string(i) + R"(.mp3","length":2},"likesCount":)" +
            std::to_string(i % 3) + R"(,"favored":false,"playedCount":5,"commentsCount":1}})";
  }
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"feeds":{"list":[)" + list +
         R"(],"hasMore":false,"nextCursorId":"c"}}})";
}

class BenchFeedList : public QVFeedsTableViewController {
 public:
  RUXI_CLASS(BenchFeedList, QVFeedsTableViewController)
  BenchFeedList() {
    auto model = std::make_shared<WSQVHotFeedsRequestModel>();
    model->setNeedLogin(false);
    setRequestModel(model);
  }
  std::function<void()> afterRowsAdded;
  void cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                const std::vector<FWTableCellItemRef>& items) override {
    QVFeedsTableViewController::cellItemsDidAddWithRequestModelCellItems(model, items);
    if (afterRowsAdded) afterRowsAdded();
  }
};

// A list screen showing a page of `count` posts, every caption built.
struct ShownList {
  explicit ShownList(int count) {
    api.fallback(R"({"meta":{"status":200,"msg":"OK"},"response":{}})");
    api.route("GET", "/api/v2/timeline/recommend", feedsPage(count));
  }
  bool open(int count) {
    screen = std::make_shared<BenchFeedList>();
    screen->afterRowsAdded = [this, count] {
      if (measuredAtOnce >= 0 || screen->currentPostCount() != static_cast<unsigned long>(count)) return;
      measuredAtOnce = 0;
      for (uint64_t row = 0; row < screen->rows().cellItemsCount(); ++row) {
        auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(screen->rows().cellItemForRow(row));
        if (card && card->captionHeight() > 0) ++measuredAtOnce;
      }
    };
    host.open(screen);
    return host.waitFor([&] {
      return screen->currentPostCount() == static_cast<unsigned long>(count) && screen->captionPassesRunning() == 0;
    });
  }
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost host;
  std::shared_ptr<BenchFeedList> screen;
  int measuredAtOnce = -1;
};

void PageToRows(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  double cpu = 0, measured = 0;
  int runs = 0;
  {
    // Once untimed: the first screen of the process loads the theme and fonts.
    ShownList warm(count);
    warm.open(count);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto shown = std::make_unique<ShownList>(count);
    state.ResumeTiming();
    const double t = threadSeconds();
    if (!shown->open(count)) {
      state.SkipWithError("the page did not become rows");
      return;
    }
    cpu += threadSeconds() - t;
    measured += shown->measuredAtOnce;
    ++runs;
    state.PauseTiming();
    shown.reset();
    state.ResumeTiming();
  }
  state.counters["main_cpu_ms"] = cpu / runs * 1e3;
  state.counters["measured_at_once"] = measured / runs;
}
BENCHMARK(PageToRows)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

void ScrollThousandRows(benchmark::State& state) {
  ShownList shown(1000);
  if (!shown.open(1000)) {
    state.SkipWithError("the page did not become rows");
    return;
  }
  auto table = shown.screen->tableView();
  size_t frames = 0;
  double cpu = 0;
  for (auto _ : state) {
    const double t = threadSeconds();
    const double maxY = table->maximumContentOffset().y;
    for (double y = table->minimumContentOffset().y; y <= maxY; y += 60) {
      table->setContentOffset({0, y});
      table->layoutIfNeeded();
      ++frames;
    }
    cpu += threadSeconds() - t;
    table->setContentOffset(table->minimumContentOffset());
    table->layoutIfNeeded();
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["us_per_frame"] = frames ? cpu / static_cast<double>(frames) * 1e6 : 0;
}
BENCHMARK(ScrollThousandRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
