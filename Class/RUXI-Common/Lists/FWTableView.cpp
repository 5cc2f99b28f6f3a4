/*
 * Runs a table whose rows are cell items supplied by a weakly held list delegate. When the
 * platform asks for a row, its item is looked up, a cell is found or made and filled, and the
 * delegate may then adjust it; taps, scrolling and cell actions travel back to the same delegate.
 * Two pieces of state span several calls: the load-more row that asked last, which a failed page
 * is reported against, and the refreshing flag, which keeps program-started refreshes from
 * overlapping. attachToSelf has to follow construction, because the platform's questions arrive
 * through the links it sets.
 */
#include "Class/RUXI-Common/Lists/FWTableView.h"

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableViewBehavior.h"
#include "Class/RUXI-Common/Lists/FWTableViewCell.h"
#include "Class/RUXI-Common/Lists/FWTableViewDelegate.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/IndexPathObject.h"
#include "QVCore/VyCore/Core/LOG.h"

FWTableViewDelegate::~FWTableViewDelegate() = default;

FWTableView::FWTableView(const ui::Rect& frame, long style)
    : ui::TableView(frame, static_cast<ui::TableViewStyle>(style)) {
  defaultScrollViewInsets_ = ui::EdgeInsets{};
  setContentInset(defaultScrollViewInsets_);
  setContentOffset(ui::Point{0, 0});
  firstLoading_ = true;
  setBackgroundColor(ui::Color::clearColor());
  if (style == 1) setTableHeaderView(std::make_shared<ui::View>(ui::Rect{0, 0, frame.size.width, 0.01}));
  setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  dragDownRefresh_ = false;
  userWantedScrollEnabled_ = true;
  subViewsShouldSyncScrollEnabledStatus_ = false;
  // Comes after the background colour is set, because makeHeader copies the table's colour to the
  // header. The header has no delegate until attachToSelf runs.
  headerView_ = makeHeader();
}

FWTableView::~FWTableView() { fnd::RunLoop::main().cancelPerforms(this); }

// Needs a table already owned by a shared_ptr, since selfRef goes through shared_from_this. That
// rules out doing this in the constructor.
void FWTableView::attachToSelf() {
  auto self = selfRef();
  setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  headerView_->setDelegate(std::static_pointer_cast<FWRefreshTableHeaderDelegate>(self));
}

std::shared_ptr<FWRefreshTableHeaderView> FWTableView::makeHeader() {
  ui::Size size = bounds().size;
  // As large as the table and placed right above the content: for a table 480 high it spans y from
  // -480 to 0, so it comes into view when the content is pulled down.
  auto header = std::make_shared<FWRefreshTableHeaderView>(ui::Rect{0, -size.height, size.width, size.height});
  header->setBackgroundColor(backgroundColor());
  return header;
}

// ---- Fields -------------------------------------------------------------------------------------

void FWTableView::setDragDownRefresh(bool on) {
  dragDownRefresh_ = on;
  if (on) {
    if (!headerView_->superview()) addSubview(headerView_);
  } else {
    headerView_->removeFromSuperview();
  }
}

const std::shared_ptr<FWTableEmptyCellItem>& FWTableView::emptyCellItem() {
  // Sized from the bounds at the first read. Later setHeight keeps the row's height in step, but a
  // changed width is not carried over. Setting a nil item makes the next read build a new default
  // one.
  if (!emptyCellItem_) {
    emptyCellItem_ = std::make_shared<FWTableEmptyCellItem>();
    emptyCellItem_->setCellHeight(bounds().size.height);
    emptyCellItem_->setCellWidth(bounds().size.width);
    emptyCellItem_->setTipString(fnd::localizedString(kEmptyTip));
  }
  return emptyCellItem_;
}

void FWTableView::setDefaultScrollViewInsets(const ui::EdgeInsets& insets) {
  defaultScrollViewInsets_ = insets;
  setContentInset(insets);
  // With a top inset of 64 the resting offset is y = -64, which puts the first row just below the
  // inset. The position is reset without animation, so a call in mid-scroll jumps to the top.
  setContentOffset(defaultContentOffset());
}

std::shared_ptr<fnd::Array> FWTableView::items() {
  // Asked afresh on each call and not kept here, so the row count follows the delegate's current
  // list.
  auto d = fwDelegate();
  return d ? d->itemsOfTableView(*this) : nullptr;
}

std::shared_ptr<FWTableCellItem> FWTableView::rowItem(const ui::IndexPath& path) {
  auto item = itemForIndexPath(path);
  if (item) return item;
  LOG::debug("FWTableView", "row %@ holds no cell item: a blank row stands in", path.description());
  // Made anew on each call, so the height and the cell of such a row come from two different
  // items; they agree because both have the default height.
  return FWTablePlaceholderCellItem::defaultCellItem();
}

// ---- Rows ---------------------------------------------------------------------------------------

long FWTableView::tableViewNumberOfRowsInSection(ui::TableView&, long) {
  auto list = items();
  long n = list ? static_cast<long>(list->size()) : 0;
  // Never answers 0: an empty or missing list still gives one row, which rowItem fills with a
  // blank item if the subclass has none for it.
  return n > 0 ? n : 1;
}

double FWTableView::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  return rowItem(path)->cellHeight();
}

std::shared_ptr<ui::TableViewCell> FWTableView::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath& path) {
  // The cell comes from the reuse queue, else from the item itself if it keeps one, else it is
  // newly made. The filling below follows a set order, because the hooks and the item depend on
  // what was set before them.
  auto item = rowItem(path);
  auto self = selfRef();
  std::shared_ptr<FWTableViewCell> cell =
      std::dynamic_pointer_cast<FWTableViewCell>(dequeueReusableCellWithIdentifier(item->identifier()));
  // Reached when the queue gave nothing, or a cell that is not an FWTableViewCell. The delegate is
  // set again so that the kept cell reports its actions to this table.
  if (!cell && item->reuseSameCell() && item->cell()) {
    cell = item->cell();
    cell->setDelegate(self);
  }
  if (!cell) {
    const FWCellClass& cls = item->cellClass();
    if (cls.make) cell = cls.make(item->cellStyle(), item->identifier(), item);
    // Covers an item without a cell class as well as a maker that returns nil, so the cell is
    // never nil from here on.
    if (!cell) cell = std::make_shared<FWTableViewCell>(item->cellStyle(), item->identifier(), item);
    cell->setDelegate(self);
  }
  // The behavior runs before the accessory, selection style and item are set, so its changes to
  // those are overwritten. The list delegate's hook further down runs after them and can override
  // them.
  if (behavior_) behavior_->tableViewSetItemforCellAtIndexPathWithCellItem(*this, *cell, path, item);
  cell->setAccessoryType(static_cast<ui::TableViewCellAccessoryType>(item->cellAccessoryType()));
  cell->setSelectionStyle(static_cast<ui::TableViewCellSelectionStyle>(item->cellSelectionStyle()));
  if (auto more = std::dynamic_pointer_cast<FWTableMoreCellItem>(item)) {
    // Set before setItem, so the cell receives the item with its spinner state already decided.
    more->setShowSpinner(!more->waitsForPerson());
    if (more->shouldLoadMore() && !more->waitsForPerson()) {
      // Held weakly, so that moreItemsDidFailToLoad can find this row later without keeping it
      // alive.
      askingMoreItem_ = more;
      // The table is held until the call ran.
      fnd::dispatchAfter(kLoadMoreDelay, fnd::mainQueue(), [self] {
        // The delegate is looked up when the call runs, not when it is queued, so one that went
        // away during the delay is simply not asked.
        if (auto d = self->fwDelegate()) d->moreItemsWillLoadWithTableView(*self);
      });
    }
  }
  cell->setItem(item);
  cell->itemDidSet(item);
  cell->setIndexPath(path);
  if (auto d = fwDelegate()) d->tableViewSetItemforCellAtIndexPathWithCellItem(*this, *cell, path, item);
  // Cleared after the delegate's hook, so firstLoading() still reads true there while the first
  // cell is being configured.
  firstLoading_ = false;
  cell->voiceOverSettings(item);
  return cell;
}

void FWTableView::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  // Uses itemForIndexPath rather than rowItem, so a blank row standing in for a missing item does
  // not react to taps.
  auto item = itemForIndexPath(path);
  if (!item || !item->selectable()) return;
  // Done before the callbacks, since they may change the rows and with them what the path points
  // to.
  if (item->deselectAfterSelecting()) deselectRowAtIndexPath(path, true);
  if (behavior_) behavior_->tableViewDidSelectRowAtIndexPathWithCellItem(*this, path, item);
  if (auto d = fwDelegate()) d->tableViewDidSelectRowAtIndexPathWithCellItem(*this, path, item);
}

void FWTableView::tableViewWillDisplayCellForRowAtIndexPath(ui::TableView&, ui::TableViewCell& cell,
                                                            const ui::IndexPath& path) {
  auto d = fwDelegate();
  auto* fwCell = dynamic_cast<FWTableViewCell*>(&cell);
  if (!d || !fwCell) return;
  // The item the cell was just configured with (nil for the loading row, made
  // for that one cell): asking the subclass again would turn the loading
  // row's scrolling back on as it appears.
  d->tableViewWillDisplayCellForRowAtIndexPathWithCellItem(*this, *fwCell, path, fwCell->cellItem());
}

// ---- Reloading ------------------------------------------------------------------------------------

void FWTableView::reloadData() {
  ui::TableView::reloadData();
  setNeedsLayout();
  if (window()) return;
  ui::Point rest = defaultContentOffset();
  // An open header shows as a top inset above the default or as an offset above the resting one.
  // With a default top inset of 64, an offset of -100 counts as open and -64 does not.
  if (contentInset().top > defaultScrollViewInsets_.top || contentOffset().y < rest.y) {
    headerView_->setState(FWRefreshTableHeaderView::Normal);
    setContentInset(defaultScrollViewInsets_);
    if (contentOffset().y < rest.y) setContentOffset(rest, true);
  }
}

void FWTableView::moreItemsDidFailToLoad() {
  // Empty when the list has dropped the row since it asked; the failure then has no row to mark
  // and is ignored.
  auto more = askingMoreItem_.lock();
  if (!more) return;
  more->setWaitsForPerson(true);
  more->reset();
}

void FWTableView::askAgainForMoreItems(const std::shared_ptr<FWTableMoreCellItem>& item) {
  // The state is put back to loading before the delegate is called, so a reload made inside that
  // call finds a row with its spinner on. Unlike the first request, this one goes out without the
  // 0.35 s delay.
  item->setWaitsForPerson(false);
  item->setShowSpinner(true);
  askingMoreItem_ = item;
  if (auto d = fwDelegate()) d->moreItemsWillLoadWithTableView(*this);
}

void FWTableView::askAgainIfWaitingRowIsVisible() {
  auto more = askingMoreItem_.lock();
  // Called at the end of drags, so it leaves early unless a page has failed and its row still
  // exists.
  if (!more || !more->waitsForPerson()) return;
  for (const ui::IndexPath& path : indexPathsForVisibleRows()) {
    // Compared by identity: another load-more row on screen does not set off the request.
    if (itemForIndexPath(path) != more) continue;
    askAgainForMoreItems(more);
    // The cell shows the spinner again.
    if (auto cell = std::dynamic_pointer_cast<FWTableViewCell>(cellForRowAtIndexPath(path))) cell->setItem(more);
    return;
  }
}

void FWTableView::delayReloadData() {
  // Queued under this table as the key, which is how the destructor's cancelPerforms finds it. The
  // guard ties the callback to the table, so the block does not have to hold it.
  fnd::RunLoop::main().performAfterDelay(this, kDelayReloadInterval,
                                         fnd::guard(this, [](FWTableView& t) { t.reloadData(); }), "reloadData");
}

void FWTableView::reloadRowAtIndexPath(const ui::IndexPath& path, ui::TableViewRowAnimation animation) {
  reloadRowsAtIndexPaths({path}, animation);
}

// ---- Pull-down refresh ----------------------------------------------------------------------------

void FWTableView::doDragDownRefresh() {
  // When a refresh is already running or pull-down is off, the table just scrolls back to rest and
  // the delegate is not asked.
  if (dragDownRefresing_ || !dragDownRefresh_) {
    setContentOffset(defaultContentOffset(), true);
    return;
  }
  dragDownRefresing_ = true;
  // Scrolling is turned on even if it was off before, and recorded as wanted.
  setScrollEnabled(true);
  userWantedScrollEnabled_ = true;
  headerView_->setState(FWRefreshTableHeaderView::Loading);
  auto self = selfRef();
  // The offset that leaves the header open by its pull distance above the resting position.
  ui::Point open{0, defaultContentOffset().y - FWRefreshTableHeaderView::kPullDistance};
  ui::View::animate(
      kFakeRefreshDuration, [self, open] { self->setContentOffset(open); },
      [self](bool) {
        // Removes any trigger still queued under this name before making the call directly, so one
        // refresh does not reach the delegate twice. The animation's result is ignored: an
        // interrupted one also starts the refresh.
        fnd::RunLoop::main().cancelPerforms(self.get(), "refreshTableHeaderDidTriggerRefresh:");
        self->refreshTableHeaderDidTriggerRefresh(*self->headerView_);
      });
}

void FWTableView::doDragDownRefreshHiddenFirstCell() {
  // Also refuses any negative offset, and does so without scrolling. With a top inset of 64 the
  // resting offset is -64, so a table at rest is refused, while one scrolled to 0 or further goes
  // on.
  if (dragDownRefresing_ || !dragDownRefresh_ || contentOffset().y < 0) return;
  dragDownRefresing_ = true;
  setScrollEnabled(true);
  userWantedScrollEnabled_ = true;
  setContentOffset(ui::Point{0, defaultContentOffset().y - FWRefreshTableHeaderView::kPullDistance}, true);
  headerView_->setState(FWRefreshTableHeaderView::Loading);
  // The delegate is not asked from here. The refreshing flag is cleared by
  // refreshTableHeaderDidTriggerRefresh, so this path depends on the header calling it.
  headerView_->refreshScrollViewDidFakeDragging(*this);
}

void FWTableView::refreshTableHeaderDidTriggerRefresh(FWRefreshTableHeaderView&) {
  if (auto d = fwDelegate()) d->itemsWillReloadWithTableView(*this);
  auto self = selfRef();
  // The flag falls 0.5 s after the delegate was asked, whether or not its load has ended. From
  // then on isDragDownRefresing depends on the header's own loading state.
  fnd::dispatchAfter(kRefreshGuardInterval, fnd::mainQueue(), [self] { self->dragDownRefresing_ = false; });
}

std::optional<double> FWTableView::refreshTableHeaderDataSourceLastUpdated(FWRefreshTableHeaderView&) {
  auto d = fwDelegate();
  std::optional<double> date = d ? d->refreshDateWithTableView(*this) : std::nullopt;
  // Falls back to the current time when there is no delegate or it has no date, so the header
  // always gets a value.
  return date ? date : std::optional<double>(fnd::now());
}

bool FWTableView::isDragDownRefresing() const { return dragDownRefresing_ || headerView_->isLoading(); }

bool FWTableView::isEmptyWithDataSource(const fnd::Array& dataSource) const {
  if (dataSource.empty()) return true;
  // A single spacer or empty row still counts as an empty list, but two of them do not. A lone
  // entry that is not a cell item counts as content.
  if (dataSource.size() != 1) return false;
  auto item = FWCellItemOf(dataSource.front());
  return std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(item) ||
         std::dynamic_pointer_cast<FWTableEmptyCellItem>(item);
}

bool FWTableView::refreshIfEmptyWithDataSource(const fnd::Array& dataSource) {
  if (!isEmptyWithDataSource(dataSource)) return false;
  // The answer tells whether the list was empty, not whether a refresh began: with pull-down off
  // this call only scrolls to rest, and the result is still true.
  doDragDownRefresh();
  return true;
}

void FWTableView::itemsDidReload() {
  // Cleared before the header is told, because refreshTableHeaderDataSourceIsLoading answers the
  // header with this flag.
  reloading_ = false;
  headerView_->refreshScrollViewDataSourceDidFinishedLoading(*this);
}

void FWTableView::updateRefreshTime() { headerView_->refreshLastUpdatedDate(); }

void FWTableView::reloadHeaderView() {
  headerView_->removeFromSuperview();
  // Takes the table's present size and colour. The new header is not in the table yet;
  // setDragDownRefresh(true) adds it.
  headerView_ = makeHeader();
  headerView_->setDelegate(std::static_pointer_cast<FWRefreshTableHeaderDelegate>(selfRef()));
}

// ---- Geometry ----------------------------------------------------------------------------------------

void FWTableView::scrollToTopAnimated(bool animated) { setContentOffset(defaultContentOffset(), animated); }

void FWTableView::setHeight(double height) {
  ui::Rect f = frame();
  if (height == f.size.height) return;
  // The empty row fills what the top inset leaves: a height of 480 with an inset of 64 gives 416.
  // A height of 40 would give -24, so the full 40 is used instead. The row is updated before the
  // frame, so a layout caused by the new frame finds the new height.
  double rowHeight = height - defaultScrollViewInsets_.top;
  emptyCellItem()->setCellHeight(rowHeight > 0 ? rowHeight : height);
  f.size.height = height;
  setFrame(f);
}

void FWTableView::setScrollEnabled(bool enabled) {
  ui::ScrollView::setScrollEnabled(enabled);
  if (!subViewsShouldSyncScrollEnabledStatus_) return;
  for (const auto& cell : visibleCells()) {
    // Looks one level deep: scroll views directly inside a visible cell follow the table, while
    // those nested deeper or in cells off screen keep their setting.
    for (const auto& sub : cell->subviews()) {
      if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(sub)) scroll->setScrollEnabled(enabled);
    }
  }
}

// ---- Cell actions ------------------------------------------------------------------------------------

void FWTableView::tableCellActionOnControlControlEventUserInfo(FWTableViewCell& cell, const fnd::ObjectRef& control,
                                                               uint32_t controlEvent, const fnd::Value& userInfo) {
  // The empty selector makes the shared method skip its selector branch and report a plain control
  // action.
  tableCellActionOnControlControlEventUserInfoSelector(cell, control, controlEvent, userInfo, {});
}

void FWTableView::tableCellActionOnControlControlEventUserInfoSelector(FWTableViewCell& cell,
                                                                       const fnd::ObjectRef& control,
                                                                       uint32_t controlEvent,
                                                                       const fnd::Value& userInfo,
                                                                       const std::string& selector) {
  auto d = fwDelegate();
  if (!d) return;
  std::optional<ui::IndexPath> path = cell.indexPath();
  std::shared_ptr<FWTableCellItem> item = path ? itemForIndexPath(*path) : nullptr;
  if (!selector.empty() && d->answersActionWithSelectorInfo()) {
    // The info needs the path, control and item, so an action lacking one of them is dropped. The
    // plain route below needs just the path and may pass a nil item.
    if (!path || !control || !item) return;
    fnd::Value info = fnd::Value::dict({{"FWTableCell", fnd::ObjectRef(cell.shared_from_this())},
                                        {"FWTableCellItem", fnd::ObjectRef(item)},
                                        {"FWTableControl", control},
                                        {"FWTableIndexPath", fnd::ObjectRef(ui::IndexPathObject::make(*path))}});
    // The key is left out when there is no user info, so its absence tells the delegate that none
    // was given.
    if (!userInfo.isNil()) info.mutableDict()->set("FWTableUserInfo", userInfo);
    d->tableViewActionWithSelectorInfo(*this, selector, info);
    return;
  }
  if (!path) return;
  // The button of a load-more row that waits for the person: the tap asks.
  auto more = std::dynamic_pointer_cast<FWTableMoreCellItem>(item);
  // The page is asked for before the delegate hears of the tap, so by then the row no longer
  // counts as waiting.
  if (more && more->waitsForPerson() && more->shouldLoadMore()) askAgainForMoreItems(more);
  d->tableViewActionOnTableCell(*this, cell, *path, item, control, controlEvent, userInfo);
}

// ---- Editing answers -----------------------------------------------------------------------------------------

bool FWTableView::tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  // Only a delegate that is also an FWListTableViewDelegate can make rows editable; with any other
  // kind the answer is false.
  auto d = std::dynamic_pointer_cast<FWListTableViewDelegate>(fwDelegate());
  return d ? d->tableViewCanEditRowAtIndexPath(table, path).value_or(false) : false;
}

std::optional<ui::TableViewCellEditingStyle> FWTableView::tableViewEditingStyleForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  auto d = fwDelegate();
  // A missing delegate and one that gives no answer both lead to the same default, here and in the
  // two answers below.
  long style = d ? d->tableViewEditingStyleForRowAtIndexPath(table, path).value_or(1) : 1;
  return static_cast<ui::TableViewCellEditingStyle>(style);
}

bool FWTableView::tableViewCanMoveRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  auto d = fwDelegate();
  return d ? d->tableViewCanMoveRowAtIndexPath(table, path).value_or(true) : true;
}

std::string FWTableView::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& table,
                                                                                    const ui::IndexPath& path) {
  auto d = fwDelegate();
  auto title = d ? d->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(table, path) : std::nullopt;
  return title.value_or("Delete");
}

void FWTableView::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                               const ui::IndexPath& path) {
  // Other editing styles are ignored. The removal itself is the subclass's, as the base
  // deleteCellAtIndexPath does nothing.
  if (style == ui::TableViewCellEditingStyle::Delete) deleteCellAtIndexPath(path, ui::TableViewRowAnimation::Fade);
}

// ---- Scrolling and touches ---------------------------------------------------------------------------

void FWTableView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (auto d = fwDelegate()) d->scrollViewDidScroll(scrollView);
  // The header follows the scrolling only while pull-down is on; the list delegate hears of it
  // either way.
  if (dragDownRefresh_) headerView_->refreshScrollViewDidScroll(scrollView);
}

void FWTableView::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  if (auto d = fwDelegate()) d->scrollViewWillBeginDragging(scrollView);
}

void FWTableView::scrollViewWillEndDragging(ui::ScrollView& scrollView, ui::Point velocity, ui::Point* target) {
  if (auto d = fwDelegate()) d->scrollViewWillEndDragging(scrollView, velocity, target);
}

void FWTableView::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  if (auto d = fwDelegate()) d->scrollViewDidEndDragging(scrollView, willDecelerate);
  // A drag that goes on into deceleration is left to scrollViewDidEndDecelerating, so the check is
  // made once the table has come to rest.
  if (!willDecelerate) askAgainIfWaitingRowIsVisible();
  if (dragDownRefresh_) headerView_->refreshScrollViewDidEndDragging(scrollView);
}

void FWTableView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (auto d = fwDelegate()) d->scrollViewDidEndDecelerating(scrollView);
  askAgainIfWaitingRowIsVisible();
}

void FWTableView::scrollViewDidScrollToTop(ui::ScrollView& scrollView) {
  if (auto d = fwDelegate()) d->scrollViewDidScrollToTop(scrollView);
}

void FWTableView::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
  if (auto d = fwDelegate()) d->scrollViewDidEndScrollingAnimation(scrollView);
}

void FWTableView::touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) {
  // The base call keeps the platform's own touch handling, such as row selection, working; the
  // delegate is told in addition to it.
  ui::TableView::touchesBegan(touches, event);
  if (auto d = fwDelegate()) d->tableViewTouchesBeganWithEvent(*this, touches, event);
}

void FWTableView::touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) {
  ui::TableView::touchesEnded(touches, event);
  if (auto d = fwDelegate()) d->tableViewTouchesEndedWithEvent(*this, touches, event);
}
