// The featured page's entries: a reply page of 100 discovery entries (posts,
// albums, channels, people and activities in turn) to its tile rows, in three
// steps and whole:
//   - Parse: the reply text to a value tree;
//   - Entries: the tree's list to entries (the kind by the type word, the
//     post, album, channel or person inside);
//   - Rows: the entries paired two to a row, each row measuring its height
//     from the two summaries in the caption font;
//   - PageToRows: all three.
// The screens' test host gives the theme and fixed text metrics.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Platform/Foundation/Json.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenHost.h"

namespace {

std::string discoveryPage(int count) {
  std::string list;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    std::string e = R"({"id":"d)" + n + R"(","title":"频道)" + n + R"(","summary":"第)" + n +
                    R"(个推荐：晚风里的吉他和口琴，还有远处的蝉鸣)" + (i % 3 == 0 ? "，一直唱到天亮" : "") +
                    R"(","image":{"urlPattern":"http://127.0.0.1:9/img/{key}/{w}x{h}.jpg","key":"k)" + n + R"("},)";
    switch (i % 5) {
      case 0:
        e += R"("type":"Post","post":{"id":"p)" + n + R"(","playedCount":)" + n +
             R"(,"author":{"id":"a1","name":"作者"},"audio":{"url":"http://127.0.0.1:9/a/p)" + n +
             R"(.mp3","length":12}}})";
        break;
      case 1: e += R"("type":"Album","album":{"id":"al)" + n + R"(","title":"专辑","likesCount":3}})"; break;
      case 2: e += R"("type":"Tag","tag":{"tag":"频道)" + n + R"(","count":"120"}})"; break;
      case 3:
        e += R"("type":"User","user":{"id":"u)" + n + R"(","name":"人","totalPlayedCount":9,"followerCount":4}})";
        break;
      default: e += R"("type":"Activity","gotoPage":{"type":3,"param":"x"}})"; break;
    }
    list += (list.empty() ? "" : ",") + e;
  }
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"discoveries":{"list":[)" + list +
         R"(],"hasMore":true,"nextCursorId":"c"}}})";
}

struct Host {
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::ScreenHost host;
};

fnd::Value parsePage(const std::string& text) { return fnd::parseJson(text); }

std::vector<std::shared_ptr<QVDiscoveryItem>> entriesOf(const fnd::Value& reply) {
  std::vector<std::shared_ptr<QVDiscoveryItem>> entries;
  if (const fnd::Array* list = reply["response"]["discoveries"]["list"].arrayPtr())
    for (const auto& dict : *list)
      if (auto entry = QVDiscoveryItem::itemWithDict(dict)) entries.push_back(std::move(entry));
  return entries;
}

std::vector<std::shared_ptr<QVDiscoveryHalfCellItem>> rowsOf(
    const std::vector<std::shared_ptr<QVDiscoveryItem>>& entries) {
  std::vector<std::shared_ptr<QVDiscoveryHalfCellItem>> rows;
  for (size_t i = 0; i < entries.size(); i += 2) {
    auto row = std::make_shared<QVDiscoveryHalfCellItem>();
    if (i + 1 < entries.size()) {
      row->setEntries({entries[i], entries[i + 1]});
    } else {
      row->setEntries({entries[i]});
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void Parse(benchmark::State& state) {
  const std::string page = discoveryPage(100);
  for (auto _ : state) benchmark::DoNotOptimize(parsePage(page));
}
BENCHMARK(Parse)->Unit(benchmark::kMicrosecond);

void Entries(benchmark::State& state) {
  Host host;
  const fnd::Value reply = parsePage(discoveryPage(100));
  for (auto _ : state) benchmark::DoNotOptimize(entriesOf(reply));
}
BENCHMARK(Entries)->Unit(benchmark::kMicrosecond);

void Rows(benchmark::State& state) {
  Host host;
  const auto entries = entriesOf(parsePage(discoveryPage(100)));
  for (auto _ : state) benchmark::DoNotOptimize(rowsOf(entries));
  state.counters["rows"] = static_cast<double>(rowsOf(entries).size());
}
BENCHMARK(Rows)->Unit(benchmark::kMicrosecond);

void PageToRows(benchmark::State& state) {
  Host host;
  const std::string page = discoveryPage(100);
  for (auto _ : state) benchmark::DoNotOptimize(rowsOf(entriesOf(parsePage(page))));
}
BENCHMARK(PageToRows)->Unit(benchmark::kMicrosecond);

}  // namespace
