// Scrolling a table of labelled cells: one frame of a scroll through a
// 1,000-row table (a 10-point step, then the layout that moves, reuses and
// asks for cells), beside the cost of building one such cell from nothing;
// and a whole-height scroll of tables of 1,000 to 100,000 rows, reporting the
// cells made and the heap the table holds, which stay flat in the number of
// rows but for the row heights (8 bytes a row).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Window.h"

namespace {

class LabelledRows : public ui::TableViewDataSource {
 public:
  explicit LabelledRows(long rows) : rows_(rows) {}
  long tableViewNumberOfRowsInSection(ui::TableView&, long) override { return rows_; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& p) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) {
      cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "row");
      ++made;
    }
    cell->textLabel()->setText("第 " + std::to_string(p.row) + " 行");
    cell->detailTextLabel()->setText(std::to_string(p.row * 7 % 1000));
    return cell;
  }
  long made = 0;

 private:
  long rows_;
};

struct TableScreen {
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::TableView> table;
  std::shared_ptr<LabelledRows> rows;

  explicit TableScreen(long count) {
    ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
    window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 375, 667});
    rows = std::make_shared<LabelledRows>(count);
    table->setDataSource(rows);
    window->addSubview(table);
    table->layoutIfNeeded();
  }
};

// Heap in use, blocks from the arenas and those mapped on their own (large vectors).
size_t heapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

void BM_TableScrollFrame(benchmark::State& state) {
  TableScreen screen(1000);
  double maxY = screen.table->maximumContentOffset().y;
  double y = 0;
  for (auto _ : state) {
    y += 10;
    if (y > maxY) y = 0;
    screen.table->setContentOffset({0, y});
    screen.table->layoutIfNeeded();
  }
  state.counters["cells_made"] = static_cast<double>(screen.rows->made);
}
BENCHMARK(BM_TableScrollFrame);

void BM_TableBuildOneCell(benchmark::State& state) {
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
  long i = 0;
  for (auto _ : state) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "row");
    cell->setFrame({0, 0, 375, 44});
    cell->textLabel()->setText("第 " + std::to_string(i) + " 行");
    cell->detailTextLabel()->setText(std::to_string(i++));
    cell->layoutIfNeeded();
    benchmark::DoNotOptimize(cell);
  }
}
BENCHMARK(BM_TableBuildOneCell);

// The whole height, frame by frame (10 points each).
void BM_TableScrollWholeHeight(benchmark::State& state) {
  long count = state.range(0);
  size_t before = heapInUse();
  TableScreen screen(count);
  size_t held = heapInUse() - before;
  double maxY = screen.table->maximumContentOffset().y;
  for (auto _ : state) {
    for (double y = 0; y <= maxY; y += 10) {
      screen.table->setContentOffset({0, y});
      screen.table->layoutIfNeeded();
    }
    screen.table->setContentOffset({0, 0});
    screen.table->layoutIfNeeded();
  }
  state.counters["rows"] = static_cast<double>(count);
  state.counters["cells_made"] = static_cast<double>(screen.rows->made);
  state.counters["heap_bytes"] = static_cast<double>(held);
  state.counters["frames"] = maxY / 10;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(maxY / 10 + 1));
}
BENCHMARK(BM_TableScrollWholeHeight)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
