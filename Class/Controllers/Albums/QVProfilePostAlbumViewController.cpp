#include "Class/Controllers/Albums/QVProfilePostAlbumViewController.h"

#include "Class/Controllers/Profile/QVProfileEndCellItem.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAlbumRequestModels.h"

QVProfilePostAlbumViewController::QVProfilePostAlbumViewController() { setLoadLocalData(false); }

const std::shared_ptr<WSQVProfileAlbumsRequestModel>& QVProfilePostAlbumViewController::albumsRequestModel() {
  if (!albumsRequestModel_) {
    albumsRequestModel_ = std::make_shared<WSQVProfileAlbumsRequestModel>();
    if (personItem()) albumsRequestModel_->setUserId(personItem()->qvId());
  }
  return albumsRequestModel_;
}

void QVProfilePostAlbumViewController::viewWillAppear(bool animated) {
  const bool first = isFirstDisplay();
  QVProfileFeedsViewController::viewWillAppear(animated);
  if (first || reloadOnAppear_) loadRequestModel(albumsRequestModel(), false);
  reloadOnAppear_ = false;
}

void QVProfilePostAlbumViewController::addGlobalNotification() {
  QVProfileFeedsViewController::addGlobalNotification();
  albumObservers_.push_back(fnd::NotificationCenter::defaultCenter().observe(
      "kN_Post_Delete", this, &QVProfilePostAlbumViewController::postDidDelete));
}

void QVProfilePostAlbumViewController::postDidDelete(const fnd::Notification&) { reloadOnAppear_ = true; }

void QVProfilePostAlbumViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVListTableViewController::itemsWillReloadWithTableView(table);
  loadRequestModel(albumsRequestModel(), false);
}

void QVProfilePostAlbumViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVListTableViewController::moreItemsWillLoadWithTableView(table);
  loadRequestModel(albumsRequestModel(), true);
}

void QVProfilePostAlbumViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                     const fnd::Value& results) {
  QVProfileFeedsViewController::webServiceCallerDidGetResults(caller, results);
  if (!caller || caller != albumsRequestModel_) return;
  auto rows = this->rows();
  if (albumsRequestModel_->isLoadingMore()) {
    trimRows();
  } else {
    rows.clear();
    addHeaderRowsIfNeeded();
  }
  for (const auto& album : albumsRequestModel_->albumItems()) {
    if (!album) continue;
    auto row = std::make_shared<QVDefaultCellItem>(album->title().value_or(""), std::nullopt, 0, std::nullopt);
    row->setRawObject(fnd::Value(album));
    rows.addCellItem(row);
  }
  if (albumsRequestModel_->hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else {
    if (!albumsRequestModel_->isLoadingMore() && albumsRequestModel_->albumItems().empty()) {
      auto empty = tableView()->emptyCellItem();
      empty->setTipString(std::string("这里什么都没有"));
      empty->setCellHeight(kEmptyRowHeight);
      rows.addCellItem(empty);
    }
    auto& end = profileEndCellItem();
    end->setShowViewTopLine(rows.cellItemsCount() < 3);
    rows.addCellItem(end);
    adjustContentOffset();
  }
  tableView()->reloadData();
}

void QVProfilePostAlbumViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVProfileFeedsViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (caller && caller == albumsRequestModel_) tableView()->reloadData();
}
