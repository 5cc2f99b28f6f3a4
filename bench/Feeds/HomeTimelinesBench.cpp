// The home tab's two timelines:
//   - FeaturedPairing: 1,000 discovery entries (posts, albums, channels,
//     people and go-to pages in turn, every fifth id a repeat of an earlier
//     one, a few kinds that never tile) paired two to a tile row by the
//     featured page, repeats dropped, a native ad tile at rows 6, 16, ...
//     while ads last (20 loaded); the time of the pass itself, with the rows,
//     tiles and dropped repeats as counters;
//   - FollowedPageToRows: a first page of 20 or 100 followed posts from the
//     loopback API becoming the followed timeline's rows, with the ad row, 5
//     server cards at twice their index and 0 or 5 upload progress rows, in
//     main-thread processor time from the reload to the rows.
// The screens' test host gives the theme and fixed text metrics.
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"
#include "Class/Controllers/Feeds/QVFeedCardCellItem.h"
#include "Class/Controllers/Feeds/QVTimelineFeatureViewController.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/Publish/QVPublishProgressCellItem.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/Publish/QVPublishProgressQueueManager.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Kits/NativeAdKit.h"
#include "Platform/Kits/OnlineConfigKit.h"
#include "Platform/UI/Window.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/LoopbackApi.h"
#include "tests/support/client/ScreenHost.h"

namespace {

// Processor time of the calling thread only, in seconds. Time the thread spends blocked and work
// done on other threads don't count, so two readings must come from the same thread to be
// subtracted.
double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The response is pasted in unescaped, so it must already be JSON text, such as "{}" for an empty
// object.
std::string envelope(const std::string& response) {
  return R"({"meta":{"status":200,"msg":"OK"},"response":)" + response + "}";
}

// ---- Featured ----

// Entry i: its id "d<i>" (every fifth one repeats the id of the entry 100 before it).
std::string discoveryEntry(int i) {
  // The i > 100 test keeps the number positive: entry 4 keeps its own id, where subtracting would
  // give -96, and entry 104 gets d4.
  const int idNumber = i % 5 == 4 && i > 100 ? i - 100 : i;
  // Title, summary, image key and the inner ids use i itself, so entries that share an outer id
  // still differ in the rest.
  const std::string n = std::to_string(i);
  // This leaves the entry's object open after the image; each case below adds its type and body
  // and closes it. A new case has to bring its own last brace.
  std::string e =
      R"({"id":"d)" + std::to_string(idNumber) + R"(","title":"频道)" + n + R"(","summary":"第)" + n +
      R"(个推荐：晚风里的吉他和口琴","image":{"urlPattern":"http://127.0.0.1:9/img/{key}/{w}x{h}.jpg","key":"k)" + n +
      R"("},)";
  // The kinds turn with a period of 6 and the reused ids with a period of 5, so the reused ids
  // fall on different kinds instead of on a single one.
  switch (i % 6) {
    case 0:
      e += R"("type":"Post","post":{"id":"p)" + n +
           R"(","author":{"id":"a1","name":"作者"},"audio":{"url":"http://127.0.0.1:9/a.mp3","length":12}}})";
      break;
    case 1: e += R"("type":"Album","album":{"id":"al)" + n + R"(","title":"专辑"}})"; break;
    case 2: e += R"("type":"Tag","tag":{"tag":"频道)" + n + R"("}})"; break;
    case 3: e += R"("type":"User","user":{"id":"u)" + n + R"(","name":"人"}})"; break;
    case 4: e += R"("type":"Activity","gotoPage":{"type":3,"param":"x"}})"; break;
    default: e += R"("type":"Users","users":[]})"; break;  // never tiled
  }
  return e;
}

// Goes through JSON text and itemWithDict instead of filling items by hand. Order is kept, and a
// dictionary that yields no item is left out, so the result can be shorter than count.
std::vector<std::shared_ptr<QVDiscoveryItem>> discoveryEntries(int count) {
  std::string list;
  for (int i = 1; i <= count; ++i) list += (list.empty() ? "" : ",") + discoveryEntry(i);
  const fnd::Value parsed = fnd::parseJson("[" + list + "]");
  std::vector<std::shared_ptr<QVDiscoveryItem>> entries;
  // The pointer reaches into parsed, which therefore has to stay a named local for the whole loop.
  if (const fnd::Array* a = parsed.arrayPtr())
    for (const auto& dict : *a)
      if (auto entry = QVDiscoveryItem::itemWithDict(dict)) entries.push_back(std::move(entry));
  return entries;
}

// Sets the online parameters and the ad list on process-wide shared kits, so both outlive the
// screen that used them. It has to run before the screen opens and asks for ads.
void allowNativeAds(size_t count) {
  // The GDT_Info value is itself JSON held in a string, not a nested dictionary.
  kits::OnlineConfigKit::shared().setParametersForTesting(fnd::Dictionary{
      {"showFeed", fnd::Value("1")}, {"GDT_Info", fnd::Value(R"({"appkey":"k1","placementId":"p1"})")}});
  std::vector<fnd::Dictionary> list;
  for (size_t i = 0; i < count; ++i)
    list.push_back(fnd::Dictionary{{"icon", fnd::Value("http://127.0.0.1:9/ad" + std::to_string(i) + ".jpg")},
                                   {"desc", fnd::Value("广告" + std::to_string(i))},
                                   {"title", fnd::Value("推广" + std::to_string(i))}});
  kits::NativeAdKit::shared().setAdsForTesting(list);
}

// A featured screen opened on an empty discovery page, so that the only entries to pair are those
// the benchmark hands over later. The native ads are in place before the screen is made.
struct ShownFeatured {
  ShownFeatured() {
    api.fallback(envelope("{}"));
    api.route("GET", "/api/v2/timeline/channel",
              envelope(R"({"discoveries":{"list":[],"hasMore":false,"nextCursorId":""}})"));
    allowNativeAds(20);
    screen = std::make_shared<QVTimelineFeatureViewController>();
    host.open(screen);
    // The array can be null until ads arrive, so it is tested before its size is read.
    host.waitFor([&] { return screen->nativeAdDataArray() && screen->nativeAdDataArray()->size() == 20; });
  }
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost host;
  // Declared last, so this reference is dropped before the host, the API, the clock and the home
  // directory are torn down.
  std::shared_ptr<QVTimelineFeatureViewController> screen;
};

// Each pass adds to a screen's rows, so every iteration gets a fresh screen; reusing one would let
// ids from the last pass count as repeats. Opening, building the entries, counting and teardown
// all run with the timer paused, leaving one call timed.
void FeaturedPairing(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  size_t rows = 0, tiles = 0, ads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto shown = std::make_unique<ShownFeatured>();
    if (!shown->screen->nativeAdDataArray()) {
      state.SkipWithError("the native ads did not load");
      return;
    }
    auto entries = discoveryEntries(count);
    state.ResumeTiming();
    shown->screen->dataSourceAddObjectFromDiscoveryItems(entries);
    state.PauseTiming();
    // Cleared in each iteration, so the counters describe the last pass and not a sum over all of
    // them.
    rows = tiles = ads = 0;
    for (const auto& row : shown->screen->rows()) {
      auto half = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(row);
      if (!half) continue;
      ++rows;
      // Type 9 marks an ad tile. The conditional picks which of the two counters is incremented.
      for (const auto& entry : half->entries()) (entry->type() == 9 ? ads : tiles)++;
    }
    shown.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["tiles"] = static_cast<double>(tiles);
  state.counters["ad_tiles"] = static_cast<double>(ads);
}
// The iteration count is fixed because the library otherwise raises it until the timed part alone
// fills its minimum time, and each extra iteration would cost another untimed screen opening.
BENCHMARK(FeaturedPairing)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(20);

// ---- Followed ----

std::string followedPage(int count) {
  std::string list;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) list += ",";
    // Adding 100000 gives the entry ids one width, e100001, e100002 and so on, so they sort the
    // same as text and as numbers.
    list += R"({"id":"e)" + std::to_string(100000 + i) +
            R"(","type":"Post","createTime":1418000000000,"post":{"id":"p)" + std::to_string(i) +
            R"(","captionEx":"第)" + std::to_string(i) +
            R"(条 {@_h:7} 😀 晚风里的吉他和口琴，还有远处的蝉鸣","at":[{"id":"7","name":"Ann"}],)" +
            R"("author":{"id":"a)" + std::to_string(i) + R"(","name":"作者)" + std::to_string(i) + R"("},)" +
            R"("audio":{"url":"http://127.0.0.1:9/a/p)" + std::to_string(i) + R"(.mp3","length":2},"likesCount":)" +
            std::to_string(i % 3) + R"(,"favored":false,"playedCount":5,"commentsCount":1}})";
  }
  return envelope(R"({"feeds":{"list":[)" + list + R"(],"hasMore":true,"nextCursorId":"c"}})");
}

std::string cardsReply(int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    // Five cards get the indexes 0, 2, 4, 6 and 8.
    list += (list.empty() ? "" : ",") + std::string(R"({"index":)") + std::to_string(i * 2) +
            R"(,"imageUrl":"http://127.0.0.1:9/card.jpg","description":"去听听这周最受欢迎的声音，卡片)" +
            std::to_string(i) + R"(","buttonText":"去看看","gotoPage":{"type":3,"param":"x"}})";
  }
  return envelope(R"({"feedCards":{"list":[)" + list + "]}}");
}

std::string adsReply() {
  return envelope(
      R"({"timelineAds":{"list":[{"id":"ad1","url":"http://127.0.0.1:9/ad1.jpg"},{"id":"ad2","url":"http://127.0.0.1:9/ad2.jpg"}]},"timelineShowClose":true})");
}

// Counts the rows whose item is a T or derives from it; rows of other kinds are passed over.
template <class T>
size_t rowsOf(QVTimelinePostViewController& screen) {
  size_t n = 0;
  for (const auto& row : screen.rows())
    if (std::dynamic_pointer_cast<T>(row)) ++n;
  return n;
}

// A signed-in followed timeline with its replies routed. The account and the publish queue are
// process-wide, so the constructor's changes to them are undone in the destructor; otherwise one
// iteration's state would leak into the next.
struct ShownFollowed {
  ShownFollowed(int posts, int progressRows) : posts(posts), progressRows(progressRows) {
    api.fallback(envelope("{}"));
    api.route("GET", "/api/v2/timeline", followedPage(posts));
    api.route("GET", "/api/v2/feedcard", cardsReply(kCards));
    api.route("GET", "/api/v2/ad/timeline", adsReply());
    api.route("GET", "/api/v1/timeline/needed", envelope(R"({"needed":false})"));
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token-bench"));
    account->setUid(std::string("me"));
    auto me = std::make_shared<QVPersonItem>();
    // The same id as the account's uid above, so the person and the signed-in user agree.
    me->setQvId("me");
    me->setName("我");
    account->setMyselfPersonItem(me);
    for (int i = 0; i < progressRows; ++i) {
      auto post = std::make_shared<QVPostItem>();
      post->setQvId("new" + std::to_string(i));
      post->setCaptionEx("刚发的第" + std::to_string(i) + "条");
      auto progress = QVPublishProgressItem::itemWithPostItem(post);
      progress->setQvId("job" + std::to_string(i));
      // The progress items are announced by notification, before open() creates the screen, so the
      // screen has to pick them up when it builds its rows.
      fnd::NotificationCenter::defaultCenter().post("Send Fake Post", progress);
    }
  }
  // The screen is detached from the window first, while the host and API still exist, and only
  // then is the shared state cleared. The latest feed id is cleared too, although the constructor
  // doesn't set it, so that a value stored while the screen ran is not carried over.
  ~ShownFollowed() {
    host.window().setRootViewController(nullptr);
    QVPublishProgressQueueManager::getInstance()->resetForTesting();
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
    account->setLatestFeedId(std::nullopt);
  }
  // Opened once: the cards and ads arrive with the first page and join the next one.
  bool open() {
    screen = host.open<QVTimelinePostViewController>();
    // Waits for the cards and the ad to be held by the screen, not for them to appear among the
    // rows; rowsComplete() checks the card rows after the reload.
    return host.waitFor([&] {
      return screen->currentPostCount() == static_cast<unsigned long>(posts) &&
             screen->feedCardCellItems().size() == static_cast<size_t>(kCards) && screen->adCellItem() != nullptr;
    });
  }
  // Counts cards and progress rows in the list itself and requires exact numbers, so with
  // progressRows at 0 a stray progress row fails it. It also holds out until no caption pass is
  // running.
  bool rowsComplete() {
    return screen->currentPostCount() == static_cast<unsigned long>(posts) &&
           rowsOf<QVFeedCardCellItem>(*screen) == static_cast<size_t>(kCards) &&
           rowsOf<QVPublishProgressCellItem>(*screen) == static_cast<size_t>(progressRows) &&
           screen->captionPassesRunning() == 0;
  }
  static constexpr int kCards = 5;
  int posts;
  int progressRows;
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost host;
  std::shared_ptr<QVTimelinePostViewController> screen;
};

// Opens a fresh timeline untimed, then measures one reload, when the cards and ads fetched during
// opening can join the rows.
void FollowedPageToRows(benchmark::State& state) {
  const int posts = static_cast<int>(state.range(0));
  const int progressRows = static_cast<int>(state.range(1));
  double cpu = 0;
  int runs = 0;
  size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto shown = std::make_unique<ShownFollowed>(posts, progressRows);
    if (!shown->open()) {
      state.SkipWithError("the first page, its cards and ads did not come");
      return;
    }
    shown->host.settle();
    state.ResumeTiming();
    // The reload gets the same page as the opening, so the post count can't tell old rows from
    // new. A request count above this one, with no request in progress, shows that the reload was
    // sent and answered.
    const size_t asked = shown->api.requestsTo("/api/v2/timeline");
    // The span covers the wait below, so the checks it repeats on this thread are included, while
    // time spent blocked is not.
    const double t = threadSeconds();
    shown->screen->itemsWillReloadWithTableView(*shown->screen->tableView());
    // The reload's reply applied: asked once more, answered, its rows built.
    if (!shown->host.waitFor([&] {
          return shown->api.requestsTo("/api/v2/timeline") > asked && !shown->screen->requestModel()->inProgress() &&
                 shown->rowsComplete();
        })) {
      state.SkipWithError("the page did not become rows with its cards and progress rows");
      return;
    }
    cpu += threadSeconds() - t;
    ++runs;
    state.PauseTiming();
    // Read before the screen is released. It covers rows of every kind, not just posts, and keeps
    // the last iteration's value.
    rows = shown->screen->rows().cellItemsCount();
    shown.reset();
    state.ResumeTiming();
  }
  // Seconds per run turned into milliseconds: 0.05 s over 5 runs gives 10. Zero runs gives 0
  // instead of a division by zero.
  state.counters["main_cpu_ms"] = runs ? cpu / runs * 1e3 : 0;
  state.counters["rows"] = static_cast<double>(rows);
}
// Arguments are posts, then progress rows. The first two sets differ only in progress rows and the
// last two only in page size, so each cost can be read off separately.
BENCHMARK(FollowedPageToRows)
    ->Args({20, 0})
    ->Args({20, 5})
    ->Args({100, 5})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
