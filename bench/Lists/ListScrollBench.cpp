// A list screen of themed rows scrolled top to bottom: the cost of one frame
// (a 10-point step and the layout that moves, reuses and configures cells
// through the list framework) on lists of 100 to 10,000 items, and
// whole-height scrolls of 100 to 10,000 items reporting the cells made and the
// heap the scroll adds, which stay flat in the number of items. The reference is the bare
// table stand-in (bench_ui_table, BM_TableScrollFrame) on the same rows.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Window.h"

namespace {

std::string benchListSourceDir() {
  const char* env = std::getenv("RUXI_SOURCE_DIR");
  return env ? env : RUXI_SOURCE_DIR_DEFAULT;
}

class BenchListViewController : public QVListTableViewController {
 public:
  RUXI_CLASS(BenchListViewController, QVListTableViewController)
};

struct ListScreen {
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<BenchListViewController> screen;
  std::shared_ptr<FWTableView> table;

  explicit ListScreen(long count) {
    ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
    fnd::Bundle::main().setResourcePath(benchListSourceDir() + "/resources");
    window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 480});
    screen = std::make_shared<BenchListViewController>();
    for (long i = 0; i < count; ++i) {
      auto item = std::make_shared<QVDefaultCellItem>("第 " + std::to_string(i) + " 行");
      screen->dataSource()->push_back(fnd::Value(fnd::ObjectRef(item)));
    }
    table = screen->tableView();
    window->addSubview(screen->view());
    table->layoutIfNeeded();
  }
};

size_t benchListHeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Signed: the heap may also shrink while a list scrolls.
double benchListHeapAddedKB(size_t before) {
  return (static_cast<double>(benchListHeapInUse()) - static_cast<double>(before)) / 1024.0;
}

void BM_ListScreenScrollFrame(benchmark::State& state) {
  ListScreen list(state.range(0));
  size_t before = benchListHeapInUse();
  double maxY = list.table->maximumContentOffset().y;
  double y = list.table->contentOffset().y;
  for (auto _ : state) {
    y += 10;
    if (y > maxY) y = list.table->minimumContentOffset().y;
    list.table->setContentOffset({0, y});
    list.table->layoutIfNeeded();
  }
  state.counters["cells_asked"] = static_cast<double>(list.table->cellRequestCount());
  state.counters["heap_added_kB"] = benchListHeapAddedKB(before);
}
BENCHMARK(BM_ListScreenScrollFrame)->Arg(100)->Arg(1000)->Arg(10000);

void BM_ListScreenWholeScroll(benchmark::State& state) {
  ListScreen list(state.range(0));
  size_t before = benchListHeapInUse();
  size_t frames = 0;
  for (auto _ : state) {
    double maxY = list.table->maximumContentOffset().y;
    for (double y = list.table->minimumContentOffset().y; y <= maxY; y += 10) {
      list.table->setContentOffset({0, y});
      list.table->layoutIfNeeded();
      ++frames;
    }
    list.table->setContentOffset(list.table->minimumContentOffset());
    list.table->layoutIfNeeded();
  }
  size_t cells = list.table->reusableCellCount("CellQVDefaultCellIdentifier") + list.table->visibleCells().size();
  state.counters["cells_held"] = static_cast<double>(cells);
  state.counters["heap_added_kB"] = benchListHeapAddedKB(before);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListScreenWholeScroll)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
