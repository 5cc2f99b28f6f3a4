/*
 * Feeds a single-section table from a list of cell items and keeps the two in step. viewDidLoad
 * creates the table, viewWillAppear fills an empty list, and from then on the table pulls counts,
 * heights and cells through the callbacks, which look their row up with
 * cellItemWithIndexPathTableView. Row edits change the list and the table inside one update batch,
 * then reload the table later through afterDelay. The scroll callbacks lead to
 * loadImagesForOnscreenRows, which limits its own rate with a stored time.
 */
#include "Class/RUXI-Common/Lists/QVHJBaseTableViewController.h"

#include <cmath>

#include "Class/RUXI-Common/Lists/JXBaseCell.h"
#include "Class/RUXI-Common/Lists/QVHJBaseCell.h"
#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "Class/RUXI-Common/Lists/QVRefreshControl.h"
#include "QVCore/VyCore/Core/Categories/UIWindow+Tools.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

QVHJBaseTableViewController::QVHJBaseTableViewController(ui::TableViewStyle style) : tableViewStyle_(style) {}

// The view tree shares ownership of the table and may keep it longer than this screen, so both
// links are cleared to stop it from calling a destroyed object.
QVHJBaseTableViewController::~QVHJBaseTableViewController() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

// Does not return null: after setDataSource(nullptr) the next call makes a fresh empty list, and
// viewWillAppear would then fill it again.
std::shared_ptr<QVHJDataSource> QVHJBaseTableViewController::dataSource() {
  if (!dataSource_) dataSource_ = std::make_shared<QVHJDataSource>();
  return dataSource_;
}

// The callback receives the screen as its argument, so callers need not capture this, which would
// bypass the guard.
void QVHJBaseTableViewController::afterDelay(double seconds, std::function<void(QVHJBaseTableViewController&)> fn) {
  fnd::dispatchAfter(seconds, fnd::mainQueue(), fnd::guard(this, std::move(fn)));
}

// ---- Life cycle -----------------------------------------------------------------------------

void QVHJBaseTableViewController::viewDidLoad() {
  QVHJBaseViewController::viewDidLoad();
  view()->setClipsToBounds(true);
  tableView_ = std::make_shared<QVTableView>(view()->bounds(), tableViewStyle_);
  // shared_from_this needs a shared_ptr owner, so the view must not load while the screen is still
  // under construction.
  auto self = std::dynamic_pointer_cast<QVHJBaseTableViewController>(shared_from_this());
  tableView_->setDelegate(self);
  tableView_->setDataSource(self);
  tableView_->setSectionHeaderHeight(0);
  tableView_->setSectionFooterHeight(0);
  view()->addSubview(tableView_);
  // Runs after the table exists, since the setter otherwise only stores the value. The flag is
  // read just here, so it has to be set before the view loads; when on, it replaces an inset set
  // earlier.
  if (adjustTableContentInset_) setDefaultTableContentInset({64, 0, 0, 0});
}

void QVHJBaseTableViewController::viewWillAppear(bool animated) {
  QVHJBaseViewController::viewWillAppear(animated);
  // The test is repeated at each appearance: a filled list is kept as it is, while one that
  // generateDataSource left empty is asked for again next time.
  if (dataSource()->isEmpty()) {
    generateDataSource();
    if (tableView_) tableView_->reloadData();
  }
}

void QVHJBaseTableViewController::viewDidLayoutSubviews() {
  QVHJBaseViewController::viewDidLayoutSubviews();
  if (!tableView_) return;
  // Repeated after each layout pass, so the refresh control stays behind its sibling views instead
  // of lying over the rows.
  if (auto control = tableView_->refreshControl()) {
    if (auto parent = control->superview()) parent->sendSubviewToBack(control);
  }
}

// Before the view loads, this only records the value. Afterwards the indicators get the same
// insets as the content, so the scroll bar spans the same area as the rows.
void QVHJBaseTableViewController::setDefaultTableContentInset(const ui::EdgeInsets& insets) {
  defaultTableContentInset_ = insets;
  if (!tableView_) return;
  tableView_->setContentInset(insets);
  tableView_->setScrollIndicatorInsets(insets);
}

// ---- Table answers ------------------------------------------------------------------------------

QVHJBaseTableViewController::ItemRef QVHJBaseTableViewController::cellItemWithIndexPathTableView(
    const ui::IndexPath& path, ui::TableView&) {
  return dataSource()->cellItemForIndexPath(path);
}

// The section is ignored because there is only one. A subclass that reports more sections must
// override this too, or each of them would claim the whole list.
long QVHJBaseTableViewController::tableViewNumberOfRowsInSection(ui::TableView&, long) {
  return static_cast<long>(dataSource()->cellItemsCount());
}

std::shared_ptr<ui::TableViewCell> QVHJBaseTableViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& path) {
  ItemRef item = cellItemWithIndexPathTableView(path, tableView);
  // The table needs a cell for each row it asks about, so a path without an item gets a bare one.
  if (!item) return std::make_shared<ui::TableViewCell>();
  // A reused cell still shows its former row, which is why the blocks and values below run for
  // reused and new cells alike.
  std::shared_ptr<ui::TableViewCell> cell = tableView.dequeueReusableCellWithIdentifier(item->cellIdentifier());
  if (!cell) cell = QVHJBaseCell::makeCell(item->cellClass(), item->cellStyle(), item->cellIdentifier());
  // An item without a cell class: a plain row, so a wrong item never breaks the table.
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(static_cast<ui::TableViewCellStyle>(item->cellStyle()),
                                               item->cellIdentifier());
  }
  fnd::ObjectRef screen = selfRef();
  // The order matters: this block prepares the cell, setValuesWithCellItem fills it, and the
  // did-set block comes last, so it can override what the item wrote. A plain fallback cell skips
  // the middle step but still gets both blocks.
  if (item->cellValuesWillSetBlock()) item->cellValuesWillSetBlock()(item, cell, path, screen);
  if (auto hj = std::dynamic_pointer_cast<QVHJBaseCell>(cell)) hj->setValuesWithCellItem(item);
  if (item->cellValuesDidSetBlock()) item->cellValuesDidSetBlock()(item, cell, path, screen);
  return cell;
}

double QVHJBaseTableViewController::tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& path) {
  ItemRef item = cellItemWithIndexPathTableView(path, tableView);
  // Height 0 hides the bare cell that tableViewCellForRowAtIndexPath returns for a path without an
  // item.
  return item ? item->cellHeight() : 0;
}

void QVHJBaseTableViewController::tableViewWillDisplayCellForRowAtIndexPath(ui::TableView& tableView,
                                                                            ui::TableViewCell& cell,
                                                                            const ui::IndexPath& path) {
  ItemRef item = cellItemWithIndexPathTableView(path, tableView);
  if (!item || !item->cellWillDisplayBlock()) return;
  // The local copy keeps the function alive while it runs, even if it replaces itself on the item.
  auto block = item->cellWillDisplayBlock();
  block(item, std::static_pointer_cast<ui::TableViewCell>(cell.shared_from_this()), path, selfRef());
}

bool QVHJBaseTableViewController::tableViewShouldHighlightRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& path) {
  ItemRef item = cellItemWithIndexPathTableView(path, tableView);
  return item && item->selectable();
}

void QVHJBaseTableViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& path) {
  ItemRef item = cellItemWithIndexPathTableView(path, tableView);
  if (!item || !item->selectable()) return;
  std::shared_ptr<ui::TableViewCell> cell = tableView.cellForRowAtIndexPath(path);
  // A null cell, or one that is not a QVHJBaseCell, skips the item's block; the deselection and
  // the hook below still happen, so an override of the hook must cope with a null cell.
  if (std::dynamic_pointer_cast<QVHJBaseCell>(cell) && item->cellSelectionBlock()) {
    auto block = item->cellSelectionBlock();
    block(item, cell, path, selfRef());
  }
  // The block may have changed the item by now: if it turned selectable off, the row keeps its
  // selection.
  if (item->selectable()) tableView.deselectRowAtIndexPath(path, true);
  cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(tableView, item, cell, path);
}

void QVHJBaseTableViewController::cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(
    ui::TableView&, const ItemRef&, const std::shared_ptr<ui::TableViewCell>&, const ui::IndexPath&) {
  if (!isViewLoaded()) return;
  if (auto window = view()->windowRef()) {
    // The search covers the whole window, so a text field outside this table loses the keyboard as
    // well.
    if (auto responder = UIWindowTools::findFirstResponder(*window)) responder->resignFirstResponder();
  }
}

// Must accept the same selectors as performCellActionSelector, which silently ignores others. A
// subclass that adds an action extends both.
bool QVHJBaseTableViewController::respondsToCellActionSelector(std::string_view selector) const {
  return selector == kJXBaseCellDefaultOperationSelector;
}

void QVHJBaseTableViewController::performCellActionSelector(std::string_view selector, const fnd::Value& info) {
  if (selector == kJXBaseCellDefaultOperationSelector) jxcellBaseDefaultOperationButtonPressedWithInfo(info);
}

// ---- Refresh and rows ------------------------------------------------------------------------------

void QVHJBaseTableViewController::dragDownRefresh() {
  if (!tableView_ || !tableView_->refreshControl()) return;
  double now = fnd::now();
  // With a refresh accepted at 10.0 s, a call at 10.2 s is dropped and one at 10.5 s goes through.
  // Dropped calls leave the stored time alone, so repeated calls cannot postpone the next refresh
  // forever.
  if (lastDragDownRefreshDate_ && now - *lastDragDownRefreshDate_ < kDelayedStep) return;
  lastDragDownRefreshDate_ = now;
  // The negative offset pulls the content 64 points down, and the delay below gives this animation
  // time to play before the control starts.
  tableView_->setContentOffset({0, kRefreshPullOffset}, true);
  afterDelay(kDelayedStep, [](QVHJBaseTableViewController& self) {
    // Looked up again because the control may have been removed or exchanged during the delay.
    auto control = self.tableView_ ? self.tableView_->refreshControl() : nullptr;
    if (!control) return;
    // Ending first resets a control that is already refreshing, so beginRefreshing starts it anew.
    control->endRefreshing();
    control->beginRefreshing();
    self.tableviewWillReload(control);
  });
}

void QVHJBaseTableViewController::deleteCellItemAtIndexPathWithRowAnimation(const ItemRef& item,
                                                                            const ui::IndexPath& path,
                                                                            ui::TableViewRowAnimation animation) {
  // The empty lambda is not an empty std::function: it passes the completion test in the overload,
  // and that is what triggers the later reload.
  deleteCellItemAtIndexPathWithRowAnimation(item, path, animation, [] {});
}

void QVHJBaseTableViewController::deleteCellItemAtIndexPathWithRowAnimation(const ItemRef& item,
                                                                            const ui::IndexPath& path,
                                                                            ui::TableViewRowAnimation animation,
                                                                            Completion completion) {
  auto list = dataSource();
  // The list removes by item but the table removes by path, so the caller must pass the path where
  // this item currently stands.
  if (path.row < 0 || static_cast<uint64_t>(path.row) >= list->cellItemsCount() || !list->containsCellItem(item))
    return;
  if (!tableView_) return;
  // By endUpdates the list must have shrunk by as many rows as the table was told to delete, here
  // 5 items to 4 with one path; a table view rejects a batch whose counts disagree.
  tableView_->beginUpdates();
  list->removeCellItem(item);
  tableView_->deleteRowsAtIndexPaths({path}, animation);
  tableView_->endUpdates();
  if (!completion) return;
  afterDelay(kDelayedStep, [completion = std::move(completion)](QVHJBaseTableViewController& self) {
    // The completion runs before the reload, so changes it makes to the items show up at once.
    completion();
    if (self.tableView_) self.tableView_->reloadData();
  });
}

void QVHJBaseTableViewController::insertCellItemAtIndexPathWithRowAnimation(const ItemRef& item,
                                                                            const ui::IndexPath& path,
                                                                            ui::TableViewRowAnimation animation) {
  // As with deletion, the non-empty lambda asks for the delayed reload.
  insertCellItemAtIndexPathWithRowAnimation(item, path, animation, [] {});
}

void QVHJBaseTableViewController::insertCellItemAtIndexPathWithRowAnimation(const ItemRef& item,
                                                                            const ui::IndexPath& path,
                                                                            ui::TableViewRowAnimation animation,
                                                                            Completion completion) {
  auto list = dataSource();
  // A row equal to the count is allowed and appends: with 3 items, rows 0 to 3 are accepted and 4
  // is refused. A refused insertion does not run the completion.
  if (!item || path.row < 0 || static_cast<uint64_t>(path.row) > list->cellItemsCount() || !tableView_) return;
  tableView_->beginUpdates();
  list->insertCellItem(item, static_cast<uint64_t>(path.row));
  tableView_->insertRowsAtIndexPaths({path}, animation);
  tableView_->endUpdates();
  if (!completion) return;
  afterDelay(kDelayedStep, [completion = std::move(completion)](QVHJBaseTableViewController& self) {
    completion();
    if (self.tableView_) self.tableView_->reloadData();
  });
}

void QVHJBaseTableViewController::insertCellItemsAtIndexPathWithRowAnimation(const std::vector<ItemRef>& items,
                                                                             const ui::IndexPath& path,
                                                                             ui::TableViewRowAnimation animation,
                                                                             Completion completion) {
  auto list = dataSource();
  if (path.row < 0 || static_cast<uint64_t>(path.row) > list->cellItemsCount() || !tableView_) return;
  tableView_->beginUpdates();
  std::vector<ui::IndexPath> paths;
  // Advances only for items really inserted: A, null, B at row 2 puts A at 2 and B at 3, and the
  // table gets exactly those two paths.
  long row = path.row;
  for (const ItemRef& item : items) {
    if (!item) continue;  // a nil item neither enters the list nor gets a row
    list->insertCellItem(item, static_cast<uint64_t>(row));
    paths.push_back(ui::IndexPath::forRow(row, path.section));
    ++row;
  }
  tableView_->insertRowsAtIndexPaths(paths, animation);
  tableView_->endUpdates();
  // False when nothing was added at the end: with 4 items, row 4 and only null items, 4 < 4 fails
  // and there is no row to scroll to.
  if (static_cast<uint64_t>(path.row) < list->cellItemsCount()) {
    tableView_->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::None, true);
  }
  if (!completion) return;
  afterDelay(kDelayedStep, [completion = std::move(completion)](QVHJBaseTableViewController& self) {
    completion();
    if (self.tableView_) self.tableView_->reloadData();
  });
}

void QVHJBaseTableViewController::appendCellItemsWithRowAnimation(const std::vector<ItemRef>& items,
                                                                  ui::TableViewRowAnimation animation,
                                                                  Completion completion) {
  // An empty page ends here, so its completion does not run.
  if (items.empty()) return;
  // The count is the first free row: 7 items occupy rows 0 to 6, so the new ones start at 7, and
  // the table scrolls to the first of them.
  insertCellItemsAtIndexPathWithRowAnimation(
      items, ui::IndexPath::forRow(static_cast<long>(dataSource()->cellItemsCount()), 0), animation,
      std::move(completion));
}

// ---- Images ---------------------------------------------------------------------------------------

void QVHJBaseTableViewController::loadImagesForOnscreenRows() {
  double now = fnd::now();
  // After a load at 5.0 s, a call at 5.1 s is dropped and one at 5.4 s runs. A dropped call is not
  // queued; a later scroll event or delayed load has to ask again.
  if (lastDateOfLoadingImages_ && now - *lastDateOfLoadingImages_ < kImageLoadInterval) return;
  lastDateOfLoadingImages_ = now;
  if (dataSource()->isEmpty() || !tableView_) return;
  for (const ui::IndexPath& path : tableView_->indexPathsForVisibleRows()) {
    std::shared_ptr<ui::TableViewCell> cell = tableView_->cellForRowAtIndexPath(path);
    ItemRef item = cellItemWithIndexPathTableView(path, *tableView_);
    // Cells that do not implement QVHJCellImageShowing are passed over, so image rows and plain
    // rows can share a table.
    if (auto showing = std::dynamic_pointer_cast<QVHJCellImageShowing>(cell)) showing->showImagesWithCellItem(item);
  }
}

void QVHJBaseTableViewController::delayLoadImagesForOnscreenRowsAfter(double seconds) {
  afterDelay(seconds, [](QVHJBaseTableViewController& self) { self.loadImagesForOnscreenRows(); });
}

// ---- Scrolling ----------------------------------------------------------------------------------------

void QVHJBaseTableViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Movement after the finger lifts is left to the two end callbacks below.
  if (!scrollView.isDragging()) return;
  double y = scrollView.contentOffset().y;
  // Compares positions between two scroll events, not speed per second: 120.0 to 120.4 is 0.4,
  // under 0.6, and loads images, while 120 to 125 does not.
  if (std::fabs(y - lastContentOffsetY_) < kSlowDragDistance) loadImagesForOnscreenRows();
  lastContentOffsetY_ = y;
}

// Without this, the first event of a drag would be measured against where the previous drag ended.
void QVHJBaseTableViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  lastContentOffsetY_ = scrollView.contentOffset().y;
}

void QVHJBaseTableViewController::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  // If the table keeps gliding, the load waits for scrollViewDidEndDecelerating, when the final
  // rows are known.
  if (!willDecelerate) loadImagesForOnscreenRows();
}

void QVHJBaseTableViewController::scrollViewDidEndDecelerating(ui::ScrollView&) { loadImagesForOnscreenRows(); }
