/*
 * Loads a person's albums page by page and turns them into rows of a shared list. The request
 * model is made on first use and loaded on the first appearance, at once on "AlbumChanged", and on
 * the next appearance after a post was deleted. Its replies come back through
 * webServiceCallerDidGetResults, which rebuilds the rows for a first page and extends them for a
 * later one. Tile taps arrive through routes registered by the constructor, and the screens they
 * open are pushed by helpers of QVPostAlbumBaseListTableViewController.
 */
#include "Class/Controllers/Albums/QVProfilePostAlbumViewController.h"

#include <mutex>

#include "Class/Controllers/Albums/QVPostAlbumBaseListTableViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumOneCell.h"
#include "Class/Controllers/Albums/QVPostAlbumOneCellItem.h"
#include "Class/Controllers/Profile/QVProfileEndCellItem.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAlbumRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"

namespace {

void registerProfileAlbumSelectors() {
  // The routes belong to the class, not to one page, so they are registered once per process
  // however many pages are created.
  static std::once_flag once;
  std::call_once(once, [] {
    using P = QVProfilePostAlbumViewController;
    NSObjectTools::registerRoute<P>(QVPostAlbumOneCell::kAlbumPressed, &P::halfPostAlbumOneCellPressedWithInfo);
    NSObjectTools::registerRoute<P>(QVPostAlbumOneCell::kAddPressed, &P::halfPostAlbumAddPressedWithInfo);
  });
}

}  // namespace

QVProfilePostAlbumViewController::QVProfilePostAlbumViewController() {
  registerProfileAlbumSelectors();
  setLoadLocalData(false);
}

bool QVProfilePostAlbumViewController::isOwnPage() const {
  // A page without a person counts as the signed-in user's own, so the null test must come before
  // the id is read.
  return !personItem() || WSQVAccountItem::isMyselfPersonId(personItem()->qvId());
}

const std::shared_ptr<QVPostAlbumMineListRequestModel>& QVProfilePostAlbumViewController::albumsRequestModel() {
  if (!albumsRequestModel_) {
    // The user id is fixed here, on the first call. A person set afterwards does not change the
    // model, so the person must be known before anything asks for it.
    albumsRequestModel_ = std::make_shared<QVPostAlbumMineListRequestModel>();
    albumsRequestModel_->setUserId(personItem() ? personItem()->qvId() : WSQVAccountItem::getInstance()->uid());
  }
  return albumsRequestModel_;
}

void QVProfilePostAlbumViewController::viewWillAppear(bool animated) {
  // Read before the base call, so that nothing the base class does for this appearance can change
  // the answer.
  const bool first = isFirstDisplay();
  QVProfileFeedsViewController::viewWillAppear(animated);
  if (first || reloadOnAppear_) loadRequestModel(albumsRequestModel(), false);
  // Cleared on every appearance, so several deletions in between cost a single reload.
  reloadOnAppear_ = false;
}

void QVProfilePostAlbumViewController::addGlobalNotification() {
  QVProfileFeedsViewController::addGlobalNotification();
  auto& center = fnd::NotificationCenter::defaultCenter();
  albumObservers_.push_back(center.observe("kN_Post_Delete", this, &QVProfilePostAlbumViewController::postDidDelete));
  albumObservers_.push_back(
      center.observe("AlbumChanged", this, [](QVProfilePostAlbumViewController& self, const fnd::Notification&) {
        self.loadRequestModel(self.albumsRequestModel(), false);
      }));
}

// Only marks the page; unlike "AlbumChanged", a deleted post waits for the next appearance to
// cause a load.
void QVProfilePostAlbumViewController::postDidDelete(const fnd::Notification&) { reloadOnAppear_ = true; }

std::shared_ptr<WSQVBaseRequestModel> QVProfilePostAlbumViewController::pagedRequestModel() {
  return albumsRequestModel();
}

void QVProfilePostAlbumViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                     const fnd::Value& results) {
  QVProfileFeedsViewController::webServiceCallerDidGetResults(caller, results);
  // The null test matters: before the model is first made, a null caller would compare equal to
  // the null member and reach the dereference below.
  if (!caller || caller != albumsRequestModel_) return;
  auto rows = this->rows();
  const bool more = albumsRequestModel_->isLoadingMore();
  if (more) {
    trimRows();
  } else {
    rows.clear();
    addHeaderRowsIfNeeded();
  }
  const auto& albums = albumsRequestModel_->albumItems();
  // The flag is true just for the first page of the own profile; a later page passes false, so the
  // create tile is not added a second time.
  for (const auto& row : QVPostAlbumBaseListTableViewController::rowsForAlbums(albums, !more && isOwnPage()))
    rows.addCellItem(row);
  if (albumsRequestModel_->hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else {
    // The own page gets no empty row, as its create tile is there even without albums.
    if (!more && albums.empty() && !isOwnPage()) {
      auto empty = tableView()->emptyCellItem();
      empty->setTipString(std::string("这里什么都没有"));
      empty->setCellHeight(kEmptyRowHeight);
      rows.addCellItem(empty);
    }
    auto& end = profileEndCellItem();
    // The count is taken before the closing row goes in: two rows above it show the line, three do
    // not.
    end->setShowViewTopLine(rows.cellItemsCount() < 3);
    rows.addCellItem(end);
    adjustContentOffset();
  }
  // The table must take in the new rows before images are requested for those on screen.
  tableView()->reloadData();
  loadImagesForOnscreenRows();
}

void QVProfilePostAlbumViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVProfileFeedsViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  // Redraws the rows as the base class left them; none is added or removed here.
  if (caller && caller == albumsRequestModel_) tableView()->reloadData();
}

void QVProfilePostAlbumViewController::halfPostAlbumOneCellPressedWithInfo(const fnd::Value& info) {
  QVPostAlbumBaseListTableViewController::pushAlbumOfTile(info, navigationController());
}

void QVProfilePostAlbumViewController::halfPostAlbumAddPressedWithInfo(const fnd::Value&) {
  // Counted from the rows now in the list, so albums on pages not yet loaded are left out.
  QVPostAlbumBaseListTableViewController::pushCreateScreen(
      QVPostAlbumBaseListTableViewController::loadedAlbumCount(rows()), navigationController());
}
