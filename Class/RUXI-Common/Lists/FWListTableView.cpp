#include "Class/RUXI-Common/Lists/FWListTableView.h"

#include <algorithm>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableViewDelegate.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {
// Wait between an insert and the full reload that follows it.
constexpr float kFWListInsertReloadDelay = 0.3f;

// An entry without a cell item does not count: all three casts of null fail.
bool fwListIsFrameworkRow(const fnd::Value& entry) {
  auto item = FWCellItemOf(entry);
  return std::dynamic_pointer_cast<FWTableLoadingCellItem>(item) ||
         std::dynamic_pointer_cast<FWTableMoreCellItem>(item) ||
         std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(item);
}
}  // namespace

FWListTableView::~FWListTableView() { fnd::RunLoop::main().cancelPerforms(this); }

std::shared_ptr<FWTableCellItem> FWListTableView::itemForIndexPath(const ui::IndexPath& path) {
  auto list = items();
  if (list && !list->empty()) {
    FWTableView::setScrollEnabled(userWantedScrollEnabled());
    if (path.row >= 0 && path.row < static_cast<long>(list->size())) {
      auto item = FWCellItemOf((*list)[static_cast<size_t>(path.row)]);
      if (!item) {
        LOG::debug("FWListTableView", "row %@ holds no cell item: a blank row stands in", path.description());
        return FWTablePlaceholderCellItem::defaultCellItem();
      }
      return item;
    }
    return FWTablePlaceholderCellItem::defaultCellItem();
  }
  if (firstLoading()) {
    FWTableView::setScrollEnabled(false);
    // The loading row fills what the top inset leaves: a height of 600 with an inset of 64 gives
    // 536. When nothing would be left, as with 50 and 64, the full height is used.
    double h = bounds().size.height - defaultScrollViewInsets().top;
    return std::make_shared<FWTableLoadingCellItem>(h > 0 ? h : bounds().size.height, bounds().size.width);
  }
  FWTableView::setScrollEnabled(userWantedScrollEnabled());
  return emptyCellItem();
}

double FWListTableView::totalCellItemHeight() {
  double total = 0;
  if (auto list = items()) {
    for (const fnd::Value& entry : *list) {
      if (auto item = FWCellItemOf(entry)) total += item->cellHeight();
    }
  }
  return total;
}

void FWListTableView::trimDataSource(fnd::Array& dataSource) {
  // After the base's trimming, framework rows go only from the end: [a, more, loading] becomes
  // [a], while [more, a] stays.
  FWTableView::trimDataSource(dataSource);
  while (!dataSource.empty() && fwListIsFrameworkRow(dataSource.back())) dataSource.pop_back();
}

void FWListTableView::deleteCellAtIndexPath(const ui::IndexPath& path, ui::TableViewRowAnimation animation) {
  auto list = items();
  if (!list || path.row < 0 || path.row >= static_cast<long>(list->size())) return;
  if (list->size() == 1 && path.row == 0) {
    list->clear();
    reloadData();
    return;
  }
  beginUpdates();
  // Kept for the delegate, which is told after the row has left the list and the table.
  auto item = FWCellItemOf((*list)[static_cast<size_t>(path.row)]);
  list->erase(list->begin() + path.row);
  deleteRowsAtIndexPaths({path}, animation);
  endUpdates();
  if (auto d = fwDelegate()) d->tableViewCellItemDidDeleteAtIndexPath(*this, item, path);
  delayReloadData();
}

void FWListTableView::deleteCellAtIndexPaths(const std::vector<ui::IndexPath>& paths,
                                             ui::TableViewRowAnimation animation) {
  auto list = items();
  if (!list) return;
  if (list->size() == 1) {
    list->clear();
    reloadData();
    return;
  }
  // The objects are noted before anything is erased, because an erase shifts the rows after it.
  // For rows 1 and 3 of [a, b, c, d], b and d are noted and [a, c] remains; erasing row 1 first
  // would have put d at row 2.
  std::vector<fnd::ObjectRef> removed;
  std::vector<ui::IndexPath> rows;
  for (const ui::IndexPath& p : paths) {
    if (p.row < 0 || p.row >= static_cast<long>(list->size())) continue;
    removed.push_back((*list)[static_cast<size_t>(p.row)].object());
    rows.push_back(p);
  }
  std::erase_if(*list, [&removed](const fnd::Value& entry) {
    fnd::ObjectRef o = entry.object();
    return o && std::find(removed.begin(), removed.end(), o) != removed.end();
  });
  beginUpdates();
  deleteRowsAtIndexPaths(rows, animation);
  endUpdates();
  delayReloadData();
}

void FWListTableView::insertCellItemAtIndexPath(const std::shared_ptr<FWTableCellItem>& item, const ui::IndexPath& path,
                                                ui::TableViewRowAnimation animation) {
  auto list = items();
  if (!list || !item || path.row < 0 || path.row > static_cast<long>(list->size())) return;
  if (list->empty()) {
    // The empty list showed one framework row; a row insert would not match
    // the counts, so the first item comes in by a reload.
    list->insert(list->begin(), fnd::Value(fnd::ObjectRef(item)));
    reloadData();
  } else {
    beginUpdates();
    list->insert(list->begin() + path.row, fnd::Value(fnd::ObjectRef(item)));
    insertRowsAtIndexPaths({path}, animation);
    endUpdates();
  }
  // Follows both branches, queued under this object, which the destructor uses to cancel it.
  fnd::RunLoop::main().performAfterDelay(this, static_cast<double>(kFWListInsertReloadDelay),
                                         fnd::guard(this, [](FWTableView& t) { t.reloadData(); }), "reloadData");
}

void FWListTableView::appendCellItem(const std::shared_ptr<FWTableCellItem>& item,
                                     ui::TableViewRowAnimation animation) {
  auto list = items();
  // The count is one past the last row, which the insert accepts as an append; with no list the
  // insert does nothing.
  long count = list ? static_cast<long>(list->size()) : 0;
  insertCellItemAtIndexPath(item, ui::IndexPath::forRow(count, 0), animation);
}

void FWListTableView::insertCellItemsAtIndexPath(const std::vector<std::shared_ptr<FWTableCellItem>>& newItems,
                                                 const ui::IndexPath& path, ui::TableViewRowAnimation animation) {
  auto list = items();
  if (!list || path.row < 0 || path.row > static_cast<long>(list->size())) return;
  bool wasEmpty = list->empty();
  beginUpdates();
  std::vector<ui::IndexPath> rows;
  long row = path.row;
  for (const auto& item : newItems) {
    // A null item takes no row: [x, null, y] inserted at row 2 lands on rows 2 and 3.
    if (!item) continue;
    list->insert(list->begin() + row, fnd::Value(fnd::ObjectRef(item)));
    rows.push_back(ui::IndexPath::forRow(row, path.section));
    ++row;
  }
  // An empty list showed one framework row, which the new rows replace.
  if (wasEmpty) {
    endUpdates();
    reloadData();
  } else {
    insertRowsAtIndexPaths(rows, animation);
    endUpdates();
  }
  scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::None, true);
}

void FWListTableView::moveCellFromIndexPathToIndexPath(const ui::IndexPath& from, const ui::IndexPath& to) {
  auto list = items();
  long n = list ? static_cast<long>(list->size()) : 0;
  if (from.row < 0 || from.row >= n || to.row < 0 || to.row >= n) return;
  fnd::Value entry = (*list)[static_cast<size_t>(from.row)];
  // The target row counts after the removal: moving row 0 of [a, b, c, d] to row 2 leaves [b, c,
  // d], then [b, c, a, d]. Target row 3 is the end of the shortened list, so it appends.
  list->erase(list->begin() + from.row);
  list->insert(list->begin() + to.row, entry);
}

// ---- Moving a row -------------------------------------------------------------------------------

void FWListTableView::tableViewMoveRowAtIndexPathToIndexPath(ui::TableView& table, const ui::IndexPath& from,
                                                             const ui::IndexPath& to) {
  if (from.row == to.row) return;
  moveCellFromIndexPathToIndexPath(from, to);
  // Told after the move, so the delegate finds the list in its new order.
  if (auto d = fwDelegate()) d->tableViewMoveRowAtIndexPathToIndexPath(table, from, to);
}
