/*
 * Fills the inherited feed table with the posts the signed-in user liked. viewDidLoad builds the
 * request and hands it to the base; a "kN_Post_UnFavor" notification makes updateData send that
 * same request again. Each answer goes through the base first, and then a placeholder row left at
 * the end is taken off.
 */
#include "Class/Controllers/Profile/QVMyLikeFeedsViewController.h"

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Localization.h"

void QVMyLikeFeedsViewController::viewDidLoad() {
  QVFeedsTableViewController::viewDidLoad();
  setTitle(fnd::localizedString(kTitle));
  auto model = std::make_shared<WSQVProfileLikeFeedsRequestModel>();
  auto me = WSQVAccountItem::getInstance()->myselfPersonItem();
  model->setUserId(me ? me->qvId() : std::nullopt);
  // shared_from_this needs a shared_ptr that already owns the controller, so this step cannot move
  // into a constructor.
  model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  setRequestModel(model);
  likeObservers_.push_back(fnd::NotificationCenter::defaultCenter().observe("kN_Post_UnFavor", this,
                                                                            &QVMyLikeFeedsViewController::updateData));
}

void QVMyLikeFeedsViewController::updateData(const fnd::Notification&) {
  if (requestModel()) loadRequestModel(requestModel(), false);
}

void QVMyLikeFeedsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                const fnd::Value& results) {
  QVFeedsTableViewController::webServiceCallerDidGetResults(caller, results);
  // The base has handled the answer by now; one that belongs to another request must not touch the
  // rows.
  if (!caller || caller != requestModel()) return;
  auto rows = this->rows();
  if (std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.lastCellItem())) {
    // A last item exists here, so the count is at least 1: with 21 items, index 20 goes.
    rows.removeCellItemAtIndex(rows.cellItemsCount() - 1);
    tableView()->reloadData();
  }
}
