// The channel screens:
//   - TagCloud/100 and /150: a tag-cloud row laid out for 100 and 150 channel
//     names of two to eleven characters (at most 100 become buttons; the
//     rest are left out), shown whole and folded after two lines;
//   - HeaderFilter: the channel header's description of about 100 KB (text
//     with a link every 200 characters, line feeds) reduced to its shown text
//     and link ranges, as the header item does each time it takes a channel.
// The screens' test host gives the theme and fixed text metrics.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVNewTagHeaderCellItem.h"
#include "Class/Controllers/Channels/QVTagCellItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenHost.h"

namespace {

struct Host {
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::ScreenHost host;
};

fnd::Value tagsOf(int count) {
  static const char* const kWords[] = {"晚风", "吉他", "读书会", "城市声音",     "清晨的鸟",    "地铁里的故事",
                                       "老歌", "雨夜", "方言",   "深夜电台和你", "小提琴练习曲"};
  fnd::Array tags;
  for (int i = 0; i < count; ++i) {
    auto tag = std::make_shared<QVTagItem>();
    tag->setTag(std::string(kWords[i % 11]) + std::to_string(i));
    tags.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
  }
  return fnd::Value(std::move(tags));
}

void TagCloud(benchmark::State& state) {
  Host host;
  const fnd::Value tags = tagsOf(static_cast<int>(state.range(0)));
  const bool whole = state.range(1) != 0;
  size_t buttons = 0;
  for (auto _ : state) {
    QVTagCellItem item;
    item.setCellWidth(375);
    item.setDisplayAllTags(whole);
    item.setFoldLineNumber(2);
    item.setRawObject(tags);
    buttons = item.tagButtonRects() ? item.tagButtonRects()->size() : 0;
    benchmark::DoNotOptimize(item.cellHeight());
  }
  state.counters["buttons"] = static_cast<double>(buttons);
}
BENCHMARK(TagCloud)
    ->ArgNames({"tags", "whole"})
    ->Args({100, 1})
    ->Args({150, 1})
    ->Args({100, 0})
    ->Args({150, 0})
    ->Unit(benchmark::kMicrosecond);

std::string longDescription(size_t bytes) {
  std::string text;
  int n = 0;
  while (text.size() < bytes) {
    text += "这个频道收集城市里的声音：清晨的鸟、地铁的报站、夜市的吆喝和雨打在伞上的声音，欢迎一起来录。";
    if (++n % 3 == 0)
      text += "<a href=\"http://example.com/tag?id=" + std::to_string(n) + "&x=a b\">活动" + std::to_string(n) + "</a>";
    if (n % 7 == 0) text += "\n";
  }
  return text;
}

void HeaderFilter(benchmark::State& state) {
  const std::string text = longDescription(100 * 1024);
  size_t links = 0;
  for (auto _ : state) {
    fnd::Array found;
    benchmark::DoNotOptimize(QVNewTagHeaderCellItem::stringByFilteringHTMLLinksWithString(text, &found));
    links = found.size();
  }
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["links"] = static_cast<double>(links);
}
BENCHMARK(HeaderFilter)->Unit(benchmark::kMicrosecond);

}  // namespace
