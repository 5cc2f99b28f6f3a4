/*
 * Serves a table whose data is an array of section arrays: rows come from the nested arrays, while
 * section heights, titles, views and index titles are asked of the list delegate. With no sections
 * the table still reports one section of one row, which itemForIndexPath fills with a loading or
 * an empty row, so the counts and that method must change together. Moving, deleting and inserting
 * edit a section's array in place; the last two also animate the table, so both must agree when
 * the update ends.
 */
#include "Class/RUXI-Common/Lists/FWGroupTableView.h"

#include "Class/RUXI-Common/Lists/FWGroupTableViewDelegate.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableViewDelegate.h"
#include "Class/RUXI-Common/Lists/NSMutableArray+FWGroupTableView.h"
#include "Platform/Foundation/RunLoop.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace FWGroup = NSMutableArrayFWGroupTableView;

FWGroupTableViewDelegate::~FWGroupTableViewDelegate() = default;

FWGroupTableView::FWGroupTableView(const ui::Rect& frame, long style) : FWTableView(frame, style) {
  setSectionHeaderHeight(0);
  setSectionFooterHeight(0);
}

FWGroupTableView::~FWGroupTableView() { fnd::RunLoop::main().cancelPerforms(this); }

// Null when the list delegate is missing or does not also adopt FWGroupTableViewDelegate; the
// section answers then fall back to zero, empty or nil.
std::shared_ptr<FWGroupTableViewDelegate> FWGroupTableView::groupDelegate() const {
  return std::dynamic_pointer_cast<FWGroupTableViewDelegate>(fwDelegate());
}

long FWGroupTableView::sectionCount() {
  auto list = items();
  return list ? static_cast<long>(list->size()) : 0;
}

// True as soon as a section exists, even during the first load. After that load it is true without
// sections too, so the delegate can be asked about section 0 of an empty list.
bool FWGroupTableView::sectionQuestionsAllowed() { return sectionCount() > 0 || !firstLoading(); }

std::shared_ptr<FWTableCellItem> FWGroupTableView::itemForIndexPath(const ui::IndexPath& path) {
  auto list = items();
  if (list && !list->empty()) {
    // The loading branch below switches scrolling off; the other two put back what was wanted, or
    // the table would stay locked once rows arrive.
    FWTableView::setScrollEnabled(userWantedScrollEnabled());
    auto item = FWGroup::cellItemAtIndexPath(*list, path);
    if (item) return item;
    auto rows = FWGroup::sectionDataSourceWithSection(*list, path.section);
    // Only a row that exists but holds no cell item is logged; a path outside the list gets the
    // blank row silently.
    if (rows && path.row >= 0 && path.row < static_cast<long>(rows->size())) {
      LOG::debug("FWGroupTableView", "row %@ holds no cell item: a blank row stands in", path.description());
    }
    return FWTablePlaceholderCellItem::defaultCellItem();
  }
  if (firstLoading()) {
    FWTableView::setScrollEnabled(false);
    return std::make_shared<FWTableLoadingCellItem>(bounds().size.height, bounds().size.width);
  }
  FWTableView::setScrollEnabled(userWantedScrollEnabled());
  return emptyCellItem();
}

double FWGroupTableView::totalCellItemHeight() {
  double total = 0;
  auto list = items();
  if (!list) return 0;
  for (const fnd::Value& section : *list) {
    const fnd::Array* rows = section.arrayPtr();
    if (!rows) continue;
    for (const fnd::Value& entry : *rows) {
      if (auto item = FWCellItemOf(entry)) total += item->cellHeight();
    }
  }
  return total;
}

void FWGroupTableView::trimDataSource(fnd::Array& dataSource) {
  FWTableView::trimDataSource(dataSource);
  // Takes framework rows off the end one at a time, so a more row followed by a loading row both
  // go. An item of another class stops the loop, and so does a null last item, since its casts
  // fail too.
  while (true) {
    auto last = FWGroup::lastCellItem(dataSource);
    bool framework = std::dynamic_pointer_cast<FWTableLoadingCellItem>(last) ||
                     std::dynamic_pointer_cast<FWTableMoreCellItem>(last) ||
                     std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(last);
    if (!framework) return;
    FWGroup::removeCellItem(dataSource, last);
  }
}

// ---- Sections ---------------------------------------------------------------------------------------

long FWGroupTableView::numberOfSectionsInTableView(ui::TableView&) {
  long n = sectionCount();
  return n > 0 ? n : 1;
}

long FWGroupTableView::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  auto list = items();
  if (!list || list->empty()) return 1;
  auto rows = FWGroup::sectionDataSourceWithSection(*list, section);
  return rows ? static_cast<long>(rows->size()) : 0;
}

double FWGroupTableView::tableViewHeightForHeaderInSection(ui::TableView&, long section) {
  auto d = groupDelegate();
  if (!d || !sectionQuestionsAllowed()) return 0;
  return d->tableViewHeightForHeaderInSection(*this, section).value_or(0);
}

double FWGroupTableView::tableViewHeightForFooterInSection(ui::TableView&, long section) {
  auto d = groupDelegate();
  if (!d || !sectionQuestionsAllowed()) return 0;
  return d->tableViewHeightForFooterInSection(*this, section).value_or(0);
}

std::string FWGroupTableView::tableViewTitleForHeaderInSection(ui::TableView&, long section) {
  auto d = groupDelegate();
  if (!d || !sectionQuestionsAllowed()) return {};
  return d->tableViewTitleForHeaderInSection(*this, section).value_or("");
}

std::string FWGroupTableView::tableViewTitleForFooterInSection(ui::TableView&, long section) {
  auto d = groupDelegate();
  if (!d || !sectionQuestionsAllowed()) return {};
  return d->tableViewTitleForFooterInSection(*this, section).value_or("");
}

std::shared_ptr<ui::View> FWGroupTableView::tableViewViewForHeaderInSection(ui::TableView&, long section) {
  auto d = groupDelegate();
  if (!d || !sectionQuestionsAllowed()) return nullptr;
  return d->tableViewViewForHeaderInSection(*this, section);
}

std::shared_ptr<ui::View> FWGroupTableView::tableViewViewForFooterInSection(ui::TableView&, long section) {
  auto d = groupDelegate();
  if (!d || firstLoading()) return nullptr;
  return d->tableViewViewForFooterInSection(*this, section);
}

std::vector<std::string> FWGroupTableView::sectionIndexTitlesForTableView(ui::TableView&) {
  auto d = groupDelegate();
  if (!d) return {};
  return d->sectionIndexTitlesForTableView(*this).value_or(std::vector<std::string>{});
}

// ---- Moving a row ------------------------------------------------------------------------------------------

void FWGroupTableView::tableViewMoveRowAtIndexPathToIndexPath(ui::TableView&, const ui::IndexPath& from,
                                                              const ui::IndexPath& to) {
  auto list = items();
  if (!list) return;
  auto source = FWGroup::sectionDataSourceWithSection(*list, from.section);
  auto target = FWGroup::sectionDataSourceWithSection(*list, to.section);
  if (!source || !target || from.row < 0 || from.row >= static_cast<long>(source->size())) return;
  // The entry is copied before the erase destroys its slot, and the target is measured afterwards,
  // as both may be the same array. Moving row 0 to row 2 of [a, b, c] first leaves [b, c], so row
  // 2 is the end and the result is [b, c, a].
  fnd::Value entry = (*source)[static_cast<size_t>(from.row)];
  source->erase(source->begin() + from.row);
  long row = std::min<long>(std::max<long>(to.row, 0), static_cast<long>(target->size()));
  target->insert(target->begin() + row, entry);
}

void FWGroupTableView::deleteCellAtIndexPath(const ui::IndexPath& path, ui::TableViewRowAnimation animation) {
  auto list = items();
  if (!list) return;
  auto rows = FWGroup::sectionDataSourceWithSection(*list, path.section);
  if (!rows || path.row < 0 || path.row >= static_cast<long>(rows->size())) return;
  beginUpdates();
  // Read before the erase, since the delegate is handed the item after the row has gone. The
  // section stays in the list even when this was its last row, so the section count does not
  // change.
  auto item = FWCellItemOf((*rows)[static_cast<size_t>(path.row)]);
  rows->erase(rows->begin() + path.row);
  deleteRowsAtIndexPaths({path}, animation);
  endUpdates();
  if (auto d = fwDelegate()) d->tableViewCellItemDidDeleteAtIndexPath(*this, item, path);
}

void FWGroupTableView::insertCellItemAtIndexPath(const std::shared_ptr<FWTableCellItem>& item,
                                                 const ui::IndexPath& path, ui::TableViewRowAnimation animation) {
  auto list = items();
  if (!list || !item) return;
  auto rows = FWGroup::sectionDataSourceWithSection(*list, path.section);
  // A row equal to the section's size is allowed and appends.
  if (!rows || path.row < 0 || path.row > static_cast<long>(rows->size())) return;
  beginUpdates();
  rows->insert(rows->begin() + path.row, fnd::Value(fnd::ObjectRef(item)));
  insertRowsAtIndexPaths({path}, animation);
  endUpdates();
  scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, true);
}
