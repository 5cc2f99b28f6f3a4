// A 20-post timeline reply (bench/fixtures/feed20.json, ~34 KB) parsed into the
// value model through QVJSONWare, compared with a raw RapidJSON DOM parse of the
// same bytes (the floor: no value model, no copies of keys and strings into
// Values). The compact write of the parsed reply is measured too.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "QVCore/VyCore/Core/QVJSONWare.h"

namespace {

const fnd::Bytes& feedReply() {
  static const fnd::Bytes bytes = [] {
    std::ifstream in(RUXI_FEED_FIXTURE, std::ios::binary);
    fnd::Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.empty()) {
      std::fprintf(stderr, "missing fixture %s\n", RUXI_FEED_FIXTURE);
      std::abort();
    }
    return b;
  }();
  return bytes;
}

void BM_QVJSONWareParseFeed(benchmark::State& state) {
  const fnd::Bytes& bytes = feedReply();
  for (auto _ : state) {
    fnd::Value reply = QVJSONWare::objectFromJSONData(bytes);
    if (!reply.isDict()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(reply);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_QVJSONWareParseFeed);

void BM_RapidJsonDomParseFeed(benchmark::State& state) {
  const fnd::Bytes& bytes = feedReply();
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (doc.HasParseError() || !doc.IsObject()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_RapidJsonDomParseFeed);

void BM_QVJSONWareCompactWriteFeed(benchmark::State& state) {
  const fnd::Value reply = QVJSONWare::objectFromJSONData(feedReply());
  size_t written = 0;
  for (auto _ : state) {
    std::optional<std::string> text = QVJSONWare::compactJSONString(reply);
    if (!text) state.SkipWithError("write failed");
    written = text ? text->size() : 0;
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}
BENCHMARK(BM_QVJSONWareCompactWriteFeed);

}  // namespace
