/*
 * Runs a channel's grid of posts, with an optional header row and a tab row for hot channels above
 * it. Each subclass supplies the feeds request through makeRequestModel, which viewDidLoad
 * installs, so the channel's name must be set before the view loads. Every reload also asks for
 * the channel's information, and the reply replaces the tag item that decides whether the tab row
 * shows. Rows can be cleared by a reload, so the header and tab rows are put back after a first
 * page arrives. Scrolling, tab taps and fresh channel information are passed on to the delegate
 * when there is one.
 */
#include "Class/Controllers/Channels/QVBaseTagFeedsViewController.h"

#include <mutex>

#include "Class/Controllers/Channels/QVSpecialTagTopCellItem.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVViewPagerCell.h"
#include "Class/RUXI-Common/Lists/QVViewPagerCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Platform/UI/Color.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {

void registerTagGridSelectors() {
  static std::once_flag once;
  // Both grids run this constructor code, so the flag keeps the routes from being registered again
  // with every grid.
  std::call_once(once, [] {
    using G = QVBaseTagFeedsViewController;
    NSObjectTools::registerRoute<G>(QVViewPagerCell::kSameTabSelector, &G::viewPagerCellSameTabTappedWithInfo);
    NSObjectTools::registerRoute<G>(QVViewPagerCell::kAnotherTabSelector, &G::viewPagerCellAnotherTabTappedWithInfo);
  });
}

long tappedTab(const fnd::Value& info) {
  auto pager = NSDictionaryTools::objectForSafeKey(info, "FWTableControl").objectAs<QVViewPager>();
  // Gives -1 when the tap's info carries no pager, so the delegate must be ready for an index that
  // is no tab.
  return pager ? static_cast<long>(pager->activeTabIndex()) : -1;
}

}  // namespace

QVBaseTagFeedsViewController::QVBaseTagFeedsViewController() {
  registerTagGridSelectors();
  setNowPlayingSupporting(false);
  setShouldNotOverrideParentNavigationItems(true);
}

const std::shared_ptr<WSQVTagInfoRequestModel>& QVBaseTagFeedsViewController::tagInfoRequestModel() {
  if (!tagInfoRequestModel_) {
    tagInfoRequestModel_ = std::make_shared<WSQVTagInfoRequestModel>();
    // Relies on shared_from_this, so the first call must come after the controller is owned by a
    // shared_ptr, not from its constructor.
    tagInfoRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
    // This request accompanies the grid's own load, so its failure is kept from showing an error.
    tagInfoRequestModel_->setDisplayErrorInfo(false);
  }
  // Set on every call, not just at creation, so a channel name changed later reaches the next
  // request.
  tagInfoRequestModel_->setTag(tagName());
  return tagInfoRequestModel_;
}

// All three are needed: a known channel, its hot flag and a pager row to show. While the channel's
// information is missing, the answer is no.
bool QVBaseTagFeedsViewController::showsTabRow() const { return tagItem() && tagItem()->hot() && viewPagerCellItem_; }

void QVBaseTagFeedsViewController::insertHeaderRowsIfNeeded() {
  auto rows = this->rows();
  // The header on top, the tab row right under it. Either may be the one
  // missing: the channel's information turns a channel hot after the grid's
  // first page has put the header back, or before; the rows come out the same.
  if (specialTagTopCellItem_ && !rows.containsCellItem(specialTagTopCellItem_))
    rows.insertCellItem(specialTagTopCellItem_, 0);
  // With the header at row 0 the tab row goes to row 1; without a header it goes to row 0. The
  // contains tests make repeated calls harmless, as a row already present is not inserted twice.
  if (showsTabRow() && !rows.containsCellItem(viewPagerCellItem_)) {
    const bool header = specialTagTopCellItem_ && rows.containsCellItem(specialTagTopCellItem_);
    rows.insertCellItem(viewPagerCellItem_, header ? rows.rowIndexForCellItem(specialTagTopCellItem_) + 1 : 0);
  }
  // A channel that is no longer hot loses its tab row. Only the row list changes here; the table
  // is not reloaded.
  if (!showsTabRow() && viewPagerCellItem_ && rows.containsCellItem(viewPagerCellItem_))
    rows.removeCellItem(viewPagerCellItem_);
}

void QVBaseTagFeedsViewController::viewDidLoad() {
  // Taken before the base call, so that rows the base class may add do not count. Rows that were
  // there earlier are kept instead of being replaced by the loading row.
  const bool empty = rows().isEmpty();
  QVNewBaseTagFeedsViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::clearColor());
  auto model = makeRequestModel();
  model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  // The delegate is set before the model is handed over, so no reply can come in without a
  // receiver.
  setRequestModel(model);
  // Both the stored default and the table's current inset are set, so a later return to the
  // default keeps the same top gap.
  setDefaultTableContentInset({kTopInset, 0, 0, 0});
  tableView()->setContentInset({kTopInset, 0, 0, 0});
  if (empty) {
    auto rows = this->rows();
    rows.clear();
    if (specialTagTopCellItem_) rows.addCellItem(specialTagTopCellItem_);
    if (showsTabRow()) rows.addCellItem(viewPagerCellItem_);
    // The loading row takes the screen's height less the top inset: 667 points with an inset of 40
    // would give 627.
    rows.addCellItem(std::make_shared<FWTableLoadingCellItem>(UIDeviceTools::screenHeight() - kTopInset,
                                                              tableView()->bounds().size.width));
  }
}

void QVBaseTagFeedsViewController::viewWillAppear(bool animated) {
  QVNewBaseTagFeedsViewController::viewWillAppear(animated);
  auto rows = this->rows();
  if (showsTabRow() && !rows.containsCellItem(viewPagerCellItem_)) {
    // The index is 0 for an empty list and 1 otherwise, so it stays within the list and lands
    // under a header in row 0. This covers a channel that turned hot after its rows were built.
    rows.insertCellItem(viewPagerCellItem_, std::min<uint64_t>(1, rows.cellItemsCount()));
    tableView()->reloadData();
  }
}

// The container runs the channel's heartbeat and activation handling.
void QVBaseTagFeedsViewController::applicationDidBecomeActive(const fnd::Notification& n) {
  // Calls past QVNewBaseTagFeedsViewController, the direct base class, so whatever that class adds
  // for activation does not run for a grid.
  QVDoubleFeedsTableViewController::applicationDidBecomeActive(n);
}

void QVBaseTagFeedsViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVNewBaseTagFeedsViewController::itemsWillReloadWithTableView(table);
  // Ties the channel's information to the grid's reload, so both are refreshed together. Without a
  // name there is no channel to ask about, and no request is made.
  if (!tagName().empty()) tagInfoRequestModel()->loadWithIsLoadingMore(false);
}

void QVBaseTagFeedsViewController::cancelAppRequests() {
  // Tests the member rather than calling tagInfoRequestModel(), which would create a model just to
  // cancel it.
  if (tagInfoRequestModel_) tagInfoRequestModel_->clearDelegateAndCancel();
  QVNewBaseTagFeedsViewController::cancelAppRequests();
}

void QVBaseTagFeedsViewController::cellItemsDidAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVFeedsRequestModel>& model, const std::vector<FWTableCellItemRef>& items) {
  QVNewBaseTagFeedsViewController::cellItemsDidAddWithRequestModelCellItems(model, items);
  // A further page is added below rows that are still in place, so only a first page needs the
  // header and tab rows put back.
  if (!model->isLoadingMore()) insertHeaderRowsIfNeeded();
}

void QVBaseTagFeedsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                 const fnd::Value& results) {
  QVNewBaseTagFeedsViewController::webServiceCallerDidGetResults(caller, results);
  // The base class has already seen the reply, whoever asked for it; the rest is for channel
  // information only. The null test keeps a null caller from matching a model that was never made.
  if (!tagInfoRequestModel_ || caller != tagInfoRequestModel_) return;
  // A reply without a channel keeps the former tag item and header, yet the delegate is told all
  // the same. Otherwise the header row and the controller share the one fresh object.
  if (auto fresh = tagInfoRequestModel_->tagItem()) {
    setTagItem(fresh);
    if (specialTagTopCellItem_)
      specialTagTopCellItem_->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(fresh)));
  }
  if (auto d = delegate()) d->tagFeedsViewReloadTagItem(*this);
}

void QVBaseTagFeedsViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  QVNewBaseTagFeedsViewController::scrollViewDidScroll(scrollView);
  if (auto d = delegate()) d->tagFeedsViewDidScroll(*this);
}

void QVBaseTagFeedsViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  QVNewBaseTagFeedsViewController::scrollViewWillBeginDragging(scrollView);
  if (auto d = delegate()) d->tagFeedsViewWillBeginDragging(*this);
}

void QVBaseTagFeedsViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  QVNewBaseTagFeedsViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
  // A finger lifted without momentum brings no deceleration, so the end of scrolling is reported
  // right here. After a flick the report waits for scrollViewDidEndDecelerating, and the delegate
  // hears of one end per scroll in both cases.
  if (willDecelerate) return;
  if (auto d = delegate()) d->tagFeedsViewDidEndDecelerating(*this);
}

void QVBaseTagFeedsViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  QVNewBaseTagFeedsViewController::scrollViewDidEndDecelerating(scrollView);
  if (auto d = delegate()) d->tagFeedsViewDidEndDecelerating(*this);
}

void QVBaseTagFeedsViewController::viewPagerCellSameTabTappedWithInfo(const fnd::Value& info) {
  if (auto d = delegate()) d->tagFeedsViewControllerSameTabTapped(*this, tappedTab(info));
}

void QVBaseTagFeedsViewController::viewPagerCellAnotherTabTappedWithInfo(const fnd::Value& info) {
  if (auto d = delegate()) d->tagFeedsViewControllerAnotherTabTapped(*this, tappedTab(info));
}

// ---- The two grids ------------------------------------------------------------------------------------

std::shared_ptr<WSQVFeedsRequestModel> QVTagHotFeedsViewController::makeRequestModel() {
  // Leaves the delegate unset, as viewDidLoad sets it for both grids. The channel name is read
  // once, at this moment.
  auto model = std::make_shared<WSQVHotTagFeedsRequestModel>();
  model->setTag(tagName());
  return model;
}

void QVTagHotFeedsViewController::addGlobalNotification() {
  QVBaseTagFeedsViewController::addGlobalNotification();
  // One token is held, so observing again replaces the earlier observation instead of adding a
  // second reload per notice.
  recommendObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      "RecommendSuccessed", this, [](QVTagHotFeedsViewController& grid, const fnd::Notification&) {
        // Before the view has loaded there may be no request model yet; the notice is then
        // ignored, and the first load brings the current posts.
        if (grid.requestModel()) grid.loadRequestModel(grid.requestModel(), false);
      });
}

void QVTagHotFeedsViewController::removeGlobalNotification() {
  // Undone in reverse order of addGlobalNotification: this grid's observer goes first, the base
  // class's after it.
  recommendObserver_.reset();
  QVBaseTagFeedsViewController::removeGlobalNotification();
}

std::shared_ptr<WSQVFeedsRequestModel> QVTagNewFeedsViewController::makeRequestModel() {
  // Differs from the hot grid just in the request class; here too the name must already be set
  // when the view loads.
  auto model = std::make_shared<WSQVNewTagFeedsRequestModel>();
  model->setTag(tagName());
  return model;
}
