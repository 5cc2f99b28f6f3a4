/*
 * Drives a list screen: it feeds a table from an array of items, runs the request models behind
 * it, and keeps swipe rows in step with their items. A pull-down or load-more call goes through
 * loadRequestModel, which makes the screen the model's delegate and pools it; the webServiceCaller
 * methods then end the refresh and prune the pool. A cell action enters at
 * tableViewActionWithSelectorInfo, and a swipe handled here ends in
 * openSwipeCellSwipeCellItemIndexPath, which toggles item and cell together. tableView() must not
 * run during construction, as it needs the subclass's makeTableView.
 */
#include "Class/RUXI-Common/Lists/QVRXTableViewController.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVRXSwipeCell.h"
#include "Class/RUXI-Common/Lists/QVRXSwipeCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVAudioPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/IndexPathObject.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {

// The swipe rows' selectors, answered by every list screen.
void registerQVRXTableSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    NSObjectTools::registerRoute<QVRXTableViewController>(QVRXSwipeCell::kLeftSwipeSelector,
                                                          &QVRXTableViewController::swipeCellLeftSwipeGestureWithInfo);
    NSObjectTools::registerRoute<QVRXTableViewController>(QVRXSwipeCell::kRightSwipeSelector,
                                                          &QVRXTableViewController::swipeCellRightSwipeGestureWithInfo);
    NSObjectTools::registerRoute<QVRXTableViewController>(QVRXSwipeCell::kDidCloseSelector,
                                                          &QVRXTableViewController::swipeCellDidCloseWithInfo);
  });
}

}  // namespace

QVRXTableViewController::QVRXTableViewController() {
  registerQVRXTableSelectors();
  allowAdjust_ = true;
  dataSource_ = std::make_shared<fnd::Array>();
  defaultTableContentInset_ = ui::EdgeInsets{64, 0, 0, 0};
  setAdjustContentInset(true);
}

// Delayed image loads are queued under this pointer, so cancelling by it drops the ones still
// waiting.
QVRXTableViewController::~QVRXTableViewController() { fnd::RunLoop::main().cancelPerforms(this); }

const std::shared_ptr<FWTableView>& QVRXTableViewController::tableView() {
  bool made = false;
  if (!tableView_) {
    tableView_ = makeTableView();
    made = true;
  }
  // Tried on each call until it succeeds: a table made before the screen has a shared owner gets
  // its delegate on a later call.
  if (!delegateLinked_) {
    // Only an owned screen can be the table's (weakly held) list delegate.
    if (auto self = std::dynamic_pointer_cast<QVRXTableViewController>(weak_from_this().lock())) {
      tableView_->setFwDelegate(std::static_pointer_cast<FWTableViewDelegate>(self));
      delegateLinked_ = true;
    }
  }
  // Comes after tableView_ is stored, because the inset setter calls tableView() again; that inner
  // call finds the table and does not make a second one.
  if (made) setAutomaticallyAdjustTableContentInset(true);
  return tableView_;
}

double QVRXTableViewController::tableViewHeight() const { return UIDeviceFWAdditions::commonTableViewHeight(); }

std::shared_ptr<ui::ScrollView> QVRXTableViewController::listTableView() const {
  return const_cast<QVRXTableViewController*>(this)->tableView();
}

// ---- Insets ------------------------------------------------------------------------------------

void QVRXTableViewController::setDefaultTableContentInset(const ui::EdgeInsets& insets) {
  defaultTableContentInset_ = insets;
  auto& table = tableView();
  table->setDefaultScrollViewInsets(insets);
  table->setScrollIndicatorInsets(insets);
}

void QVRXTableViewController::setAutomaticallyAdjustTableContentInset(bool on) {
  if (on == automaticallyAdjust_) return;
  automaticallyAdjust_ = on;
  setDefaultTableContentInset(on ? defaultTableContentInset_ : ui::EdgeInsets{});
}

void QVRXTableViewController::adjustTopShadowImageView() {
  QVScrollingNavigationViewController::adjustTopShadowImageView();
  UIViewTools::setTop(*topShadowImageView(), defaultTableContentInset_.top);
}

// ---- Life ---------------------------------------------------------------------------------------

void QVRXTableViewController::viewDidLoad() {
  QVScrollingNavigationViewController::viewDidLoad();
  view()->addSubview(tableView());
  setAutomaticallyAdjustTableContentInset(adjustContentInset());
}

void QVRXTableViewController::viewWillAppear(bool animated) {
  QVScrollingNavigationViewController::viewWillAppear(animated);
  QVResourceLoader::cancelAllImageDownloadRequest();
  if (!dataSource_->empty()) tableView()->reloadData();
}

void QVRXTableViewController::viewDidAppear(bool animated) {
  QVScrollingNavigationViewController::viewDidAppear(animated);
  delayLoadImagesForOnscreenRows();
}

void QVRXTableViewController::viewWillDisappear(bool animated) {
  lastContentOffset_ = tableView()->contentOffset();
  QVScrollingNavigationViewController::viewWillDisappear(animated);
}

void QVRXTableViewController::joinRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) {
  // The delegate is set on each join, because cancelAppRequests takes it away from a model that
  // may be loaded again. The model must not be null; loadRequestModel checks that for its callers.
  model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  if (std::find(requestPool_.begin(), requestPool_.end(), model) == requestPool_.end()) requestPool_.push_back(model);
}

void QVRXTableViewController::loadRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model, bool loadingMore) {
  if (!model) return;
  joinRequestModel(model);
  model->loadWithIsLoadingMore(loadingMore);
}

void QVRXTableViewController::itemsWillReloadWithTableView(FWTableView&) {
  if (auto model = pagedRequestModel()) loadRequestModel(model, false);
}

void QVRXTableViewController::moreItemsWillLoadWithTableView(FWTableView&) {
  if (auto model = pagedRequestModel()) loadRequestModel(model, true);
}

void QVRXTableViewController::cancelAppRequests() {
  // The loop runs over a local pool, so a model that calls back while being cancelled can change
  // requestPool_ without upsetting the iteration.
  auto pool = std::move(requestPool_);
  requestPool_.clear();
  for (const auto& model : pool) {
    if (model) model->clearDelegateAndCancel();
  }
  QVScrollingNavigationViewController::cancelAppRequests();
}

// ---- Empty row and scrolling ----------------------------------------------------------------------

void QVRXTableViewController::setEmptyTableCellItemTipStringWithImageCellHeight(const std::string& text, bool withImage,
                                                                                unsigned long height) {
  auto& empty = tableView()->emptyCellItem();
  empty->setTipString(text);
  empty->setTipImageName(withImage ? std::optional<std::string>(FWTableEmptyCellItem::kEmptyIconName) : std::nullopt);
  empty->setCellHeight(static_cast<double>(height));
}

void QVRXTableViewController::addPageEndRow(FWTableRows& rows, bool hasMore, double blankRowHeight) {
  // With more to come, the load-more row is added even to an empty page. With nothing more and no
  // rows, nothing is added, so an empty list stays empty.
  if (hasMore) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(blankRowHeight));
  }
}

void QVRXTableViewController::scrollToBottomAnimated(bool animated) {
  // No last row to show on an empty list.
  if (dataSource_->empty()) return;
  tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(static_cast<long>(dataSource_->size()) - 1, 0),
                                      ui::TableViewScrollPosition::Bottom, animated);
}

void QVRXTableViewController::refresh() {
  auto& table = tableView();
  // Scrolls to the table's default offset and starts the load directly through the hook, so a
  // screen's override runs too. fakeDragdownRefrash goes through the table's pull-down refresh
  // instead.
  table->setContentOffset(table->defaultContentOffset(), true);
  itemsWillReloadWithTableView(*table);
}

void QVRXTableViewController::fakeDragdownRefrash() {
  auto& table = tableView();
  if (!table->dragDownRefresh() || table->isDragDownRefresing()) return;
  table->doDragDownRefresh();
  if (WSQVUserSettings::getInstance()->ringOn()) QVAudioPlayer::playRingWithNameType("ring_pull", "wav");
  showNavigationView();
}

// ---- Images ------------------------------------------------------------------------------------------

void QVRXTableViewController::loadImagesForOnscreenRows() {
  double now = fnd::now();
  // Calls closer together than 0.28 s are dropped, not postponed: after a run at 10.00, one at
  // 10.20 returns and one at 10.30 goes through. The time is noted before the empty check, so a
  // call on an empty list counts as a run.
  if (lastDateOfLoadingImages_ && now - *lastDateOfLoadingImages_ < static_cast<double>(kImageLoadInterval)) return;
  lastDateOfLoadingImages_ = now;
  if (dataSource_->empty()) return;
  auto& table = tableView();
  for (const ui::IndexPath& path : table->indexPathsForVisibleRows()) {
    auto cell = table->cellForRowAtIndexPath(path);
    if (auto* showing = dynamic_cast<QVCellImageShowing*>(cell.get()))
      showing->showAvatarOnTableIndexPath(*table, path);
  }
}

void QVRXTableViewController::delayLoadImagesForOnscreenRowsAfter(double seconds) {
  fnd::RunLoop::main().performAfterDelay(this, seconds,
                                         fnd::guard(this, &QVRXTableViewController::loadImagesForOnscreenRows),
                                         "loadImagesForOnscreenRows");
}

// ---- Table delegate -------------------------------------------------------------------------------------

void QVRXTableViewController::tableViewActionWithSelectorInfo(FWTableView&, const std::string& selector,
                                                              const fnd::Value& info) {
  // The nearest parent that answers wins even when this screen answers too, so a container can
  // take over a child list's actions. A selector that neither the parents nor this screen answer
  // is dropped.
  for (auto parent = parentViewController(); parent; parent = parent->parentViewController()) {
    if (NSObjectTools::respondsToSelector(*parent, selector)) {
      NSObjectTools::performSelector(*parent, selector, fnd::Array{info});
      return;
    }
  }
  if (NSObjectTools::respondsToSelector(*this, selector))
    NSObjectTools::performSelector(*this, selector, fnd::Array{info});
}

std::optional<bool> QVRXTableViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  // The range check answers false before the array is indexed, in case the table asks about a row
  // the data source does not hold. Other rows are editable only if their item is a swipe item.
  if (path.row < 0 || path.row >= static_cast<long>(dataSource_->size())) return false;
  return std::dynamic_pointer_cast<QVRXSwipeCellItem>(FWCellItemOf((*dataSource_)[static_cast<size_t>(path.row)])) !=
         nullptr;
}

void QVRXTableViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  // Gives the first scrollViewDidScroll of a drag a fresh offset to compare with, instead of the
  // last drag's.
  lastContentOffsetY_ = scrollView.contentOffset().y;
}

void QVRXTableViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!scrollView.isDragging()) return;
  double y = scrollView.contentOffset().y;
  // Less than 0.6 points since the last call means the drag has almost stopped: 100.0 to 100.4
  // loads images, 100 to 103 does not. After a release with momentum, scrollViewDidEndDecelerating
  // loads them.
  if (std::abs(y - lastContentOffsetY_) < static_cast<double>(kSlowDragDistance)) loadImagesForOnscreenRows();
  lastContentOffsetY_ = y;
}

void QVRXTableViewController::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  if (!willDecelerate) loadImagesForOnscreenRows();
}

void QVRXTableViewController::scrollViewDidEndDecelerating(ui::ScrollView&) { loadImagesForOnscreenRows(); }

void QVRXTableViewController::scrollViewWillEndDragging(ui::ScrollView&, ui::Point, ui::Point* target) {
  if (target) scrollViewWillEndDraggingWithTargetContentOffset(*target);
}

void QVRXTableViewController::scrollViewDidScrollToTop(ui::ScrollView&) { showNavigationView(); }

// ---- Requests ----------------------------------------------------------------------------------------------

void QVRXTableViewController::removeFromPool(const std::shared_ptr<WSBaseRequestModel>& model) {
  std::erase_if(requestPool_, [&model](const auto& m) { return m == model; });
}

void QVRXTableViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                            const fnd::Value&) {
  auto model = std::dynamic_pointer_cast<WSQVBaseRequestModel>(caller);
  if (!model) return;
  // The model decides whether it leaves the pool; one that stays is still reached by
  // cancelAppRequests.
  if (model->simpleRemoveFromRequestPoolWhenSuccess()) removeFromPool(caller);
  if (!model->mainRequestForCurrentVC()) return;
  tableView()->itemsDidReload();
  const auto& request = model->httpRequest();
  // A missing request or a cached reply does not count as fresh. The ring also needs a first page,
  // the user's sound setting and the model's defaultRing.
  bool fresh = request && !request->didUseCachedResponse();
  if (!model->isLoadingMore() && fresh && WSQVUserSettings::getInstance()->ringOn() && model->defaultRing()) {
    QVTFeedPlayer::playRingWithNameType("ring_no_update", "wav");
  }
}

void QVRXTableViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef&) {
  auto model = std::dynamic_pointer_cast<WSQVBaseRequestModel>(caller);
  if (model && model->simpleRemoveFromRequestPoolWhenFail()) removeFromPool(caller);
  if (model && model->mainRequestForCurrentVC()) tableView()->itemsDidReload();
  // The reload below shows the load-more row again: it waits for the person
  // instead of asking for the failed page again.
  if (model && model->isLoadingMore()) tableView()->moreItemsDidFailToLoad();
  tableView()->delayReloadData();
}

void QVRXTableViewController::webServiceCallerDidNotModified(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                             const fnd::Value&) {
  auto model = std::dynamic_pointer_cast<WSQVBaseRequestModel>(caller);
  // An unchanged reply ends the refresh too, but the model keeps its place in the pool and no ring
  // is played.
  if (model && model->mainRequestForCurrentVC()) tableView()->itemsDidReload();
  tableView()->delayReloadData();
}

// ---- Swipe menus ----------------------------------------------------------------------------------------------

void QVRXTableViewController::swipeCellDidSwipeWithInfo(const fnd::Value& info) {
  auto cell = info["FWTableCell"].objectAs<QVRXSwipeCell>();
  auto item = info["FWTableCellItem"].objectAs<QVRXSwipeCellItem>();
  auto path = info["FWTableIndexPath"].objectAs<ui::IndexPathObject>();
  // The toggle needs the cell, its item and its path together, so a report lacking one of them, or
  // carrying another type, is ignored.
  if (!item || !cell || !path) return;
  openSwipeCellSwipeCellItemIndexPath(cell, item, path->indexPath());
}

void QVRXTableViewController::openSwipeCellSwipeCellItemIndexPath(const std::shared_ptr<QVRXSwipeCell>& cell,
                                                                  const std::shared_ptr<QVRXSwipeCellItem>& item,
                                                                  const ui::IndexPath& path) {
  // Swiping row 5 while row 2 is remembered closes row 2 first. The same row is left to the toggle
  // below, since closing it here would make that toggle open it again.
  if (lastOpenCellIndexPath_ && lastOpenCellIndexPath_->row != path.row) closeLastSwipeMenuAnimated(true);
  // The item flips before the animation starts, so a cell refilled from it is placed by the new
  // state.
  item->setSwipMenuOpen(!item->swipMenuOpen());
  std::weak_ptr<QVRXSwipeCell> weakCell = cell;
  // In an editing table the edit button has taken the cell out of editing to open the menu, and
  // the flag makes the next swipe() put it back. A cell closed by a tap is editing again by now
  // and gets no flag.
  cell->swipeAnimatedCompletion(true, fnd::guard(this, [weakCell](QVRXTableViewController& self) {
                                  auto c = weakCell.lock();
                                  if (c && self.tableView()->isEditing() && !c->isEditing())
                                    c->setEditingHiddenMoveControl(true);
                                }));
  // Set last, because closeLastSwipeMenuAnimated clears it. A toggle that closes the row sets it
  // as well.
  lastOpenCellIndexPath_ = path;
}

void QVRXTableViewController::closeLastSwipeMenuAnimated(bool animated) {
  if (!lastOpenCellIndexPath_) return;
  // A copy, so that callbacks run while closing can clear lastOpenCellIndexPath_ without losing
  // the path used below.
  ui::IndexPath path = *lastOpenCellIndexPath_;
  auto cell = std::dynamic_pointer_cast<QVRXSwipeCell>(tableView()->cellForRowAtIndexPath(path));
  // swipeAnimated toggles, so a row already closed must be left out. For a row as wide as a 320
  // point screen with an 80 point menu, the right edge is 320 open, 360 closed and 400 while
  // editing. If the table returns no cell for the row, just its item is updated.
  if (cell && cell->containerView()->frame().maxX() == UIDeviceTools::screenWidth()) cell->swipeAnimated(animated);
  // Clearing the item makes setItem place the row closed when it is next filled. The list may have
  // shrunk since the row was opened, hence the range check.
  if (path.row >= 0 && path.row < static_cast<long>(dataSource_->size())) {
    if (auto item =
            std::dynamic_pointer_cast<QVRXSwipeCellItem>(FWCellItemOf((*dataSource_)[static_cast<size_t>(path.row)]))) {
      item->setSwipMenuOpen(false);
    }
  }
  lastOpenCellIndexPath_.reset();
}
