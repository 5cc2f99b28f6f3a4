/*
 * Fills the base album list from one request model, made on first use for the account's uid, and
 * loads it again without paging when an album changes. The model and the album type are handed
 * over before the base's viewDidLoad runs, so the base finds them in place. The observer's token
 * is kept from addGlobalNotification until removeGlobalNotification.
 */
#include "Class/Controllers/Albums/QVPostAlbumFavorViewController.h"

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAlbumRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"

QVPostAlbumFavorViewController::QVPostAlbumFavorViewController() = default;

const std::shared_ptr<QVPostAlbumFavorListRequestModel>& QVPostAlbumFavorViewController::listRequestModel() {
  if (!listRequestModel_) {
    listRequestModel_ = std::make_shared<QVPostAlbumFavorListRequestModel>();
    // The uid is read once, when the model is made; later calls return the same model.
    listRequestModel_->setUserId(WSQVAccountItem::getInstance()->uid());
  }
  return listRequestModel_;
}

void QVPostAlbumFavorViewController::viewDidLoad() {
  setRequestModel(listRequestModel());
  setAlbumType(1);
  QVPostAlbumBaseListTableViewController::viewDidLoad();
}

void QVPostAlbumFavorViewController::addGlobalNotification() {
  QVPostAlbumBaseListTableViewController::addGlobalNotification();
  albumObservers_.push_back(fnd::NotificationCenter::defaultCenter().observe(
      "AlbumChanged", this, &QVPostAlbumFavorViewController::albumDidChanged));
}

void QVPostAlbumFavorViewController::removeGlobalNotification() {
  QVPostAlbumBaseListTableViewController::removeGlobalNotification();
  albumObservers_.clear();
}

void QVPostAlbumFavorViewController::albumDidChanged(const fnd::Notification&) {
  if (requestModel()) loadRequestModel(requestModel(), false);
}
