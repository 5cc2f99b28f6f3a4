/*
 * Runs a channel's ranked hot list: a request fetches pages of posts, and each reply turns them
 * into ranked rows and appends them to the playlist that the play buttons, the post screen and the
 * caching action share. The header item mirrors a play state with the values 0 (idle), 2 (playing)
 * and 3 (paused), which player notifications and the header button change. Row and header taps
 * arrive through routes registered before the first instance is set up. Changes to rows or state
 * end in a table reload, which is skipped until the view is loaded.
 */
#include "Class/Controllers/Channels/QVNewTagHotFeedsViewController.h"

#include <mutex>

#include "Class/Controllers/Channels/QVTagHotHeaderCell.h"
#include "Class/Controllers/Channels/QVTagHotHeaderCellItem.h"
#include "Class/Controllers/Channels/QVTagHotListCell.h"
#include "Class/Controllers/Channels/QVTagHotListCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVWavePartnerBarButtonItem.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {

// Maps the selector names reported by the cells to member functions. The routes belong to the
// class and not to an instance, so one registration serves all later controllers.
void registerHotListSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using L = QVNewTagHotFeedsViewController;
    NSObjectTools::registerRoute<L>(QVTagHotListCell::kPlayPressed, &L::qvTagHotListCellPlayButtonPressed);
    NSObjectTools::registerRoute<L>(QVTagHotHeaderCell::kPlayPressed, &L::qvTagHotHeaderCellPlayButtonPressed);
  });
}

// True when the feed-level audio player exists and is in the given state; with no such player the
// answer is false for any state.
bool hotFeedLevelIs(int state) {
  auto audio = QVTFeedPlayer::getInstance()->audioPlayerForLevel(kQVPlayerLevelFeed);
  return audio && audio->state() == state;
}

}  // namespace

QVNewTagHotFeedsViewController::QVNewTagHotFeedsViewController() {
  registerHotListSelectors();
  setTitle(kTitle);
  setObservePlayerNotifications(true);
}

// The model is created on first access and not in the constructor, because shared_from_this()
// works only once a shared_ptr owns the controller.
const std::shared_ptr<WSQVTagHotListRequestModel>& QVNewTagHotFeedsViewController::tagHotListRequestModel() {
  if (!tagHotListRequestModel_) {
    tagHotListRequestModel_ = std::make_shared<WSQVTagHotListRequestModel>();
    tagHotListRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  }
  // Set again on each access, so a load started through this accessor uses the current tag item,
  // or no tag when there is none.
  tagHotListRequestModel_->setTag(tagItem() ? tagItem()->tag() : std::nullopt);
  return tagHotListRequestModel_;
}

const std::shared_ptr<QVTagHotHeaderCellItem>& QVNewTagHotFeedsViewController::tagHotHeaderCellItem() {
  if (!tagHotHeaderCellItem_) tagHotHeaderCellItem_ = std::make_shared<QVTagHotHeaderCellItem>();
  return tagHotHeaderCellItem_;
}

// Keeps the controller's state and the header item's copy equal; the new face shows after the next
// table reload.
void QVNewTagHotFeedsViewController::setPlayerStateAndHeader(unsigned long state) {
  playerState_ = state;
  tagHotHeaderCellItem()->setPlayerState(state);
}

void QVNewTagHotFeedsViewController::reloadAndLoadImages() {
  if (!isViewLoaded()) return;
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
}

void QVNewTagHotFeedsViewController::viewDidLoad() {
  QVNewBaseTagFeedsViewController::viewDidLoad();
  setTitle(kTitle);
  setRightBarButtonItem(QVWavePartnerBarButtonItem::initWithThemeTargetAction(
                            "|Root|NavigationBar|ProfileMoreButton", nullptr, "moreButtonPressed:",
                            fnd::guard(this, [](QVNewTagHotFeedsViewController& self,
                                                const fnd::ObjectRef& sender) { self.moreButtonPressed(sender); })),
                        false);
  auto player = QVTFeedPlayer::getInstance();
  // The screen can open while its channel is already playing, so the state starts from the player.
  // A paused player gives 0 here, which is why the header button also handles resuming from state
  // 0.
  const bool playing = hotFeedLevelIs(QVTAudioPlayer::Playing) && player->randomPlayWithTag(tagItem());
  setPlayerStateAndHeader(playing ? 2 : 0);
}

void QVNewTagHotFeedsViewController::viewWillAppear(bool animated) {
  QVNewBaseTagFeedsViewController::viewWillAppear(animated);
  // The view appears again when a pushed screen is popped; the flag keeps that from reloading the
  // list and dropping the pages already fetched.
  if (!loaded_) {
    loaded_ = true;
    tagHotListRequestModel()->loadWithIsLoadingMore(false);
  }
}

void QVNewTagHotFeedsViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVNewBaseTagFeedsViewController::itemsWillReloadWithTableView(table);
  tagHotListRequestModel()->loadWithIsLoadingMore(false);
}

void QVNewTagHotFeedsViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVNewBaseTagFeedsViewController::moreItemsWillLoadWithTableView(table);
  tagHotListRequestModel()->loadWithIsLoadingMore(true);
}

void QVNewTagHotFeedsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                   const fnd::Value& results) {
  QVNewBaseTagFeedsViewController::webServiceCallerDidGetResults(caller, results);
  // Replies of other requests are left to the base class. The comparison uses the member and not
  // the accessor, which would create a model and set its tag as a side effect.
  if (!caller || caller != tagHotListRequestModel_ || !isViewLoaded()) return;
  auto& model = *tagHotListRequestModel_;
  auto rows = this->rows();
  long ranked = 0;
  if (model.isLoadingMore()) {
    tableView()->trimDataSource(*rows.array());
    // Counts the ranked rows already shown, so that header, load-more and placeholder rows don't
    // shift the numbering.
    for (const auto& row : rows)
      if (std::dynamic_pointer_cast<QVTagHotListCellItem>(row)) ++ranked;
  } else {
    rows.clear();
    // A first page replaces the rows, so the playlist starts over with them; otherwise it would
    // still hold posts of the earlier list.
    playList_.clear();
  }
  long made = 0;
  for (const auto& post : model.postItems()) {
    if (!post) continue;
    auto row = std::make_shared<QVTagHotListCellItem>();
    row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(post)));
    row->setReferTag(tagName());
    // With 20 ranked rows shown, the first post of the next page gets 20 + 1 = 21. A null post is
    // skipped before the counter moves, so it leaves no gap in the ranks.
    row->setRank(ranked + (++made));
    rows.addCellItem(row);
    playList_.push_back(post);
  }
  auto header = tagHotHeaderCellItem();
  // After a first page the rows were cleared, so the header goes back in at the top with that
  // reply's picture. When a later page finds it in place, its picture and play button stay as they
  // were.
  if (!rows.containsCellItem(header)) {
    header->setImageUrl(model.imageUrl());
    header->setIsShowPlyButton(made > 0);
    rows.insertCellItem(header, 0);
  }
  // The header is in the rows by now, so a count above 1 means there is something below it. This
  // is taken before the footer rows are added, which would otherwise make an empty list look
  // filled.
  const bool any = rows.cellItemsCount() > 1;
  if (model.hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (any) {
    rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  }
  if (any && !UIDeviceTools::below7()) rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  reloadAndLoadImages();
}

void QVNewTagHotFeedsViewController::qvTagHotHeaderCellPlayButtonPressed(const fnd::Value&) {
  if (!Ru_Reachability_rx::isReachable()) {
    UIAlertViewRUXI::postAlertWithMessage(kNoNetworkToast);
    return;
  }
  auto player = QVTFeedPlayer::getInstance();
  if (playerState_ == 0) {
    // State 0 with a paused player occurs when the screen was opened during a pause. If the paused
    // playback belongs to this channel it is continued; anything else is stopped and the list
    // starts from its first post.
    if (hotFeedLevelIs(QVTAudioPlayer::Paused) && player->randomPlayWithTag(tagItem())) {
      player->continueWithFeedPlayerLevel_Feed();
      setPlayerStateAndHeader(2);
    } else {
      player->stopWithPlayerLevel(kQVPlayerLevelFeed);
      // Set after the stop, because feedsPlayerDidStop puts the state back to 0.
      setPlayerStateAndHeader(2);
      // With no posts there is nothing to start, so the header returns to idle. The check also
      // protects the front() call below, which needs a non-empty list.
      if (playList_.empty()) {
        setPlayerStateAndHeader(0);
        reloadAndLoadImages();
        return;
      }
      player->playlist()->appendPlayingObjectsAlbumItem(playList_, nullptr);
      player->playlist()->setSinglePlayUrl(std::nullopt);
      player->playButtonPressedWithObject(std::make_shared<QVFeedPlayingPlaceHolder>(playList_.front()));
      player->setPlaylistTag(tagItem());
      player->setPlayerFromType(4);
    }
  } else if (playerState_ == 2) {
    player->stop();
    setPlayerStateAndHeader(0);
    if (auto nav = navigationController())
      if (auto wave = UINavigationControllerMusicWave::musicWaveView(*nav)) wave->setHidden(true);
  }
  // Paused (3): nothing is played or stopped until the player plays or stops again.
  reloadAndLoadImages();
}

// Toggles one row: if its post is playing and a playlist tag is set, playback stops and the tag is
// cleared. Otherwise the whole list is queued and the row's own playing object is handed to the
// player, so playback begins at that row and not at the top.
void QVNewTagHotFeedsViewController::qvTagHotListCellPlayButtonPressed(const fnd::Value& info) {
  auto row = std::dynamic_pointer_cast<QVTagHotListCellItem>(info["FWTableCellItem"].objectAs<FWTableCellItem>());
  if (!row || !row->postItem()) return;
  auto player = QVTFeedPlayer::getInstance();
  auto playing = row->playingObject();
  if (player->playlistTag() && player->playerPlayStateWithObject(*playing) == QVTAudioPlayer::Playing) {
    player->stopWithPlayerLevel(kQVPlayerLevelFeed);
    player->setPlaylistTag(nullptr);
  } else {
    player->playlist()->appendPlayingObjectsAlbumItem(playList_, nullptr);
    player->playButtonPressedWithObject(playing);
  }
  tagHotHeaderCellItem()->setPlayerState(0);
  reloadAndLoadImages();
}

void QVNewTagHotFeedsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVNewBaseTagFeedsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVTagHotListCellItem>(item);
  auto post = row ? row->postItem() : nullptr;
  auto nav = navigationController();
  // Header, load-more and placeholder rows fail the cast above and so have no post; tapping them
  // opens nothing here.
  if (!post || !nav) return;
  auto screen = std::make_shared<QVFeedDetailViewController>();
  screen->setPlayerFromType(0);
  screen->setAutoPlay(true);
  screen->setFromType(9);
  screen->setReferTag(tagName());
  screen->setShouldUpdatePlaylist(true);
  screen->setPostItem(post);
  screen->setPlaylistPostItems(playList_);
  nav->pushViewController(screen, true);
}

void QVNewTagHotFeedsViewController::feedsPlayerDidPlay(const fnd::Notification& n) {
  QVNewBaseTagFeedsViewController::feedsPlayerDidPlay(n);
  // Playback may have been started elsewhere, so the header shows playing only if the player
  // reports random play for this channel's tag.
  setPlayerStateAndHeader(QVTFeedPlayer::getInstance()->randomPlayWithTag(tagItem()) ? 2 : 0);
  reloadAndLoadImages();
}

void QVNewTagHotFeedsViewController::feedsPlayerDidPause(const fnd::Notification& n) {
  QVNewBaseTagFeedsViewController::feedsPlayerDidPause(n);
  setPlayerStateAndHeader(3);
  reloadAndLoadImages();
}

void QVNewTagHotFeedsViewController::feedsPlayerDidResume(const fnd::Notification& n) {
  QVNewBaseTagFeedsViewController::feedsPlayerDidResume(n);
  tagHotHeaderCellItem()->setPlayerState(playerState_);
  reloadAndLoadImages();
}

void QVNewTagHotFeedsViewController::feedsPlayerDidStop(const fnd::Notification& n) {
  QVNewBaseTagFeedsViewController::feedsPlayerDidStop(n);
  setPlayerStateAndHeader(0);
  reloadAndLoadImages();
}

void QVNewTagHotFeedsViewController::moreButtonPressed(const fnd::ObjectRef&) {
  auto nav = navigationController();
  if (!nav) return;
  auto item = std::make_shared<RXShareActivityViewItem>(std::static_pointer_cast<fnd::Object>(tagItem()));
  item->setActivityType(1);
  auto constants = WSQVUserSettings::getInstance()->constantItem();
  // Caching is offered only when the settings constants are present, their flag is on and the list
  // has rows; otherwise the sheet gets operation type 0.
  const bool cacheAll = constants && constants->ios_cache_offline() && !rows().isEmpty();
  item->setOperationType(cacheAll ? kCacheAllOperation : 0);
  auto sheet = std::make_shared<RXShareActivityView>(
      item, std::dynamic_pointer_cast<RXShareActivityViewDelegate>(shared_from_this()));
  sheet->showInView(*nav->view());
}

void QVNewTagHotFeedsViewController::rxShareActivityViewOperationItemPressWithType(unsigned long type,
                                                                                   const fnd::ObjectRef&) {
  if (type != kCacheAllOperation) return;
  auto offline = QVOfflineFileManager::getInstance();
  // Covers the posts of the pages loaded so far, since the playlist grows with each reply.
  for (const auto& post : playList_) offline->cachedFileAction(post);
  reloadAndLoadImages();
}
