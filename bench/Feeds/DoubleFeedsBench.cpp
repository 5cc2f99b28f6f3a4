// The two-column grids:
//   - GridPairing: the hot grid given a reply of 100 or 1,000 entries from the
//     loopback API (the screen rejects every fifth, so pairs form across the
//     gaps, and the page ends on a half row), then a next page of as many
//     whose first accepted entry completes that half row; main-thread
//     processor time from the request to the rows for each page (the first
//     also opens the screen), and the next page's time per entry (the same
//     figure at both sizes when pairing is O(1) per entry);
//   - HalfTileMeasure: one row measured (two tiles' descriptions against the
//     tile width, the row's height chosen from them) for two one-line
//     descriptions, a long one beside a short one, and an editor's summary
//     beside a long one; time per row.
// The screens' test host gives the theme and fixed text metrics.
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/Feeds/QVHotFeedsViewController.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Platform/Foundation/Json.h"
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

std::string entryJson(int id, const std::string& caption) {
  return R"({"type":"Post","createTime":1418000000000,"post":{"id":"p)" + std::to_string(id) + R"(","captionEx":")" +
         caption + R"(","author":{"id":"a1","name":"作者"},"playedCount":)" + std::to_string(id % 7) +
         R"(,"image":{"urlPattern":"http://127.0.0.1:9/i/{key}/{w}x{h}.jpg","key":"k)" + std::to_string(id) +
         R"("},"audio":{"url":"http://127.0.0.1:9/a/)" + std::to_string(id) + R"(.mp3","length":2}}})";
}

// Entries with the ids first .. first + count - 1.
std::string hotPage(int first, int count, bool hasMore) {
  std::string list;
  for (int id = first; id < first + count; ++id) {
    if (id > first) list += ",";
    list += entryJson(id, "第" + std::to_string(id) + "条 晚风里的吉他");
  }
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"feeds":{"list":[)" + list + R"(],"hasMore":)" +
         (hasMore ? "true" : "false") + R"(,"nextCursorId":"c1"}}})";
}

// The hot grid rejecting every fifth post; it counts the replies it turned into rows.
class PairingGrid : public QVHotFeedsViewController {
 public:
  RUXI_CLASS(PairingGrid, QVHotFeedsViewController)
  void viewDidLoad() override {
    QVHotFeedsViewController::viewDidLoad();
    // Nobody is signed in here.
    requestModel()->setNeedLogin(false);
  }
  bool itemShouldAddWithRequestModelItem(const std::shared_ptr<WSQVFeedsRequestModel>&,
                                         const std::shared_ptr<QVFeedItem>& item) override {
    auto entry = std::dynamic_pointer_cast<QVPostFeedItem>(item);
    auto post = entry ? entry->postItem() : nullptr;
    const std::string id = post ? post->qvId().value_or("p0") : "p0";
    return std::stoi(id.substr(1)) % 5 != 0;
  }
  void cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                const std::vector<FWTableCellItemRef>& items) override {
    QVHotFeedsViewController::cellItemsDidAddWithRequestModelCellItems(model, items);
    ++pages;
  }
  int pages = 0;
};

struct Host {
  Host() { api.fallback(R"({"meta":{"status":200,"msg":"OK"},"response":{}})"); }
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost host;
};

void GridPairing(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  double firstCpu = 0, nextCpu = 0;
  size_t posts = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto grid = std::make_unique<Host>();
    auto screen = std::make_shared<PairingGrid>();
    // Page one ends on a half row: count + 1 entries, four in five accepted.
    grid->api.route("GET", "/api/v2/timeline/recommend", hotPage(1, count + 1, true));
    state.ResumeTiming();
    double start = threadSeconds();
    grid->host.open(screen);
    bool ok = grid->host.waitFor([&] { return screen->pages == 1 && !screen->requestModel()->inProgress(); });
    firstCpu += threadSeconds() - start;
    state.PauseTiming();
    grid->api.route("GET", "/api/v2/timeline/recommend", hotPage(count + 2, count, false));
    state.ResumeTiming();
    start = threadSeconds();
    screen->moreItemsWillLoadWithTableView(*screen->tableView());
    ok = ok && grid->host.waitFor([&] { return screen->pages == 2 && !screen->requestModel()->inProgress(); });
    nextCpu += threadSeconds() - start;
    if (!ok) {
      state.SkipWithError("a page did not become rows");
      return;
    }
    state.PauseTiming();
    posts = screen->playlistPostItemsFromIndex(0).size();
    screen.reset();
    grid.reset();
    state.ResumeTiming();
    ++runs;
  }
  // The first page also opens the screen; the next page is the pairing alone.
  state.counters["first_page_ms"] = firstCpu / runs * 1e3;
  state.counters["next_page_ms"] = nextCpu / runs * 1e3;
  state.counters["next_us_per_entry"] = nextCpu / runs / count * 1e6;
  state.counters["posts_in_rows"] = static_cast<double>(posts);
}
BENCHMARK(GridPairing)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

std::shared_ptr<QVPostFeedItem> entry(int id, const std::string& caption, const std::string& summary = "") {
  std::string json = entryJson(id, caption);
  if (!summary.empty()) json.insert(1, R"("summary":")" + summary + R"(",)");
  return QVRawItem::createWithDict<QVPostFeedItem>(fnd::parseJson(json));
}

void HalfTileMeasure(benchmark::State& state) {
  testsupport::ScreenHost host;
  const std::string longText =
      "晚风里的吉他和口琴，还有远处的蝉鸣。夏天的傍晚总是这样，一首老歌从隔壁的窗户里飘出来，一直唱到天黑";
  std::vector<std::shared_ptr<QVPostFeedItem>> pair;
  switch (state.range(0)) {
    case 0: pair = {entry(1, "晚风"), entry(2, "蝉鸣")}; break;
    case 1: pair = {entry(1, longText), entry(2, "蝉鸣")}; break;
    default: pair = {entry(1, "晚风", "编辑推荐：" + longText), entry(2, longText)}; break;
  }
  const fnd::Value raw(fnd::Array{fnd::Value(std::static_pointer_cast<fnd::Object>(pair[0])),
                                  fnd::Value(std::static_pointer_cast<fnd::Object>(pair[1]))});
  double height = 0;
  for (auto _ : state) {
    auto row = std::make_shared<QVHalfFeedCellItem>();
    row->setRawObject(raw);
    height = row->cellHeight();
    benchmark::DoNotOptimize(height);
  }
  state.counters["row_height"] = height;
  state.SetLabel(state.range(0) == 0 ? "two one-line" : state.range(0) == 1 ? "long + short" : "summary + long");
}
BENCHMARK(HalfTileMeasure)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
