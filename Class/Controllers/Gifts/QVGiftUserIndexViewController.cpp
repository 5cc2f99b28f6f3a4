/*
 * Loads pages of givers, turns them into table rows and numbers them as they are displayed. The
 * first appearance starts a cached load; its result fills the table and, if it did come from the
 * cache, starts a network load whose result rebuilds the same first page. Later pages are appended
 * instead. The row numbers hang on firstRankingCellIndex_, which must be reset whenever the rows
 * are rebuilt. Variants change the content through the summary, visitor and cell item hooks, which
 * are called while a result is handled.
 */
#include "Class/Controllers/Gifts/QVGiftUserIndexViewController.h"

#include <algorithm>

#include "Class/Controllers/Gifts/QVGiftUserIndexBaseCell.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexBaseCellItem.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVGiftRequestModels.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/NavigationController.h"

QVGiftUserIndexViewController::QVGiftUserIndexViewController(std::optional<std::string> title,
                                                             std::string userIndexCellItemClass)
    : userIndexCellItemClass_(std::move(userIndexCellItemClass)) {
  if (title) setTitle(*title);
}

// Set the model before the target: setPostId and setPersonId forward an id only to the model
// present at that moment, and nothing here passes stored ids to a new one. weak_from_this() yields
// nothing until a shared_ptr owns the controller, so a call from a constructor sets a null
// delegate.
void QVGiftUserIndexViewController::setRequestModel(const std::shared_ptr<WSQVGiftUserIndexBaseRequestModel>& model) {
  if (model == requestModel_) return;
  requestModel_ = model;
  if (requestModel_)
    requestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
}

// At most one of postId_ and personId_ holds a value, as setting either resets the other. Passing
// nullopt when there is no post id returns early and so leaves a person id alone.
void QVGiftUserIndexViewController::setPostId(const std::optional<std::string>& postId) {
  if (postId == postId_) return;
  postId_ = postId;
  personId_.reset();
  if (postId_ && requestModel_) requestModel_->setPostId(postId_);
}

void QVGiftUserIndexViewController::setPersonId(const std::optional<std::string>& personId) {
  if (personId == personId_) return;
  personId_ = personId;
  postId_.reset();
  if (personId_ && requestModel_) requestModel_->setPersonId(personId_);
}

std::vector<std::shared_ptr<FWTableCellItem>> QVGiftUserIndexViewController::cellItemsWithRequestModel(
    WSQVGiftUserIndexBaseRequestModel& model) {
  std::vector<std::shared_ptr<FWTableCellItem>> rows;
  for (const auto& entry : model.userIndexItems()) {
    // The row class is created from its registered name; if that does not give a giver row item,
    // the entry is skipped.
    auto row = std::dynamic_pointer_cast<QVGiftUserIndexBaseCellItem>(fnd::classes::make(userIndexCellItemClass_));
    if (!row) continue;
    row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(entry)));
    // Copied into the row now, so a later setPresentGiftPrefix affects only rows built after it.
    row->setPresentGiftPrefix(presentGiftPrefix_);
    rows.push_back(std::move(row));
  }
  return rows;
}

void QVGiftUserIndexViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  tableView()->emptyCellItem()->setCellHeight(kEmptyRowHeight);
}

void QVGiftUserIndexViewController::startRequest(bool local) {
  if (!requestModel_) return;
  // Joined before either kind of load starts, so this happens again for the network load that
  // follows a cached one.
  joinRequestModel(requestModel_);
  if (local)
    requestModel_->loadLocalData();
  else
    requestModel_->load();
}

void QVGiftUserIndexViewController::viewWillAppear(bool animated) {
  // Read before the base call, so nothing the base does to the flag can hide the first appearance.
  // Coming back from a pushed profile therefore starts no load here.
  const bool first = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  if (first) startRequest(true);
}

void QVGiftUserIndexViewController::cancelAppRequests() {
  if (requestModel_) {
    // Saved before clearDelegateAndCancel detaches the controller and stops the load.
    saveRequestModel(requestModel_);
    requestModel_->clearDelegateAndCancel();
  }
  QVListTableViewController::cancelAppRequests();
}

std::shared_ptr<WSQVBaseRequestModel> QVGiftUserIndexViewController::pagedRequestModel() { return requestModel_; }

void QVGiftUserIndexViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                  const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  // The base sees each result, but rows are built only for this controller's current model, and
  // not when that model is marked as handled elsewhere.
  if (!caller || caller != requestModel_ || requestModel_->customHandle()) return;
  auto& model = *requestModel_;
  auto rows = this->rows();
  if (model.isLoadingMore()) {
    // Earlier givers stay in the list, so the ranking start is kept and the numbers run on.
    tableView()->trimDataSource(*rows.array());
  } else {
    rows.clear();
    // A rebuilt first page numbers its rows afresh.
    resetRanking();
    // Both optional rows go in ahead of the givers; a hook that returns null adds nothing.
    if (auto summary = giftSummaryCellItemWithReqeustModel(model)) rows.addCellItem(summary);
    if (auto visitor = visitorPriceItemWithRequestModel(model)) rows.addCellItem(visitor);
  }
  for (const auto& row : cellItemsWithRequestModel(model)) rows.addCellItem(row);
  addPageEndRow(rows, model.hasMoreData(), kBlankRowHeight);
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
  // The cached page is already on screen at this point; the network reply then replaces it through
  // the first-page branch.
  if (model.httpRequest() && model.httpRequest()->didUseCachedResponse()) startRequest(false);
}

void QVGiftUserIndexViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(
    FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
    const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(table, cell, path, item);
  auto row = std::dynamic_pointer_cast<QVGiftUserIndexBaseCellItem>(item);
  auto* giverCell = dynamic_cast<QVGiftUserIndexBaseCell*>(&cell);
  // Summary and page-end rows fail the cast, and rows that opt out of ranking stop here, so none
  // of them can become the start of the numbering.
  if (!row || !row->shouldUseForRanking() || !giverCell) return;
  // The first ranked row displayed after a reset becomes number 1. With a summary and a visitor
  // row above, that is row 2, and row 5 then gets 5 - 2 + 1 = 4. Code that changes the number of
  // rows above the givers must call resetRanking.
  if (firstRankingCellIndex_ < 0) firstRankingCellIndex_ = path.row;
  giverCell->setRank(fnd::format("%lu", static_cast<unsigned long>(path.row - firstRankingCellIndex_ + 1)));
}

void QVGiftUserIndexViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVGiftUserIndexBaseCellItem>(item);
  // Rows of other kinds and rows with their own handling open nothing here.
  if (!row || row->customHandle()) return;
  auto entry = row->giftUserIndexItem();
  if (!entry || !entry->personItem()) return;
  if (auto nav = navigationController())
    nav->pushViewController(QVProfileRootViewController::initWithPersonItem(entry->personItem()), true);
}
