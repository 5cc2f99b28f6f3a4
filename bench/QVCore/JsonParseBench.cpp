// A 20-post timeline reply (bench/fixtures/feed20.json, ~34 KB) parsed into the
// value model through QVJSONWare, beside the floor: a raw RapidJSON DOM parse of
// the same bytes doing the same checking work (reals read exactly, UTF-8
// validated) but building no value model. The floor runs first; the measured
// parse prints the floor and its ratio to it. A DOM parse with full precision
// only (no UTF-8 check) is shown too, for reference. The compact write of the
// parsed reply is measured as well.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <time.h>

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

// The ratios are taken on the thread's CPU time, like the CPU column, so that
// a busy machine's waits for a core do not blur them.
struct Clock {
  using time_point = double;
  static double now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }
};

double secondsSince(Clock::time_point start) { return Clock::now() - start; }

// Per-iteration times of the floors, set when they run.
double gFloorSeconds = 0;
double gFullPrecisionSeconds = 0;

template <unsigned kFlags>
void domParse(benchmark::State& state, double* perIteration) {
  const fnd::Bytes& bytes = feedReply();
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse<kFlags>(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (doc.HasParseError() || !doc.IsObject()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc);
  }
  *perIteration = secondsSince(start) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_FloorRapidJsonDomFullPrecisionValidated(benchmark::State& state) {
  domParse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag>(state, &gFloorSeconds);
}
BENCHMARK(BM_FloorRapidJsonDomFullPrecisionValidated);

void BM_RapidJsonDomFullPrecision(benchmark::State& state) {
  domParse<rapidjson::kParseFullPrecisionFlag>(state, &gFullPrecisionSeconds);
}
BENCHMARK(BM_RapidJsonDomFullPrecision);

void BM_QVJSONWareParseFeed(benchmark::State& state) {
  const fnd::Bytes& bytes = feedReply();
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    fnd::Value reply = QVJSONWare::objectFromJSONData(bytes);
    if (!reply.isDict()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(reply);
  }
  const double perIteration = secondsSince(start) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  if (gFloorSeconds > 0) {
    state.counters["floor_us"] = gFloorSeconds * 1e6;
    state.counters["x_floor"] = perIteration / gFloorSeconds;
  }
  if (gFullPrecisionSeconds > 0) state.counters["x_dom_full_precision"] = perIteration / gFullPrecisionSeconds;
}
BENCHMARK(BM_QVJSONWareParseFeed);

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
