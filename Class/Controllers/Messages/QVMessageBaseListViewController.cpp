/*
 * Drives a paged list with one request model. The first appearance starts a local load, each reply
 * rebuilds or extends the rows, and a reply served from the cache is followed by a network load of
 * the first page. Deletions go through a second request whose success removes the row from the
 * table, and the table's delete callback then deals with a list left empty. Cancelling detaches
 * both requests from the screen, so the page request gets its delegate back on each appearance.
 */
#include "Class/Controllers/Messages/QVMessageBaseListViewController.h"

#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/IndexPathObject.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVMessageBaseListViewController::QVMessageBaseListViewController() = default;

QVMessageBaseListViewController::QVMessageBaseListViewController(std::string emptyTip)
    : emptyTipMessage_(std::move(emptyTip)) {
  setTitle("消息");
  setSupportGestruePop(false);
}

QVMessageBaseListViewController::~QVMessageBaseListViewController() {
  if (requestModel_) requestModel_->clearDelegateAndCancel();
  if (deleteMessageRequestModel_) deleteMessageRequestModel_->clearDelegateAndCancel();
}

void QVMessageBaseListViewController::setRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) {
  if (model == requestModel_) return;
  requestModel_ = model;
  if (!model) return;
  // While a constructor runs, no shared pointer owns the screen yet, so the lock gives null and no
  // delegate is set here; viewWillAppear sets it later.
  if (auto self = std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()))
    model->setDelegate(self);
  model->setDefaultRing(true);
}

void QVMessageBaseListViewController::putBackButton(bool animated) {
  setLeftBarButtonItem(
      UIBarButtonItemQVTheme::backButtonItemWithTargetAction(
          {nullptr, "backButtonPressed:", fnd::guard(this, &QVMessageBaseListViewController::backButtonPressed)}),
      animated);
}

void QVMessageBaseListViewController::reloadFirstPage() {
  if (requestModel_) loadRequestModel(requestModel_, false);
}

void QVMessageBaseListViewController::reloadUnreadCounters() { QVUnreadCounters::getInstance()->updateMessageCount(); }

// Gives nullopt when the info is not a dictionary or holds no index path object under the key.
std::optional<ui::IndexPath> QVMessageBaseListViewController::indexPathOfInfo(const fnd::Value& info) {
  const fnd::Dictionary* d = info.dictPtr();
  auto path = d ? d->get("FWTableIndexPath").objectAs<ui::IndexPathObject>() : nullptr;
  return path ? std::optional<ui::IndexPath>(path->indexPath()) : std::nullopt;
}

void QVMessageBaseListViewController::deleteRowAtService(const std::shared_ptr<FWTableCellItem>& row,
                                                         const std::shared_ptr<WSQVBaseRequestModel>& model,
                                                         DeleteOptions options) {
  // Held weakly because a reload during the request may drop the row. Its index is looked up only
  // when the answer comes: a row that stood at 3 may stand at 5 by then, and one replaced by a
  // first-page reload is no longer found, so nothing is deleted.
  std::weak_ptr<FWTableCellItem> weakRow = row;
  model->initWithSuccessBlockFailureBlock(
      fnd::guard(this,
                 [weakRow, options](QVMessageBaseListViewController& self) {
                   auto gone = weakRow.lock();
                   const uint64_t at = gone ? self.rows().rowIndexForCellItem(gone) : FWTableRows::kNotFound;
                   if (at == FWTableRows::kNotFound) return;
                   // Has to happen before the deletion, since afterwards the same index path would
                   // name the row below.
                   self.forgetLastOpenCellIndexPath();
                   self.tableView()->deleteCellAtIndexPath(ui::IndexPath::forRow(static_cast<long>(at), 0),
                                                           ui::TableViewRowAnimation::Fade);
                   self.putBackButton(false);
                   if (options.reloadCounters && !self.tableView()->isEmptyWithDataSource(*self.dataSource()))
                     reloadUnreadCounters();
                 }),
      [] {});
  if (!options.showErrors) model->setDisplayErrorInfo(false);
  // Kept in the field so that cancelAppRequests and the destructor can reach the running deletion.
  setDeleteMessageRequestModel(model);
  model->load();
}

// ---- Life ---------------------------------------------------------------------------------------------

void QVMessageBaseListViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  setEmptyTableCellItemTipStringWithImageCellHeight(
      emptyTipMessage_, false,
      static_cast<unsigned long>(UIDeviceFWAdditions::screenHeightMinusNavigationBarAndTabBar()));
}

void QVMessageBaseListViewController::viewWillAppear(bool animated) {
  // A page request cancelled when the list went away is loaded again by the base, to this list.
  if (requestModel_)
    requestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  QVListTableViewController::viewWillAppear(animated);
  putBackButton(animated);
  // Happens once per screen; later appearances leave any reloading to the base class.
  if (!firstPageAsked_ && requestModel_) {
    firstPageAsked_ = true;
    // The base call above may already have put the request in the pool, so it is searched first to
    // avoid a second entry.
    if (std::find(requestPool().begin(), requestPool().end(), requestModel_) == requestPool().end())
      requestPool().push_back(requestModel_);
    requestModel_->loadLocalData();
  }
}

void QVMessageBaseListViewController::viewWillDisappear(bool animated) {
  clearUnread();
  QVListTableViewController::viewWillDisappear(animated);
  putBackButton(animated);
}

void QVMessageBaseListViewController::cancelAppRequests() {
  // Must come before the cancel, after which the request would no longer count as in progress and
  // would not be saved for the next appearance.
  if (requestModel_ && requestModel_->inProgress()) saveRequestModel(requestModel_);
  if (requestModel_) requestModel_->clearDelegateAndCancel();
  if (deleteMessageRequestModel_) deleteMessageRequestModel_->clearDelegateAndCancel();
  QVListTableViewController::cancelAppRequests();
}

// ---- List ---------------------------------------------------------------------------------------------

void QVMessageBaseListViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVListTableViewController::itemsWillReloadWithTableView(table);
  reloadFirstPage();
}

void QVMessageBaseListViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVListTableViewController::moreItemsWillLoadWithTableView(table);
  if (requestModel_) loadRequestModel(requestModel_, true);
}

void QVMessageBaseListViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  closeLastSwipeMenuAnimated(true);
}

void QVMessageBaseListViewController::tableViewCellItemDidDeleteAtIndexPath(
    FWTableView& table, const std::shared_ptr<FWTableCellItem>& item, const ui::IndexPath& path) {
  QVListTableViewController::tableViewCellItemDidDeleteAtIndexPath(table, item, path);
  if (table.refreshIfEmptyWithDataSource(*dataSource())) {
    putBackButton(false);
    reloadUnreadCounters();
  }
}

void QVMessageBaseListViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                    const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  // Only the page request's replies make rows; the base has already had its turn with any other
  // caller.
  if (!caller || caller != requestModel_) return;
  auto model = requestModel_;
  FWTableRows rows = this->rows();
  if (model->isLoadingMore()) {
    // The trailing rows of the previous reply go first, so the older items follow directly on the
    // items already shown. A first page instead starts from no rows at all.
    tableView()->trimDataSource(*dataSource());
  } else {
    reloadUnreadCounters();
    rows.clear();
  }
  createCellItemsWithRequestAddIntoDataSource(model, rows);
  // Twenty items with more to come give 20 rows plus the load-more row; without more, the default
  // placeholder takes that place. Where below7() is false one further placeholder follows, making
  // 22 rows either way. A reply with no items but more data still gets the load-more row, so the
  // list does not count as empty.
  if (model->hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  }
  if (!UIDeviceTools::below7() && !rows.isEmpty())
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(FWTablePlaceholderCellItem::kDefaultHeight));
  // Reached with no rows only when nothing came and nothing more is expected, because the trailing
  // rows above are not added to an empty list.
  if (rows.isEmpty())
    setEmptyTableCellItemTipStringWithImageCellHeight(
        emptyTipMessage_, false,
        static_cast<unsigned long>(UIDeviceFWAdditions::screenHeightMinusNavigationBarAndTabBar()));
  tableView()->reloadData();
  if (isViewLoaded() && view()->window()) putBackButton(false);
  delayLoadImagesForOnscreenRows();
  const auto& request = model->httpRequest();
  // The cached page is on screen by now. The network reply to this load is a first page again, so
  // it clears these rows and builds them anew.
  if (request && request->didUseCachedResponse()) loadRequestModel(model, false);
}

void QVMessageBaseListViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (!caller || caller != requestModel_) return;
  // Rows already shown survive a failed load. The failure text is itself a row, so a second
  // failure in a row adds no other, and the next first-page reply clears it.
  if (!rows().isEmpty()) return;
  rows().addCellItem(FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon(
      kFailedTip, static_cast<unsigned long>(UIDeviceFWAdditions::screenHeightWithNavigationBarHidden(false)), true));
  tableView()->reloadData();
}
