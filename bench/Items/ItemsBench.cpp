// Reply parse and item building for a timeline page through the identity maps,
// at 20 posts (the recorded page) and at 1,000 (the recorded posts repeated
// with distinct post ids, so every post is new and the authors recur), reported
// per post:
//   - JsonParse: the JSON reader alone on the same reply (the baseline every
//     item build adds to);
//   - BuildCold: feed entries, posts and persons made from the parsed reply with
//     empty identity maps;
//   - BuildLive: the same page again while every post and person of it is live
//     (the merge path a refresh takes);
//   - ParseAndBuildCold: text to items, what a request model does per page.
// Plus the two hot reads of list screens: an image URL of a parsed pattern and
// a decorator lookup.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/QVDecoratorItemFactory.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

namespace {

std::string sourceDir() {
  const char* env = std::getenv("RUXI_SOURCE_DIR");
  return env ? env : RUXI_SOURCE_DIR_DEFAULT;
}

const std::string& recordedPage() {
  static const std::string text = [] {
    auto bytes = fnd::FileManager::readFile(sourceDir() + "/tests/fixtures/items/timeline.json");
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }();
  return text;
}

// The recorded page's entries repeated up to `posts`, each post with an id of
// its own; written back as compact JSON text.
std::string pageOf(size_t posts) {
  fnd::Value reply = fnd::parseJson(recordedPage()).deepCopy();
  fnd::Dictionary* feeds = reply.mutableDict()->find("response")->mutableDict()->find("feeds")->mutableDict();
  const fnd::Array recorded = *feeds->get("list").arrayPtr();
  fnd::Array list;
  list.reserve(posts);
  for (size_t i = 0; i < posts; ++i) {
    fnd::Value entry = recorded[i % recorded.size()].deepCopy();
    char id[32];
    std::snprintf(id, sizeof id, "p6%07zu", i);
    entry.mutableDict()->find("post")->mutableDict()->set("id", fnd::Value(id));
    list.push_back(std::move(entry));
  }
  feeds->set("list", fnd::Value(std::move(list)));
  return QVJSONWare::compactJSONString(reply).value_or(std::string());
}

const std::string& timelineText(size_t posts) {
  if (posts <= 20) return recordedPage();
  static const std::string page1000 = pageOf(1000);
  return page1000;
}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  fnd::AppHome::setRoot(fnd::FileManager::temporaryDirectory() + "bench-items");
  fnd::DeviceFacts facts;
  facts.scale = 2;
  fnd::Device::setCurrentForTesting(facts);
}

std::vector<std::shared_ptr<QVPostFeedItem>> buildPage(const fnd::Value& reply) {
  std::vector<std::shared_ptr<QVPostFeedItem>> entries;
  const fnd::Value& response = reply["response"];
  QVTagItemFactory::getInstance()->addSpecialTagItems(response["stags"]["list"]);
  const fnd::Array* list = response["feeds"]["list"].arrayPtr();
  entries.reserve(list->size());
  for (const fnd::Value& entry : *list) entries.push_back(QVRawItem::createWithDict<QVPostFeedItem>(entry));
  return entries;
}

void resetMaps() {
  QVPostItemFactory::getInstance()->reset();
  QVPersonItemFactory::getInstance()->reset();
}

size_t postsOf(const benchmark::State& state) { return static_cast<size_t>(state.range(0)); }

void perPost(benchmark::State& state) {
  state.counters["per_post"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(postsOf(state)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TimelineJsonParse(benchmark::State& state) {
  setUp();
  for (auto _ : state) benchmark::DoNotOptimize(fnd::parseJson(timelineText(postsOf(state))));
  perPost(state);
}
BENCHMARK(BM_TimelineJsonParse)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TimelineBuildCold(benchmark::State& state) {
  setUp();
  fnd::Value reply = fnd::parseJson(timelineText(postsOf(state)));
  for (auto _ : state) {
    resetMaps();
    auto page = buildPage(reply);
    benchmark::DoNotOptimize(page.data());
    fnd::RunLoop::main().drain();  // song lookups answer
  }
  perPost(state);
}
BENCHMARK(BM_TimelineBuildCold)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TimelineBuildLive(benchmark::State& state) {
  setUp();
  resetMaps();
  fnd::Value reply = fnd::parseJson(timelineText(postsOf(state)));
  auto shown = buildPage(reply);  // what the screen holds
  for (auto _ : state) {
    auto page = buildPage(reply);
    if (page[0]->postItem() != shown[0]->postItem()) state.SkipWithError("not merged into the live post");
    benchmark::DoNotOptimize(page.data());
    fnd::RunLoop::main().drain();
  }
  perPost(state);
}
BENCHMARK(BM_TimelineBuildLive)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TimelineParseAndBuildCold(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    resetMaps();
    auto page = buildPage(fnd::parseJson(timelineText(postsOf(state))));
    benchmark::DoNotOptimize(page.data());
    fnd::RunLoop::main().drain();
  }
  perPost(state);
}
BENCHMARK(BM_TimelineParseAndBuildCold)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ImageUrlForSide(benchmark::State& state) {
  setUp();
  auto image = QVImageItem::imageItemWithDict(
      fnd::parseJson(R"({"urlPattern": "http://img.example.com/p/{key}/{w}x{h}.jpg?q=80%", "key": "p52000001"})"));
  for (auto _ : state) benchmark::DoNotOptimize(image->imageUrlWithSide(70));
}
BENCHMARK(BM_ImageUrlForSide);

void BM_DecoratorLookup(benchmark::State& state) {
  setUp();
  resetMaps();
  auto page = buildPage(fnd::parseJson(timelineText(20)));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(page[i++ % page.size()]->postItem()->decoratorItem());
  QVDecoratorItemFactory::getInstance()->clean();
}
BENCHMARK(BM_DecoratorLookup);

}  // namespace
