/*
 * Titles the list screen with kTitle and feeds it from a hot-feeds request, whose delegate is this
 * controller, set before the request model is handed to the base class.
 */
#include "Class/Controllers/Feeds/QVHotFeedsViewController.h"

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"

QVHotFeedsViewController::QVHotFeedsViewController() { setCellType(0); }

void QVHotFeedsViewController::viewDidLoad() {
  QVDoubleFeedsTableViewController::viewDidLoad();
  setTitle(kTitle);
  // The base viewDidLoad has already run here. weak_from_this().lock() gives null when no
  // shared_ptr owns the controller, so the delegate link depends on shared ownership.
  auto model = std::make_shared<WSQVHotFeedsRequestModel>();
  model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  setRequestModel(model);
}
