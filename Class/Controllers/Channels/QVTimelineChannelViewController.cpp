#include "Class/Controllers/Channels/QVTimelineChannelViewController.h"

#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include <algorithm>

namespace {
constexpr double kChannelPageGap = 6;
}  // namespace

QVTimelineChannelViewController::QVTimelineChannelViewController() {
  setLoadLocalData(true);
  setObservePlayerNotifications(true);
}

const std::shared_ptr<WSQVRecommendGeneralTagListRequestModel>&
QVTimelineChannelViewController::generalTagRequestModel() {
  if (!generalTagRequestModel_) {
    generalTagRequestModel_ = std::make_shared<WSQVRecommendGeneralTagListRequestModel>();
    generalTagRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return generalTagRequestModel_;
}

void QVTimelineChannelViewController::viewWillAppear(bool animated) {
  const bool first = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  if (!first) return;
  auto model = generalTagRequestModel();
  if (std::find(requestPool().begin(), requestPool().end(), model) == requestPool().end())
    requestPool().push_back(model);
  model->loadLocalData();
}

void QVTimelineChannelViewController::cancelAppRequests() {
  if (generalTagRequestModel_ && generalTagRequestModel_->inProgress()) saveRequestModel(generalTagRequestModel_);
  QVListTableViewController::cancelAppRequests();
}

void QVTimelineChannelViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVListTableViewController::itemsWillReloadWithTableView(table);
  loadRequestModel(generalTagRequestModel(), false);
}

void QVTimelineChannelViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVListTableViewController::moreItemsWillLoadWithTableView(table);
  loadRequestModel(generalTagRequestModel(), true);
}

void QVTimelineChannelViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                    const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  if (!caller || caller != generalTagRequestModel_) return;
  auto model = generalTagRequestModel_;
  auto rows = this->rows();
  if (model->isLoadingMore()) {
    tableView()->trimDataSource(*rows.array());
  } else {
    rows.clear();
  }
  const auto& tags = model->tagItems();
  for (const auto& tag : tags ? *tags : std::vector<std::shared_ptr<QVTagItem>>{}) {
    if (!tag) continue;
    auto row = QVDefaultCellItem::initWithTitle(tag->tag());
    row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
    row->setSelectable(false);
    rows.addCellItem(row);
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(kChannelPageGap));
  }
  if (model->hasMoreData()) rows.addCellItem(FWTableMoreCellItem::cellItem());
  tableView()->reloadData();
  const auto& request = model->httpRequest();
  if (request && request->didUseCachedResponse()) loadRequestModel(model, false);
  delayLoadImagesForOnscreenRows();
}
