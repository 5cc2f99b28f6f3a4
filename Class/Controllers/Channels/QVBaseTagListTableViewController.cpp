/*
 * Drives one paged tags model from the table's events and turns its replies into rows. The first
 * display, a pull-down and the load-more row each start a load on the model; its reply comes back
 * through webServiceCallerDidGetResults, which makes one item per tag and lets the subclass place
 * them. The subclass has to supply the model, the item maker and the hook that adds the items.
 * Without a model the loads are simply not started.
 */
#include "Class/Controllers/Channels/QVBaseTagListTableViewController.h"

#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"

QVBaseTagListTableViewController::QVBaseTagListTableViewController() { setLoadLocalData(true); }

void QVBaseTagListTableViewController::viewWillAppear(bool animated) {
  // Read before the base call, so the test does not depend on what that call does to the flag.
  const bool first = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  if (first && loadLocalData() && requestModel_) requestModel_->loadLocalData();
}

void QVBaseTagListTableViewController::cancelAppRequests() {
  if (requestModel_) {
    saveRequestModel(requestModel_);
    requestModel_->clearDelegateAndCancel();
  }
  QVListTableViewController::cancelAppRequests();
}

void QVBaseTagListTableViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVListTableViewController::itemsWillReloadWithTableView(table);
  if (requestModel_) requestModel_->loadWithIsLoadingMore(false);
}

void QVBaseTagListTableViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVListTableViewController::moreItemsWillLoadWithTableView(table);
  if (requestModel_) requestModel_->loadWithIsLoadingMore(true);
}

void QVBaseTagListTableViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                     const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  auto model = std::dynamic_pointer_cast<WSQVTagsRequestModel>(caller);
  // Subclasses can run other requests through this same callback, as the recent-titles page does
  // with its hot channels. Only the page model's own replies may touch the rows here, and with no
  // model set nothing passes.
  if (!model || model != requestModel_) return;
  auto rows = this->rows();
  if (model->isLoadingMore()) {
    tableView()->trimDataSource(*rows.array());
  } else {
    rows.clear();
  }
  std::vector<FWTableCellItemRef> items;
  auto make = cellItemClass();
  if (const auto& tags = model->tagItems(); tags && make) {
    for (const auto& tag : *tags) {
      auto item = make();
      if (!item) continue;
      item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
      items.push_back(std::move(item));
    }
  }
  // The items are only handed over. If the hook adds none to an emptied list, the rows stay empty
  // and the closing placeholder is left out too.
  cellItemsWillAddWithRequestModelCellItems(model, items);
  if (model->hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  }
  // A stored first page is followed by the service's.
  const auto& request = model->httpRequest();
  // The stored rows are already built at this point, so they can be shown while the second request
  // runs; its reply then takes the first-page path and clears them.
  if (request && request->didUseCachedResponse()) model->loadWithIsLoadingMore(false);
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
}

void QVBaseTagListTableViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  auto model = std::dynamic_pointer_cast<WSQVTagsRequestModel>(caller);
  if (!model || model != requestModel_) return;
  // No value means failure, whereas a successful page without tags hands over an empty vector. The
  // existing rows are left as they are.
  cellItemsWillAddWithRequestModelCellItems(model, std::nullopt);
}
