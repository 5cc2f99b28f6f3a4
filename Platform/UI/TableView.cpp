/*
 * Shows a long list with views only for the rows and sections in sight. Changes and scrolling mark
 * the table for layout; layoutSubviews runs a pending reload, then layoutVisible trades cells with
 * the reuse pool and the data source, and layoutSupplementary does the like for section headers
 * and footers. Positions come from geometry_. Shown cells, selection, highlight and delete
 * confirmation are keyed by index path, so they have to change along with the rows. Touches and
 * swipes are turned into index paths before they act.
 */
#include "Platform/UI/TableView.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/RefreshControl.h"
#include "Platform/UI/SwipeGestureRecognizer.h"
#include "Platform/UI/Touch.h"

namespace ui {

TableViewDataSource::~TableViewDataSource() = default;
TableViewDelegate::~TableViewDelegate() = default;

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  setAlwaysBounceVertical(true);
  setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb(0.937, 0.937, 0.957) : Color::whiteColor());
  separatorColor_ = Color::rgb(0.78, 0.78, 0.8);
  swipe_ = std::make_shared<SwipeGestureRecognizer>();
  swipe_->setDirection(SwipeDirection::Left);
  // The closure gets a raw pointer because it is held by the recognizer itself; a shared one would
  // be a cycle.
  SwipeGestureRecognizer* rec = swipe_.get();
  swipe_->addTarget(nullptr, "handleSwipe", [this, rec](const fnd::ObjectRef&) {
    if (rec->view() == this) handleSwipe();
  });
  addGestureRecognizer(swipe_);
}

TableView::~TableView() = default;

void TableView::setDataSource(const std::shared_ptr<TableViewDataSource>& d) {
  dataSource_ = d;
  reloadData();
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& d) {
  tableDelegate_ = d;
  // The same object serves as the scroll view's delegate, so it hears of scrolling as well.
  ScrollView::setDelegate(d);
  // Row, header and footer heights come from the delegate, so the geometry has to be asked again.
  reloadData();
}

void TableView::setRowHeight(double h) {
  // Applies only to rows for which the delegate gives no height of its own.
  rowHeight_ = h;
  reloadData();
}

void TableView::setSectionHeaderHeight(double h) {
  sectionHeaderHeight_ = h;
  reloadData();
}

void TableView::setSectionFooterHeight(double h) {
  sectionFooterHeight_ = h;
  reloadData();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
  separatorStyle_ = s;
  // Separators do not affect heights, so restyling the shown cells is enough; others get the style
  // when they are placed.
  for (auto& [path, cell] : visible_) placeCell(*cell, path);
}

void TableView::setSeparatorColor(ColorRef c) {
  separatorColor_ = std::move(c);
  for (auto& [path, cell] : visible_) placeCell(*cell, path);
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(v);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  // The rows move by the new height; the data source is not asked again.
  geometry_ = buildGeometry();
  setContentSize({bounds().width(), geometry_.contentHeight()});
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(v);
  if (tableFooterView_) addSubview(tableFooterView_);
  // The rows stay where they are; only the content height changes, and the next layout puts the
  // view below the last section.
  geometry_ = buildGeometry();
  setContentSize({bounds().width(), geometry_.contentHeight()});
  setNeedsLayout();
}

// ---- Layout ---------------------------------------------------------------------------------

void TableView::layoutSubviews() {
  // Callbacks during layout may use lookups that lay out again. A nested pass would change
  // visible_ while the outer one works on it.
  if (laying_) return;
  laying_ = true;
  // A callback may release the last outside reference to the table while its members are still in
  // use.
  auto keep = weak_from_this().lock();
  // The reload comes first, since everything below reads geometry_.
  if (needsReload_) reloadNow();
  // Set only on a difference, which also catches a change of the table's width.
  if (contentSize().height != geometry_.contentHeight() || contentSize().width != bounds().width())
    setContentSize({bounds().width(), geometry_.contentHeight()});
  double w = bounds().width();
  if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, w, tableHeaderView_->frame().height()});
  if (tableFooterView_)
    tableFooterView_->setFrame({0, geometry_.tableFooterTop(), w, tableFooterView_->frame().height()});
  // Cells come before headers, so that floating headers can be brought in front of the cells just
  // added.
  layoutVisible();
  layoutSupplementary();
  laying_ = false;
}

std::shared_ptr<TableViewCell> TableView::requestCell(const IndexPath& path) {
  ++cellRequests_;
  auto ds = dataSource();
  std::shared_ptr<TableViewCell> cell = ds ? ds->tableViewCellForRowAtIndexPath(*this, path) : nullptr;
  // An empty cell takes the place of a missing one, so layoutVisible does not need to handle null.
  if (!cell) {
    std::fprintf(stderr, "TableView: the data source gave no cell for row %s\n", path.description().c_str());
    cell = std::make_shared<TableViewCell>();
  }
  return cell;
}

// Brings a cell in line with the table's state for its row: frame, separator and selection. It
// runs for new cells and for those already shown, so it is also what moves cells after an update.
void TableView::placeCell(TableViewCell& cell, const IndexPath& path) {
  cell.setFrame({0, geometry_.rowTop(path), bounds().width(), geometry_.rowHeight(path)});
  cell.setSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None, separatorColor_, TableViewCell::kMargin);
  bool sel = selected_ == path || highlighted_ == path;
  // Compared first, so the cell is told only of a real change.
  if (cell.isSelected() != (selected_ == path)) cell.setSelected(selected_ == path, false);
  // Only clears a highlight, such as one left over on a reused cell; setHighlightedRow is what
  // sets it.
  if (!sel && cell.isHighlighted()) cell.setHighlighted(false, false);
}

// Takes a cell out of the table and offers it for reuse. Callers remove it from visible_ first, so
// the delegate does not find it there during the callback.
void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell, const IndexPath& path, bool tell) {
  cell->removeFromSuperview();
  // A confirmation ends with the cell that shows it; otherwise the cell would carry its button to
  // another row.
  if (confirming_ == path) {
    cell->hideDeleteConfirmation();
    confirming_.reset();
  }
  if (tell)
    if (auto dl = tableDelegate()) dl->tableViewDidEndDisplayingCellForRowAtIndexPath(*this, *cell, path);
  // The cell joins the pool only after the delegate was told, so a dequeue in that callback cannot
  // hand it out. Cells without an identifier are not pooled.
  if (!cell->reuseIdentifier().empty()) reuse_[cell->reuseIdentifier()].push_back(cell);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  fnd::assertMainThread();
  auto it = reuse_.find(identifier);
  // An identifier stays in the map after its last cell was taken, so an empty list is checked too.
  // Null tells the caller to make a cell itself.
  if (it == reuse_.end() || it->second.empty()) return nullptr;
  auto cell = std::move(it->second.back());
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

size_t TableView::reusableCellCount(const std::string& identifier) const {
  auto it = reuse_.find(identifier);
  return it == reuse_.end() ? 0 : it->second.size();
}

std::optional<TableViewCellEditingStyle> TableView::editingStyleFor(const IndexPath& path) {
  auto ds = dataSource();
  // Without a data source, or when it refuses, the row has no editing control.
  if (!ds || !ds->tableViewCanEditRowAtIndexPath(*this, path)) return TableViewCellEditingStyle::None;
  // A delegate that returns no value leaves the choice to the table, which is Delete.
  if (auto dl = tableDelegate())
    if (auto s = dl->tableViewEditingStyleForRowAtIndexPath(*this, path)) return s;
  return TableViewCellEditingStyle::Delete;
}

void TableView::layoutVisible() {
  Rect b = bounds();
  // Bounds move with the content offset, so these are the rows now in sight, from top to bottom.
  std::vector<IndexPath> rows = geometry_.rowsBetween(b.minY(), b.maxY());
  std::set<IndexPath> wanted(rows.begin(), rows.end());
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (wanted.count(it->first)) {
      ++it;
      continue;
    }
    // Cell and path are copied because the erase destroys the entry they come from.
    auto cell = it->second;
    IndexPath path = it->first;
    it = visible_.erase(it);
    enqueue(cell, path, true);
  }
  auto dl = tableDelegate();
  for (const IndexPath& path : rows) {
    auto found = visible_.find(path);
    if (found != visible_.end()) {
      placeCell(*found->second, path);
      continue;
    }
    auto cell = requestCell(path);
    // The data source may have reloaded or scrolled: keep only rows still wanted.
    if (needsReload_ || !geometry_.contains(path)) break;
    visible_[path] = cell;
    if (editing_) {
      // The style is set before editing is switched on, so the cell knows which control to show.
      cell->setEditingStyle(editingStyleFor(path).value_or(TableViewCellEditingStyle::None));
      cell->setEditing(true, false);
    } else if (cell->isEditing()) {
      // A pooled cell may date from the time the table was being edited.
      cell->setEditing(false, false);
    }
    // Placed before the delegate is told, so the callback sees the final frame and can still
    // override what was set.
    placeCell(*cell, path);
    if (dl) dl->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, path);
    if (cell->superviewPtr() != this) {
      // Cells stay below the section headers and the table's own views.
      size_t at = 0;
      // Finds the place after the last cell or refresh control. With two cells and a header as
      // subviews it is 2, which puts the new cell behind the header.
      for (size_t i = 0; i < subviews().size(); ++i)
        if (dynamic_cast<TableViewCell*>(subviews()[i].get()) || dynamic_cast<RefreshControl*>(subviews()[i].get()))
          at = i + 1;
      insertSubview(cell, at);
    }
  }
}

std::shared_ptr<View> TableView::makeTitleView(const std::string& title, bool header) {
  auto label = std::make_shared<Label>();
  label->setText(title);
  // Plain headers float over the rows, so they need a filled background; grouped ones stay put and
  // let the table's colour through.
  if (style_ == TableViewStyle::Plain) {
    label->setFont(Font::boldSystemFont(header ? 14 : 13));
    label->setBackgroundColor(Color::rgb(0.97, 0.97, 0.97));
  } else {
    label->setFont(Font::systemFont(14));
    label->setTextColor(Color::rgb(0.43, 0.43, 0.45));
    label->setBackgroundColor(Color::clearColor());
  }
  return label;
}

void TableView::layoutSupplementary() {
  Rect b = bounds();
  auto ds = dataSource();
  auto dl = tableDelegate();
  std::vector<long> sections = geometry_.sectionsBetween(b.minY(), b.maxY());
  std::set<long> wanted(sections.begin(), sections.end());
  // Views of sections out of sight are removed, not pooled; they are made or asked for again when
  // the section returns.
  auto drop = [&wanted](std::map<long, SupplementaryView>& views) {
    for (auto it = views.begin(); it != views.end();) {
      if (wanted.count(it->first)) {
        ++it;
      } else {
        it->second.view->removeFromSuperview();
        it = views.erase(it);
      }
    }
  };
  drop(headers_);
  drop(footers_);
  double w = bounds().width();
  for (long s : sections) {
    for (bool header : {true, false}) {
      double h = header ? geometry_.headerHeight(s) : geometry_.footerHeight(s);
      auto& views = header ? headers_ : footers_;
      // A section that was given no height for this part gets no view, and nobody is asked for
      // one.
      if (h <= 0) continue;
      auto it = views.find(s);
      if (it == views.end()) {
        SupplementaryView sv;
        // The delegate's view takes precedence; a title from the data source is used only when
        // there is none.
        sv.view = dl ? (header ? dl->tableViewViewForHeaderInSection(*this, s)
                               : dl->tableViewViewForFooterInSection(*this, s))
                     : nullptr;
        if (!sv.view && ds) {
          std::string title =
              header ? ds->tableViewTitleForHeaderInSection(*this, s) : ds->tableViewTitleForFooterInSection(*this, s);
          if (!title.empty()) {
            sv.view = makeTitleView(title, header);
            sv.madeByTable = true;
          }
        }
        // Nothing is stored in this case, so the question is put again at the next pass.
        if (!sv.view) continue;
        addSubview(sv.view);
        it = views.emplace(s, sv).first;
      }
      double y = header ? geometry_.sectionTop(s) : geometry_.footerTop(s);
      if (header && style_ == TableViewStyle::Plain) {
        // Floats at the top of the inset bounds while its section is there.
        double top = b.minY() + contentInset().top;
        // For a header 20 high with its section at 100 and the rows' end at 400: with the visible
        // top at 50 it stays at 100, at 250 it floats at 250, and at 390 it is held at 380, pushed
        // off by the end of the rows.
        y = std::max(y, std::min(top, geometry_.footerTop(s) - h));
      }
      Rect f{0, y, w, h};
      // Labels made by the table are indented to the cell margin; views from the delegate take the
      // full width.
      if (it->second.madeByTable) f = {TableViewCell::kMargin, y, std::max(0.0, w - TableViewCell::kMargin), h};
      if (it->second.view->frame() != f) it->second.view->setFrame(f);
      // Cells added in this pass or other headers may lie above it. The test avoids reordering
      // when it is already in front.
      if (header && style_ == TableViewStyle::Plain && subviews().back() != it->second.view)
        bringSubviewToFront(it->second.view);
    }
  }
}

void TableView::didScroll() {
  // Cells follow the offset in this turn's layout pass; a shown delete
  // confirmation ends when the user scrolls.
  if (confirming_ && isDragging()) hideDeleteConfirmation();
  setNeedsLayout();
  RefreshControl::scrollViewDidScroll(*this);
}

// ---- Lookups ----------------------------------------------------------------------------------

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  // Runs any pending layout, so the result matches the current offset and not that of the last
  // pass.
  layoutIfNeeded();
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (auto& [path, cell] : visible_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  layoutIfNeeded();
  std::vector<IndexPath> out;
  for (auto& [path, cell] : visible_) out.push_back(path);
  return out;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) {
  fnd::assertMainThread();
  layoutIfNeeded();
  auto it = visible_.find(path);
  // Null means the row is out of sight or unknown; no cell is made for a lookup.
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
  layoutIfNeeded();
  for (auto& [path, c] : visible_)
    if (c.get() == &cell) return path;
  return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
  // Only geometry_ is needed here, so a pending reload is settled but a mere scroll does not force
  // a layout.
  if (needsReload_) layoutIfNeeded();
  if (p.x < 0 || p.x >= bounds().width()) return std::nullopt;
  return geometry_.rowAtY(p.y);
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& r) {
  if (needsReload_) layoutIfNeeded();
  // Only the vertical extent counts, as rows span the full width.
  return geometry_.rowsBetween(r.minY(), r.maxY());
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& path) {
  if (needsReload_) layoutIfNeeded();
  if (!geometry_.contains(path)) return {};
  return {0, geometry_.rowTop(path), bounds().width(), geometry_.rowHeight(path)};
}

Rect TableView::rectForHeaderInSection(long s) {
  if (needsReload_) layoutIfNeeded();
  return {0, geometry_.sectionTop(s), bounds().width(), geometry_.headerHeight(s)};
}

Rect TableView::rectForFooterInSection(long s) {
  if (needsReload_) layoutIfNeeded();
  return {0, geometry_.footerTop(s), bounds().width(), geometry_.footerHeight(s)};
}

Rect TableView::rectForSection(long s) {
  if (needsReload_) layoutIfNeeded();
  return {0, geometry_.sectionTop(s), bounds().width(), geometry_.sectionBottom(s) - geometry_.sectionTop(s)};
}

std::shared_ptr<View> TableView::headerViewForSection(long section) {
  layoutIfNeeded();
  auto it = headers_.find(section);
  return it == headers_.end() ? nullptr : it->second.view;
}

std::shared_ptr<View> TableView::footerViewForSection(long section) {
  layoutIfNeeded();
  auto it = footers_.find(section);
  return it == footers_.end() ? nullptr : it->second.view;
}

// ---- Selection -----------------------------------------------------------------------------------

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& path, bool animated,
                                     TableViewScrollPosition position) {
  // Selects from code: unlike a tap, it does not tell the delegate. A missing or unknown path just
  // clears the selection.
  layoutIfNeeded();
  if (selected_)
    if (auto it = visible_.find(*selected_); it != visible_.end()) it->second->setSelected(false, animated);
  selected_.reset();
  if (!path || !geometry_.contains(*path)) return;
  selected_ = path;
  // A row out of sight has no cell to tell; placeCell selects it when it scrolls in.
  if (auto it = visible_.find(*path); it != visible_.end()) it->second->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated) {
  // Only the selected row can be deselected; other paths are ignored.
  if (selected_ != path) return;
  selected_.reset();
  if (auto it = visible_.find(path); it != visible_.end()) {
    if (animated)
      View::animate(0.3, [cell = it->second] { cell->setSelected(false, true); });
    else
      it->second->setSelected(false, false);
  }
}

void TableView::setHighlightedRow(const std::optional<IndexPath>& path) {
  // At most one row is highlighted, so the old one is cleared before the new one is set.
  if (highlighted_ == path) return;
  if (highlighted_)
    if (auto it = visible_.find(*highlighted_); it != visible_.end()) it->second->setHighlighted(false, false);
  highlighted_ = path;
  if (highlighted_)
    if (auto it = visible_.find(*highlighted_); it != visible_.end()) it->second->setHighlighted(true, false);
}

// The pointer is owned by visible_ and is good only as long as the row keeps its entry there.
TableViewCell* TableView::cellAt(Point p, IndexPath* path) {
  auto row = indexPathForRowAtPoint(p);
  if (!row) return nullptr;
  auto it = visible_.find(*row);
  if (it == visible_.end()) return nullptr;
  if (path) *path = *row;
  return it->second.get();
}

void TableView::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event*) {
  touchRow_.reset();
  if (touches.empty()) return;
  auto keep = weak_from_this().lock();
  Point p = touches.front()->locationInView(this);
  IndexPath path;
  // Finds no cell for a touch on a header, a footer or the empty area, and the touch is then
  // ignored.
  TableViewCell* cell = cellAt(p, &path);
  if (!cell) return;
  if (confirming_) return;  // the tap only ends the confirmation
  // A touch on the delete control is remembered without a highlight; touchesEnded then asks for
  // confirmation instead of selecting.
  if (editing_ && p.x < TableViewCell::kEditingIndent && cell->editingStyle() == TableViewCellEditingStyle::Delete) {
    touchRow_ = path;
    return;
  }
  bool canSelect = editing_ ? allowsSelectionDuringEditing_ : allowsSelection_;
  if (!canSelect) return;
  // A row that may not highlight is not selected either.
  auto dl = tableDelegate();
  if (dl && !dl->tableViewShouldHighlightRowAtIndexPath(*this, path)) return;
  touchRow_ = path;
  setHighlightedRow(path);
}

void TableView::touchesMoved(const std::vector<std::shared_ptr<Touch>>&, Event*) {}

void TableView::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event*) {
  auto keep = weak_from_this().lock();
  // With a confirmation showing, the tap is used up by closing it and selects nothing.
  if (confirming_) {
    hideDeleteConfirmation();
    touchRow_.reset();
    return;
  }
  if (!touchRow_ || touches.empty()) return;
  IndexPath path = *touchRow_;
  // The touch is finished before any callback runs, so a callback does not find it still under
  // way.
  touchRow_.reset();
  setHighlightedRow(std::nullopt);
  Point p = touches.front()->locationInView(this);
  // A finger lifted over another row selects neither.
  if (indexPathForRowAtPoint(p) != path) return;
  if (editing_ && p.x < TableViewCell::kEditingIndent) {
    showDeleteConfirmationForRow(path);
    return;
  }
  auto dl = tableDelegate();
  // Tapping the selected row again keeps it selected; didSelect is still sent, but no didDeselect.
  if (selected_ && *selected_ != path) {
    // Copied, because the deselect call empties selected_ and the delegate needs the path
    // afterwards.
    IndexPath old = *selected_;
    deselectRowAtIndexPath(old, false);
    if (dl) dl->tableViewDidDeselectRowAtIndexPath(*this, old);
  }
  // Set before the delegate is told, so that it can deselect the row again from its callback.
  selected_ = path;
  if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(true, false);
  if (dl) dl->tableViewDidSelectRowAtIndexPath(*this, path);
}

void TableView::touchesCancelled(const std::vector<std::shared_ptr<Touch>>&, Event*) {
  touchRow_.reset();
  setHighlightedRow(std::nullopt);
}

// ---- Scrolling ------------------------------------------------------------------------------------

void TableView::scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated) {
  if (needsReload_) layoutIfNeeded();
  if (!geometry_.contains(path)) {
    std::fprintf(stderr, "TableView: no row %s to scroll to\n", path.description().c_str());
    return;
  }
  Rect row = rectForRowAtIndexPath(path);
  Point mn = minimumContentOffset(), mx = maximumContentOffset();
  // The height left between the insets, which is the area the row is aligned in.
  double visibleHeight = bounds().height() - contentInset().top - contentInset().bottom;
  double y = contentOffset().y;
  switch (position) {
    case TableViewScrollPosition::None: scrollRectToVisible(row, animated); return;
    case TableViewScrollPosition::Top: y = row.minY() - contentInset().top; break;
    // For a row from 440 to 484, a top inset of 64 and a visible height of 416, y is 462 - 64 -
    // 208 = 190.
    case TableViewScrollPosition::Middle: y = row.midY() - contentInset().top - visibleHeight / 2; break;
    case TableViewScrollPosition::Bottom: y = row.maxY() - contentInset().top - visibleHeight; break;
  }
  // Rows near either end cannot reach the requested position; the offset then stops at its limit.
  y = std::clamp(y, mn.y, mx.y);
  setContentOffset({contentOffset().x, y}, animated);
}

// ---- Editing ----------------------------------------------------------------------------------------

void TableView::setEditing(bool editing, bool animated) {
  if (editing == editing_) return;
  // Brings the shown cells up to date first, so the loop below covers each of them.
  layoutIfNeeded();
  hideDeleteConfirmation();
  editing_ = editing;
  for (auto& [path, cell] : visible_) {
    // The style is asked per row, and only on entering editing. Rows that scroll in later get
    // theirs in layoutVisible.
    if (editing_) cell->setEditingStyle(editingStyleFor(path).value_or(TableViewCellEditingStyle::None));
    cell->setEditing(editing_, animated);
  }
  if (editing_ && selected_) deselectRowAtIndexPath(*selected_, false);
}

bool TableView::showDeleteConfirmationForRow(const IndexPath& path) {
  layoutIfNeeded();
  auto ds = dataSource();
  // Without a data source that can carry out the delete, no button is offered.
  if (!ds || !ds->implementsCommitEditingStyle()) return false;
  if (editingStyleFor(path) != TableViewCellEditingStyle::Delete) return false;
  auto it = visible_.find(path);
  // The button belongs to a cell, so the row has to be in sight.
  if (it == visible_.end()) return false;
  // Closes another row's confirmation first, as confirming_ holds just one path.
  hideDeleteConfirmation();
  std::string title;
  if (auto dl = tableDelegate()) title = dl->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, path);
  if (title.empty()) title = "Delete";
  // The table holds the cell and the cell holds this closure, so a weak reference avoids a cycle.
  std::weak_ptr<fnd::Object> weak = weak_from_this();
  it->second->showDeleteConfirmation(title, [weak, path] {
    if (auto self = std::static_pointer_cast<TableView>(weak.lock())) self->confirmDelete(path);
  });
  confirming_ = path;
  return true;
}

void TableView::hideDeleteConfirmation() {
  if (!confirming_) return;
  if (auto it = visible_.find(*confirming_); it != visible_.end()) it->second->hideDeleteConfirmation();
  confirming_.reset();
}

void TableView::confirmDelete(const IndexPath& path) {
  // The path was fixed when the button appeared. If the confirmation has since ended or moved to
  // another row, the call does nothing.
  if (confirming_ != path) return;
  auto keep = weak_from_this().lock();
  // Closed before the commit, since the data source may delete the row in that call. The table
  // removes no row by itself; it waits for the data source to report the change.
  hideDeleteConfirmation();
  if (auto ds = dataSource())
    ds->tableViewCommitEditingStyleForRowAtIndexPath(*this, TableViewCellEditingStyle::Delete, path);
}

void TableView::handleSwipe() {
  if (editing_) return;
  Point p = swipe_->locationInView(this);
  auto row = indexPathForRowAtPoint(p);
  if (!row) return;
  // The touch that became the swipe may have highlighted a row; forgetting it keeps the end of
  // that touch from selecting.
  touchRow_.reset();
  setHighlightedRow(std::nullopt);
  showDeleteConfirmationForRow(*row);
}

// ---- Drawing ------------------------------------------------------------------------------------------

void TableView::drawRect(GraphicsContext& context, const Rect& rect) {
  ScrollView::drawRect(context, rect);
  if (indexTitles_.empty()) return;
  // The section index down the right edge of the inset bounds.
  Rect b = contentInset().inset(bounds());
  // Ten titles take 16 points each and are centred as a block of 160; 26 titles in a height of 390
  // shrink to 15 each so that they all fit.
  double step = std::min(16.0, b.height() / static_cast<double>(indexTitles_.size()));
  double y = b.midY() - step * static_cast<double>(indexTitles_.size()) / 2;
  auto font = Font::boldSystemFont(11);
  auto tint = Color::rgb(0, 0.48, 1);
  for (const std::string& t : indexTitles_) {
    context.drawString(t, *font, *tint, {b.maxX() - kIndexWidth, y, kIndexWidth, step}, TextAlignment::Center,
                       LineBreakMode::Clip);
    y += step;
  }
}

}  // namespace ui
