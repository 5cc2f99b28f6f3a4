// The statistics file read back on every return to the foreground, by the
// number of records it holds (error-log lines of one session): the time per
// record should stay flat as the file grows.
#include <benchmark/benchmark.h>

#include <string>

#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-Common/Statistics/FWStatStrategy.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"

namespace {

void BM_StatisticsFileRead(benchmark::State& state) {
  fnd::AppHome::setRoot(fnd::FileManager::temporaryDirectory() + "bench-statistics");
  auto stat = FWStat::getInstance();
  stat->setStrategyName("normal");
  stat->strategy()->addNewSessionWithLastCrashed(false);
  const int64_t records = state.range(0);
  for (int64_t i = 0; i < records; ++i) {
    stat->addStatObjectForType("[ERROR] [net] request " + std::to_string(i) + " failed", 9);
  }
  stat->writeStatDataToFile();
  for (auto _ : state) {
    stat->readStatDataFromFile();
    benchmark::DoNotOptimize(stat->strategy().get());
  }
  state.counters["per_record"] = benchmark::Counter(static_cast<double>(state.iterations()) * records,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  fnd::FileManager::removeItem(stat->logPath());
}
BENCHMARK(BM_StatisticsFileRead)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
