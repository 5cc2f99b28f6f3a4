// The table's rows as its data source gives them: counts and heights asked
// afresh for a full reload, and updates in place (rows inserted, deleted,
// reloaded or moved) with the shown cells following their rows.
#include "Platform/UI/TableView.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "Platform/Foundation/MainThread.h"

namespace ui {

// ---- Reload ------------------------------------------------------------------------------

void TableView::reloadData() {
  fnd::assertMainThread();
  // Only marks the table. The next layout pass calls reloadNow, so several calls before it cost
  // one reload.
  needsReload_ = true;
  setNeedsLayout();
}

long TableView::numberOfSections() {
  // A pending reload runs first, so the caller gets the new count and not the one from before
  // reloadData.
  if (needsReload_) layoutIfNeeded();
  return geometry_.numberOfSections();
}

long TableView::numberOfRowsInSection(long section) {
  if (needsReload_) layoutIfNeeded();
  return geometry_.numberOfRows(section);
}

TableRowGeometry TableView::buildGeometry() {
  // Rebuilt from the current heights in geometry_, with the header and footer
  // views' heights as they are now.
  std::vector<TableRowGeometry::SectionHeights> sections(static_cast<size_t>(geometry_.numberOfSections()));
  for (long s = 0; s < geometry_.numberOfSections(); ++s) {
    auto& sec = sections[static_cast<size_t>(s)];
    sec.header = geometry_.headerHeight(s);
    sec.footer = geometry_.footerHeight(s);
    // These heights already have defaults filled in and negatives raised to 0, so nobody needs to
    // be asked again.
    for (long r = 0; r < geometry_.numberOfRows(s); ++r) sec.rows.push_back(geometry_.rowHeight({s, r}));
  }
  return TableRowGeometry(tableHeaderView_ ? tableHeaderView_->frame().height() : 0, sections,
                          tableFooterView_ ? tableFooterView_->frame().height() : 0);
}

// Counts as the data source gives them now, heights as the delegate does.
static TableRowGeometry askTableGeometry(TableView& table, TableViewDataSource* ds, TableViewDelegate* dl,
                                         double headerViewHeight, double footerViewHeight) {
  std::vector<TableRowGeometry::SectionHeights> sections;
  // Without a data source the table has no sections, so the loop below can use ds unchecked.
  long count = ds ? std::max(0L, ds->numberOfSectionsInTableView(table)) : 0;
  sections.resize(static_cast<size_t>(count));
  bool grouped = table.style() == TableViewStyle::Grouped;
  for (long s = 0; s < count; ++s) {
    auto& sec = sections[static_cast<size_t>(s)];
    long rows = std::max(0L, ds->tableViewNumberOfRowsInSection(table, s));
    // A negative height leaves the choice to the table. A grouped table then uses its default
    // height; a plain one does so only if the section has a title or a view, and otherwise gives
    // the header 0. An answer of 0 or more is taken as it is.
    double h = dl ? dl->tableViewHeightForHeaderInSection(table, s) : -1;
    if (h < 0) {
      bool has = grouped || !ds->tableViewTitleForHeaderInSection(table, s).empty() ||
                 (dl && dl->tableViewViewForHeaderInSection(table, s));
      h = has ? table.sectionHeaderHeight() : 0;
    }
    sec.header = h;
    // The footer follows the same rule with its own default.
    h = dl ? dl->tableViewHeightForFooterInSection(table, s) : -1;
    if (h < 0) {
      bool has = grouped || !ds->tableViewTitleForFooterInSection(table, s).empty() ||
                 (dl && dl->tableViewViewForFooterInSection(table, s));
      h = has ? table.sectionFooterHeight() : 0;
    }
    sec.footer = h;
    sec.rows.resize(static_cast<size_t>(rows));
    for (long r = 0; r < rows; ++r) {
      // Each row is asked about, in sight or not, since the content height needs them all. An
      // answer of 0 stays 0; only a negative one becomes the table's row height.
      double rh = dl ? dl->tableViewHeightForRowAtIndexPath(table, {s, r}) : -1;
      sec.rows[static_cast<size_t>(r)] = rh < 0 ? table.rowHeight() : rh;
    }
  }
  return TableRowGeometry(headerViewHeight, sections, footerViewHeight);
}

void TableView::reloadNow() {
  // Callbacks below may release the last outside reference to the table.
  auto keep = weak_from_this().lock();
  // Cleared before the callbacks: one that asks for a count gets the old geometry instead of
  // starting another layout, and one that calls reloadData sets the flag again for a later pass.
  needsReload_ = false;
  auto ds = dataSource();
  auto dl = tableDelegate();
  // Every shown cell leaves; headers and footers are asked again.
  auto shown = std::move(visible_);
  // A moved-from map has no promised content, so it is emptied outright. Callbacks during the loop
  // then find no visible rows, and cannot disturb the map being walked.
  visible_.clear();
  // Cells with a reuse identifier land in the pool, ready for the requests of the next
  // layoutVisible.
  for (auto& [path, cell] : shown) enqueue(cell, path, true);
  for (auto& [s, h] : headers_) h.view->removeFromSuperview();
  for (auto& [s, f] : footers_) f.view->removeFromSuperview();
  headers_.clear();
  footers_.clear();
  // Index paths may mean other rows after a reload, so no state tied to one is carried over.
  selected_.reset();
  highlighted_.reset();
  confirming_.reset();
  geometry_ = askTableGeometry(*this, ds.get(), dl.get(), tableHeaderView_ ? tableHeaderView_->frame().height() : 0,
                               tableFooterView_ ? tableFooterView_->frame().height() : 0);
  indexTitles_ = ds ? ds->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
  // No cells are made here; that is left to the layout pass that called this or that the caller
  // asks for.
  setContentSize({bounds().width(), geometry_.contentHeight()});
}

// ---- Updates ----------------------------------------------------------------------------------------

void TableView::beginUpdates() {
  fnd::assertMainThread();
  // Settles a pending reload first, so geometry_ holds the rows that the batch's deletes refer to.
  if (needsReload_) layoutIfNeeded();
  ++updateDepth_;
}

void TableView::endUpdates() {
  fnd::assertMainThread();
  // An end without a begin is ignored; in nested pairs only the outermost end applies the changes.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  Update u = std::move(pending_);
  // The batch is emptied before it is applied, so a callback that starts a new one does not add to
  // the old.
  pending_ = {};
  applyUpdate(std::move(u));
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
  fnd::assertMainThread();
  if (updateDepth_ == 0) {
    if (needsReload_) layoutIfNeeded();
    applyUpdate({paths, {}, animation});
    return;
  }
  pending_.inserts.insert(pending_.inserts.end(), paths.begin(), paths.end());
  // One animation serves the whole batch: the last one other than None wins, and a later None does
  // not cancel it.
  if (animation != TableViewRowAnimation::None) pending_.animation = animation;
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
  fnd::assertMainThread();
  if (updateDepth_ == 0) {
    if (needsReload_) layoutIfNeeded();
    applyUpdate({{}, paths, animation});
    return;
  }
  // Deletes name rows as they were before the update, inserts as they are after it; applyUpdate
  // checks each against the matching geometry.
  pending_.deletes.insert(pending_.deletes.end(), paths.begin(), paths.end());
  if (animation != TableViewRowAnimation::None) pending_.animation = animation;
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
  fnd::assertMainThread();
  if (needsReload_) {
    layoutIfNeeded();
    return;  // everything was just asked again
  }
  // A reloaded row is a row deleted and inserted at once.
  if (updateDepth_ == 0) {
    // The same paths on both sides cancel out in the row counts, while the old cell leaves and a
    // new one is requested.
    applyUpdate({paths, paths, animation});
    return;
  }
  pending_.inserts.insert(pending_.inserts.end(), paths.begin(), paths.end());
  pending_.deletes.insert(pending_.deletes.end(), paths.begin(), paths.end());
  if (animation != TableViewRowAnimation::None) pending_.animation = animation;
}

// Compares the data source's new counts with the old geometry and the listed changes, then renames
// the shown cells' paths and lays out. If the numbers disagree it falls back to a full reload,
// which also clears the selection.
void TableView::applyUpdate(Update u) {
  auto keep = weak_from_this().lock();
  auto ds = dataSource();
  auto dl = tableDelegate();
  // Sorted for the binary search and the insert loop in mapRow; duplicates go, as they would be
  // counted twice.
  std::sort(u.deletes.begin(), u.deletes.end());
  u.deletes.erase(std::unique(u.deletes.begin(), u.deletes.end()), u.deletes.end());
  std::sort(u.inserts.begin(), u.inserts.end());
  u.inserts.erase(std::unique(u.inserts.begin(), u.inserts.end()), u.inserts.end());

  TableRowGeometry next =
      askTableGeometry(*this, ds.get(), dl.get(), tableHeaderView_ ? tableHeaderView_->frame().height() : 0,
                       tableFooterView_ ? tableFooterView_->frame().height() : 0);
  // The counts must add up, or the update cannot be applied row by row.
  bool valid = next.numberOfSections() == geometry_.numberOfSections();
  for (const IndexPath& p : u.deletes) valid = valid && geometry_.contains(p);
  for (const IndexPath& p : u.inserts) valid = valid && next.contains(p);
  for (long s = 0; valid && s < next.numberOfSections(); ++s) {
    auto inSection = [s](const std::vector<IndexPath>& v) {
      return std::count_if(v.begin(), v.end(), [s](const IndexPath& p) { return p.section == s; });
    };
    // With 5 rows, 2 deleted and 1 inserted, the data source has to report 4.
    valid = next.numberOfRows(s) == geometry_.numberOfRows(s) - inSection(u.deletes) + inSection(u.inserts);
  }
  if (!valid) {
    std::fprintf(stderr,
                 "TableView: invalid update: the data source's counts do not match the rows inserted and deleted; "
                 "reloading all rows\n");
    reloadNow();
    setNeedsLayout();
    layoutIfNeeded();
    return;
  }

  // Old index path -> new one, for rows kept.
  auto mapRow = [&u](const IndexPath& old) -> std::optional<IndexPath> {
    if (std::binary_search(u.deletes.begin(), u.deletes.end(), old)) return std::nullopt;
    long r = old.row;
    // First close the gaps: the row moves up by the number of deleted rows above it.
    r -= std::count_if(u.deletes.begin(), u.deletes.end(),
                       [&old](const IndexPath& d) { return d.section == old.section && d.row < old.row; });
    // Insert paths are final positions, so they are applied in ascending order. With row 1 deleted
    // and rows 0 and 3 inserted, old row 3 becomes 2, then 3 because of insert 0, then 4 because
    // of insert 3. In descending order it would wrongly end at 3.
    for (const IndexPath& i : u.inserts)
      if (i.section == old.section && i.row <= r) ++r;
    return IndexPath{old.section, r};
  };
  std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
  auto shown = std::move(visible_);
  visible_.clear();
  // Kept cells change only their key here; cells of deleted rows are reported under their old
  // path.
  for (auto& [path, cell] : shown) {
    if (auto np = mapRow(path))
      moved[*np] = cell;
    else
      enqueue(cell, path, true);
  }
  visible_ = std::move(moved);
  // The selection follows its row, and becomes empty if that row was deleted.
  if (selected_) selected_ = mapRow(*selected_);
  highlighted_.reset();
  touchRow_.reset();
  if (confirming_) hideDeleteConfirmation();
  geometry_ = std::move(next);
  setContentSize({bounds().width(), geometry_.contentHeight()});
  // The offset may now lie past the end.
  Point mx = maximumContentOffset();
  // During a drag the offset is left to the finger.
  if (!isDragging() && contentOffset().y > mx.y) setContentOffset({contentOffset().x, mx.y});
  if (u.animation != TableViewRowAnimation::None) {
    // Kept cells still have their old frames at this point, so a layout inside the block animates
    // them to the new ones.
    View::animate(kRowAnimationDuration, [this] {
      layoutVisible();
      layoutSupplementary();
    });
  } else {
    layoutVisible();
    layoutSupplementary();
  }
}

bool TableView::moveRowAtIndexPath(const IndexPath& from, const IndexPath& to) {
  if (needsReload_) layoutIfNeeded();
  auto ds = dataSource();
  if (!ds || !geometry_.contains(from)) return false;
  if (!ds->tableViewCanMoveRowAtIndexPath(*this, from)) return false;
  // The target index counts rows without the moved one. In a section of 3, a row can go to 0 to 2
  // within it, or to 0 to 3 when it comes from another section.
  long rowsThere = geometry_.numberOfRows(to.section) - (from.section == to.section ? 1 : 0);
  if (to.section < 0 || to.section >= geometry_.numberOfSections() || to.row < 0 || to.row > rowsThere) return false;
  // The data source changes its rows before the table follows, and it hears of a move onto the
  // same place too.
  ds->tableViewMoveRowAtIndexPathToIndexPath(*this, from, to);
  if (from == to) return true;
  // Geometry: the row's height goes with it.
  std::vector<TableRowGeometry::SectionHeights> sections(static_cast<size_t>(geometry_.numberOfSections()));
  for (long s = 0; s < geometry_.numberOfSections(); ++s) {
    auto& sec = sections[static_cast<size_t>(s)];
    sec.header = geometry_.headerHeight(s);
    sec.footer = geometry_.footerHeight(s);
    for (long r = 0; r < geometry_.numberOfRows(s); ++r) sec.rows.push_back(geometry_.rowHeight({s, r}));
  }
  double h = geometry_.rowHeight(from);
  auto& src = sections[static_cast<size_t>(from.section)].rows;
  // Erase comes before insert because to.row refers to the list after the removal; both may be the
  // same list.
  src.erase(src.begin() + from.row);
  auto& dst = sections[static_cast<size_t>(to.section)].rows;
  dst.insert(dst.begin() + to.row, h);
  geometry_ = TableRowGeometry(geometry_.tableHeaderHeight(), sections,
                               tableFooterView_ ? tableFooterView_->frame().height() : 0);
  // Cells: the moved one to its new row, the others shift.
  auto mapRow = [&](const IndexPath& old) {
    if (old == from) return to;
    // Close the gap, then open the new one. Moving row 1 to 3 takes row 2 to 1 and row 3 to 2,
    // while row 4 goes to 3 and back to 4.
    IndexPath p = old;
    if (p.section == from.section && p.row > from.row) --p.row;
    if (p.section == to.section && p.row >= to.row) ++p.row;
    return p;
  };
  std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
  // No cell is requested for the move itself; layoutVisible then drops and adds those that crossed
  // the edge of the bounds.
  for (auto& [path, cell] : visible_) moved[mapRow(path)] = cell;
  visible_ = std::move(moved);
  if (selected_) selected_ = mapRow(*selected_);
  hideDeleteConfirmation();
  setContentSize({bounds().width(), geometry_.contentHeight()});
  layoutVisible();
  layoutSupplementary();
  return true;
}

}  // namespace ui
