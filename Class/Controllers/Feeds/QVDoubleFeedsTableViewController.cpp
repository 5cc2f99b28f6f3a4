/*
 * Runs a two-column grid around a single request model. The first appearance asks the model for
 * its stored reply; each reply arrives in webServiceCallerDidGetResults, which clears or trims the
 * rows, pairs the accepted entries and closes the table with a load-more row or a spacer. Tile
 * presses come in through selector routes, find their row and entry from the info value, and open
 * a screen or drive the shared player. Player notifications redraw the table while it is on
 * screen. needRefresh_ links the post screen back to the grid: it is set by that screen's reports
 * and used up at the next appearance.
 */
#include "Class/Controllers/Feeds/QVDoubleFeedsTableViewController.h"

#include <algorithm>
#include <mutex>

#include "Class/Controllers/Feeds/QVHalfFeedCell.h"
#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"

namespace {

// The tile actions a grid answers.
void registerDoubleFeedsSelectors() {
  // Routes are registered for the class and not for an instance, so one pass serves however many
  // grids are created.
  static std::once_flag once;
  std::call_once(once, [] {
    using G = QVDoubleFeedsTableViewController;
    NSObjectTools::registerRoute<G>(QVHalfFeedCell::kPostPressed, &G::halfFeedCellPostPressedWithInfo);
    NSObjectTools::registerRoute<G>(QVHalfFeedCell::kAvatarPressed, &G::halfFeedCellAvatarPressedWithInfo);
    NSObjectTools::registerRoute<G>(QVHalfFeedCell::kTagPressed, &G::halfFeedCellTagPressedWithInfo);
    NSObjectTools::registerRoute<G>(QVHalfFeedCell::kPlayPressed, &G::halfFeedCellPlayButtonPressedWithInfo);
  });
}

// The index a tapped control names in its row (its tag less the tag of the left control).
std::optional<size_t> doubleFeedsEntryIndex(const fnd::Value& info, int leftTag) {
  auto control = info["FWTableControl"].objectAs<ui::View>();
  if (!control) return std::nullopt;
  const long index = control->tag() - leftTag;
  // A negative difference would wrap to a huge size_t. With a left tag of L, a control tagged L +
  // 1 gives 1 and one tagged L - 1 gives nothing. The upper bound is not known here, so callers
  // compare the index with the row's entry count.
  if (index < 0) return std::nullopt;
  return static_cast<size_t>(index);
}

}  // namespace

QVDoubleFeedsTableViewController::QVDoubleFeedsTableViewController() {
  registerDoubleFeedsSelectors();
  setLoadLocalData(true);
  setObservePlayerNotifications(true);
}

// ---- Hooks -------------------------------------------------------------------------------------

void QVDoubleFeedsTableViewController::addFirstCellItemWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>&) {
  rows().addCellItem(FWTablePlaceholderCellItem::itemWithHeight(kTopSpacerHeight));
}

void QVDoubleFeedsTableViewController::reloadRequestModel() {
  if (requestModel_) loadRequestModel(requestModel_, false);
}

std::vector<std::shared_ptr<QVPostItem>> QVDoubleFeedsTableViewController::playlistPostItemsFromIndex(long) {
  std::vector<std::shared_ptr<QVPostItem>> posts;
  for (const auto& item : rows()) {
    auto row = std::dynamic_pointer_cast<QVHalfFeedCellItem>(item);
    // Spacers and the load-more row share the list with the tiles and are passed over by this
    // cast.
    if (!row) continue;
    for (const auto& entry : row->entries())
      if (entry->postItem()) posts.push_back(entry->postItem());
  }
  return posts;
}

// ---- The screen ----------------------------------------------------------------------------------

void QVDoubleFeedsTableViewController::viewWillAppear(bool animated) {
  // Read before the base call, so that nothing the base does to this state can hide the first
  // appearance.
  const bool first = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  QVResourceLoader::getInstance()->setInProgressEnable(true);
  if (first && requestModel_ && shouldLoadRequestModelWhenViewAppear(requestModel_)) {
    // The model joins the pool once, even if a subclass has already put it there.
    if (std::find(requestPool().begin(), requestPool().end(), requestModel_) == requestPool().end())
      requestPool().push_back(requestModel_);
    requestModel_->loadLocalData();
  }
  if (needRefresh_) {
    // Cleared before the reload, so a request for another refresh made while it runs is kept for
    // the next appearance.
    needRefresh_ = false;
    reloadRequestModel();
  }
}

// The model is saved before its delegate is cleared and its request cancelled. The pointer itself
// stays, so a later reload can use the same model.
void QVDoubleFeedsTableViewController::cancelAppRequests() {
  if (requestModel_) {
    saveRequestModel(requestModel_);
    requestModel_->clearDelegateAndCancel();
  }
  QVListTableViewController::cancelAppRequests();
}

void QVDoubleFeedsTableViewController::addGlobalNotification() {
  QVListTableViewController::addGlobalNotification();
  playlistNextObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      kQVTFeedPlayerObjectPlaylistNext, this, &QVDoubleFeedsTableViewController::playListNextObjectWillPlay);
}

// Undoes addGlobalNotification in reverse order: the own observer goes first, then the base's.
void QVDoubleFeedsTableViewController::removeGlobalNotification() {
  playlistNextObserver_.reset();
  QVListTableViewController::removeGlobalNotification();
}

void QVDoubleFeedsTableViewController::reloadWhileShown() {
  // A grid that is not in a window skips the redraw, and the view is only asked for once it is
  // loaded, so a notification does not create it.
  if (isViewLoaded() && view()->window()) tableView()->reloadData();
}

void QVDoubleFeedsTableViewController::playListNextObjectWillPlay(const fnd::Notification&) { reloadWhileShown(); }

// In this and the three handlers below the base handles the notification first, so the redraw
// shows the state it leaves behind.
void QVDoubleFeedsTableViewController::feedsPlayerDidPlay(const fnd::Notification& n) {
  QVListTableViewController::feedsPlayerDidPlay(n);
  reloadWhileShown();
}

void QVDoubleFeedsTableViewController::feedsPlayerDidPause(const fnd::Notification& n) {
  QVListTableViewController::feedsPlayerDidPause(n);
  reloadWhileShown();
}

void QVDoubleFeedsTableViewController::feedsPlayerDidResume(const fnd::Notification& n) {
  QVListTableViewController::feedsPlayerDidResume(n);
  reloadWhileShown();
}

void QVDoubleFeedsTableViewController::feedsPlayerDidStop(const fnd::Notification& n) {
  QVListTableViewController::feedsPlayerDidStop(n);
  reloadWhileShown();
}

std::shared_ptr<WSQVBaseRequestModel> QVDoubleFeedsTableViewController::pagedRequestModel() { return requestModel_; }

// ---- Pages -----------------------------------------------------------------------------------------

void QVDoubleFeedsTableViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                     const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  auto model = std::dynamic_pointer_cast<WSQVFeedsRequestModel>(caller);
  // The base sees replies of other models too, but only the grid's own model may change the rows
  // below.
  if (!model || model != requestModel_) return;
  auto rows = this->rows();
  std::vector<FWTableCellItemRef> added;
  // Stays null when a first page arrives and the subclass declines the clearing. No half row is
  // completed then, and the page starts on a row of its own.
  FWTableCellItemRef last;
  if (!model->isLoadingMore()) {
    if (dataSourceShouldClearWithRequestModel(model)) {
      rows.clear();
      addFirstCellItemWithRequestModel(model);
      addSpecificFeedItemWithRequestModelTempCellItems(model, added);
      // Read after both hooks, so a half row added by a subclass can also be completed.
      last = rows.isEmpty() ? nullptr : rows.cellItemForRow(rows.cellItemsCount() - 1);
    }
  } else {
    // The trim comes before the last row is read, so that last names the final row of what the
    // trim leaves.
    tableView()->trimDataSource(*rows.array());
    last = rows.isEmpty() ? nullptr : rows.cellItemForRow(rows.cellItemsCount() - 1);
  }

  const auto& entries = model->feedItems();
  // Shared by both loops below: the second goes on where the first stopped, so no entry is placed
  // twice. With a last row holding A and a page of B, C, D, E the rows become A B, C D and E, and
  // E waits for the next page.
  size_t next = 0;
  // A half last row takes the page's first accepted entry as its right tile.
  auto half = std::dynamic_pointer_cast<QVHalfFeedCellItem>(last);
  if (!entries.empty() && half && half->entries().size() == 1) {
    for (; next < entries.size(); ++next) {
      if (!entries[next] || !itemShouldAddWithRequestModelItem(model, entries[next])) continue;
      auto right = std::dynamic_pointer_cast<QVPostFeedItem>(entries[next]);
      // A passed-over entry is not offered again: the position has moved beyond it. If no entry
      // fits, next reaches the end and the second loop adds nothing.
      if (!right) continue;
      fnd::Array pair{half->rawObject().arrayPtr()->front(), fnd::Value(std::static_pointer_cast<fnd::Object>(right))};
      // The pair goes in through setRawObject and not by changing the stored list, so the row gets
      // to handle its new content. The completed row is not put into added, because it was in the
      // table before.
      half->setRawObject(fnd::Value(std::move(pair)));
      ++next;
      break;
    }
  }

  // The rest, two accepted entries a row.
  std::vector<std::shared_ptr<QVPostFeedItem>> accepted;
  for (; next < entries.size(); ++next) {
    if (!entries[next] || !itemShouldAddWithRequestModelItem(model, entries[next])) continue;
    if (auto post = std::dynamic_pointer_cast<QVPostFeedItem>(entries[next])) accepted.push_back(std::move(post));
  }
  // Five accepted entries give rows of 0 and 1, 2 and 3, and 4 alone. Pairing runs over the
  // accepted list, so refused entries leave no gaps between tiles.
  for (size_t i = 0; i < accepted.size(); i += 2) {
    auto row = std::make_shared<QVHalfFeedCellItem>();
    row->setPlayerFromType(playerStatisticsFromType());
    row->setReferTag(referTag());
    row->setType(cellType_);
    // The base returns 0 from feedDetailFromType, so the hot icon needs a subclass that returns 2.
    row->setShouldShowHotIcon(feedDetailFromType() == 2);
    fnd::Array pair{fnd::Value(std::static_pointer_cast<fnd::Object>(accepted[i]))};
    if (i + 1 < accepted.size()) pair.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(accepted[i + 1])));
    row->setRawObject(fnd::Value(std::move(pair)));
    // Refusing a row drops both of its entries; they are not paired anew.
    if (!cellItemShouldAddWithRequestModelCellItem(model, row)) continue;
    rows.addCellItem(row);
    added.push_back(row);
  }

  // The closing row goes in after the tiles. A table that is empty and has no more data gets
  // neither kind.
  if (model->hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (!rows.isEmpty()) {
    // The spacer's height is worked out from the rows present at this point, so it has to be made
    // after the last tile row.
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithDataSource(*rows.array(), tableView()->frame().size.height,
                                                                    kEndSpacerExtraHeight));
  }
  // Subclasses are told once the closing row is in and before the redraw, so changes they make
  // here are drawn by the same reload. The list holds the new tile rows and whatever the clearing
  // hook put into it.
  cellItemsDidAddWithRequestModelCellItems(model, added);
  if (tableViewShouldReloadDataWithRequestModel(model)) tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
  // A stored reply is followed by the network's.
  const auto& request = model->httpRequest();
  // The second load's reply comes back through this same method, and the chain ends with a reply
  // that did not come from the cache.
  if (request && request->didUseCachedResponse()) loadRequestModel(model, false);
}

void QVDoubleFeedsTableViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  tableView()->reloadData();
}

// ---- Tiles -----------------------------------------------------------------------------------------

std::shared_ptr<QVHalfFeedCellItem> QVDoubleFeedsTableViewController::rowOfInfo(const fnd::Value& info) const {
  // Gives null when the info has no row or one of another class, which the press handlers treat as
  // nothing to do.
  return std::dynamic_pointer_cast<QVHalfFeedCellItem>(info["FWTableCellItem"].objectAs<FWTableCellItem>());
}

void QVDoubleFeedsTableViewController::halfFeedCellPostPressedWithInfo(const fnd::Value& info) {
  auto row = rowOfInfo(info);
  auto index = doubleFeedsEntryIndex(info, QVHalfFeedCell::kLeftPhotoTag);
  if (!row || !index) return;
  auto entries = row->entries();
  if (*index >= entries.size()) return;
  auto post = entries[*index]->postItem();
  if (!post) return;
  // The opener receives the post and not the entry, so the entry's flag is copied onto the post
  // first.
  post->setTagToped(entries[*index]->toped());
  auto playlist =
      playlistAutoGenerateSupporting_ ? playlistPostItemsFromIndex(0) : std::vector<std::shared_ptr<QVPostItem>>{post};
  // Passed as the delegate whose reports set needRefresh_. Taken through the weak pointer, it is
  // null if no shared pointer owns the controller.
  auto self = std::dynamic_pointer_cast<QVFeedDetailViewControllerDelegate>(weak_from_this().lock());
  const std::string tag = referTag();
  QVPresetHandler::getInstance()->pushDetailFromViewController(
      navigationController(), self, feedDetailFromType(), playerStatisticsFromType(), post, playlist, true, true, tag);
}

void QVDoubleFeedsTableViewController::halfFeedCellAvatarPressedWithInfo(const fnd::Value& info) {
  auto row = rowOfInfo(info);
  auto index = doubleFeedsEntryIndex(info, QVHalfFeedCell::kLeftAvatarTag);
  auto nav = navigationController();
  // The navigation controller is used directly here, so it is checked along with the row and
  // index.
  if (!row || !index || !nav) return;
  auto entries = row->entries();
  if (*index >= entries.size()) return;
  auto post = entries[*index]->postItem();
  if (!post || !post->author()) return;
  nav->pushViewController(QVProfileRootViewController::initWithPersonItem(post->author()), true);
}

void QVDoubleFeedsTableViewController::halfFeedCellTagPressedWithInfo(const fnd::Value& info) {
  // The tag's name travels as the user info, so neither the row nor the tile index is needed.
  const fnd::Value& name = info["FWTableUserInfo"];
  if (!name.isString()) return;
  auto tag = QVTagItemFactory::getInstance()->tagItemWithTag(name.string());
  QVHomeTimelineServices::pushTag(navigationController(), tag);
}

void QVDoubleFeedsTableViewController::halfFeedCellPlayButtonPressedWithInfo(const fnd::Value& info) {
  auto row = rowOfInfo(info);
  if (!row) return;
  auto entries = row->entries();
  // Guards front() and back() below.
  if (entries.empty()) return;
  const fnd::Value& user = info["FWTableUserInfo"];
  if (!user.isNumber()) return;
  const int64_t playType = user.int64Value();
  // The row's side is set before its playing object is fetched and handed to the player. A play
  // type of 2 picks the first entry and another value the last; in a row of one both are the same
  // entry.
  row->setPlayType(static_cast<unsigned long>(playType));
  const bool left = playType == 2;
  row->setIsPlayingLeft(left);
  auto entry = left ? entries.front() : entries.back();
  auto player = QVTFeedPlayer::getInstance();
  auto object = row->playingObject();
  // During a channel's random play the playing tile stops it and ends the random play.
  if (player->playlistTag() && player->playerPlayStateWithObject(*object) == QVTAudioPlayer::Playing) {
    player->stopWithPlayerLevel(kQVPlayerLevelFeed);
    player->setPlaylistTag(nullptr);
    return;
  }
  auto playlist = playlistAutoGenerateSupporting_ ? playlistPostItemsFromIndex(0)
                                                  : std::vector<std::shared_ptr<QVPostItem>>{entry->postItem()};
  // The playlist is filled before the press is passed on. It may hold the whole grid, so the tile
  // to play is told by the object in the next call and not by a position in the list.
  player->playlist()->appendPlayingObjectsAlbumItem(playlist, nullptr);
  player->playButtonPressedWithObject(object);
}
