/*
 * Feeds the shared album list with the signed-in user's own request model and reloads it whenever
 * an album change is announced.
 */
#include "Class/Controllers/Albums/QVPostAlbumMineViewController.h"

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAlbumRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"

QVPostAlbumMineViewController::QVPostAlbumMineViewController() = default;

// Built on first use and then kept, so the uid is read once; a later change of account does not
// reach an existing model.
const std::shared_ptr<QVPostAlbumMineListRequestModel>& QVPostAlbumMineViewController::listRequestModel() {
  if (!listRequestModel_) {
    listRequestModel_ = std::make_shared<QVPostAlbumMineListRequestModel>();
    listRequestModel_->setUserId(WSQVAccountItem::getInstance()->uid());
  }
  return listRequestModel_;
}

void QVPostAlbumMineViewController::viewDidLoad() {
  // Model and album type are set before the base viewDidLoad, so both are in place when it runs.
  setRequestModel(listRequestModel());
  setAlbumType(0);
  QVPostAlbumBaseListTableViewController::viewDidLoad();
}

void QVPostAlbumMineViewController::addGlobalNotification() {
  QVPostAlbumBaseListTableViewController::addGlobalNotification();
  albumObservers_.push_back(fnd::NotificationCenter::defaultCenter().observe(
      "AlbumChanged", this, &QVPostAlbumMineViewController::albumDidChanged));
}

void QVPostAlbumMineViewController::removeGlobalNotification() {
  QVPostAlbumBaseListTableViewController::removeGlobalNotification();
  albumObservers_.clear();
}

void QVPostAlbumMineViewController::albumDidChanged(const fnd::Notification&) {
  // Until viewDidLoad has set a model there is nothing to reload, so an early notification is
  // dropped.
  if (requestModel()) loadRequestModel(requestModel(), false);
}
