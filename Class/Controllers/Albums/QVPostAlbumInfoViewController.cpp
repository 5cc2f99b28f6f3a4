// One album's screen: the album, its header and more sheet, playing it at
// random, liking it, the post rows and the requests.
#include "Class/Controllers/Albums/QVPostAlbumInfoViewController.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Albums/QVPostAlbumCell.h"
#include "Class/Controllers/Albums/QVPostAlbumCellItem.h"
#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"
#include "Class/Controllers/Albums/QVPostCreatAlbumViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingItemWrapper.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAlbumRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TableViewCell.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"

namespace {

// Makes the cells' button messages reachable by name. The once flag keeps the registration to one
// run per process, however many album screens are constructed.
void registerAlbumScreenSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using S = QVPostAlbumInfoViewController;
    const std::string cls(S::staticClassName());
    NSObjectTools::registerRoute<S>(QVPostAlbumCell::kPlayPressed, &S::qvPostAlbumCellPlayButtonPressed);
    NSObjectTools::registerRoute<S>(QVPostAlbumCell::kEditPressed, &S::qvPostAlbumCellEditButtonPressed);
    // The cancel handler takes no arguments, so it goes through a small adapter that ignores the
    // array, checks the receiver's type and returns an empty value.
    NSObjectTools::registerSelector(cls, QVPostAlbumCancelEditCell::kCancelPressed,
                                    [](fnd::Object& receiver, const fnd::Array&) {
                                      if (auto* screen = dynamic_cast<S*>(&receiver))
                                        screen->qvPostAlbumCancelEditButtonPressed();
                                      return fnd::Value();
                                    });
  });
}

// The album operations of the more sheet (beside "全部缓存").
constexpr unsigned long kOperationEditAlbum = 0x10000;
// Both operation values are single bits, because rightBarButtonItemPressed joins them with the
// cache bit in one mask; together they give 0x30000. A new operation needs a bit of its own.
constexpr unsigned long kOperationManageAlbum = 0x20000;

// A feed level without an audio player counts as being in no state, so the answer is then false.
bool feedLevelIs(int state) {
  auto audio = QVTFeedPlayer::getInstance()->audioPlayerForLevel(kQVPlayerLevelFeed);
  return audio && audio->state() == state;
}

// The same object matches even without an id. Two different objects need ids that are set and
// equal, so two posts without ids do not match, and neither does a null on either side.
bool samePostId(const std::shared_ptr<QVPostItem>& a, const std::shared_ptr<QVPostItem>& b) {
  return a && b && (a == b || (a->qvId() && a->qvId() == b->qvId()));
}

}  // namespace

QVPostAlbumInfoViewController::QVPostAlbumInfoViewController() : shuffleEngine_(std::random_device{}()) {
  registerAlbumScreenSelectors();
  setTitle(fnd::localizedString("个人专辑"));
  setSupportMusicWave(true);
  setObservePlayerNotifications(true);
  setSupportGestruePop(false);
}

// Performs still waiting on the main run loop for this screen are dropped here, as they would
// otherwise reach a destroyed object.
QVPostAlbumInfoViewController::~QVPostAlbumInfoViewController() { fnd::RunLoop::main().cancelPerforms(this); }

std::shared_ptr<QVPostAlbumInfoViewController> QVPostAlbumInfoViewController::selfRef() {
  // Works only while a shared_ptr owns the screen, so it cannot be used in the constructor;
  // viewDidLoad is where the delegates are handed out.
  return std::static_pointer_cast<QVPostAlbumInfoViewController>(shared_from_this());
}

// ---- The album ----------------------------------------------------------------------------------------

const std::shared_ptr<WSQVAlbumInfoRequestModel>& QVPostAlbumInfoViewController::albumInfoRequestModel() {
  // The id is taken when the model is first made, so the album has to be in place before the first
  // call. Without an album the id stays empty, and later calls return the same model unchanged.
  if (!albumInfoRequestModel_) {
    albumInfoRequestModel_ = std::make_shared<WSQVAlbumInfoRequestModel>();
    albumInfoRequestModel_->setAlbumId(albumItem_ ? albumItem_->qvId() : std::nullopt);
  }
  return albumInfoRequestModel_;
}

const std::shared_ptr<WSQVAlbumPostsRequestModel>& QVPostAlbumInfoViewController::albumPostsRequestModel() {
  // Page one and the further pages go through this one model; handlePostsReply asks it which kind
  // of reply has come and whether more posts follow.
  if (!albumPostsRequestModel_) {
    albumPostsRequestModel_ = std::make_shared<WSQVAlbumPostsRequestModel>();
    albumPostsRequestModel_->setAlbumId(albumItem_ ? albumItem_->qvId() : std::nullopt);
  }
  return albumPostsRequestModel_;
}

const std::shared_ptr<QVAudioPlayButton>& QVPostAlbumInfoViewController::playButton() {
  if (!playButton_) {
    playButton_ = std::make_shared<QVAudioPlayButton>(ui::Rect{15, 10, 40, 40}, false);
    // Centres the 20 by 16 spinner in the 40-point button: x is (40 - 20) / 2 = 10 and y is (40 -
    // 16) / 2 = 12.
    playButton_->setSpinnerFrame({std::round((40 - 20) / 2.0), std::round((40 - 16) / 2.0), 20, 16});
    playButton_->setWaveAnimation(false);
    playButton_->setShowWaveAnimation(false);
    // Stays hidden until a posts reply brings rows; checkPostItemsCountWithCount then shows it.
    playButton_->setHidden(true);
    playButton_->setType(4);
    playButton_->updateWithPlayerState(0);
    playButton_->addTarget(nullptr, "playButtonPressed:",
                           fnd::guard(this, [](QVPostAlbumInfoViewController& screen,
                                               const fnd::ObjectRef& sender) { screen.playButtonPressed(sender); }),
                           ui::ControlEvent::TouchUpInside);
  }
  return playButton_;
}

// The manage mode has no flag of its own: it is on exactly while the first row is the cancel row.
// Code that clears or reorders the rows therefore changes the mode too.
bool QVPostAlbumInfoViewController::isManaging() const {
  return std::dynamic_pointer_cast<QVPostAlbumCancelEditCellItem>(rows().topCellItem()) != nullptr;
}

// Counts posts, not rows, so the cancel, more and placeholder rows are left out.
size_t QVPostAlbumInfoViewController::postRowCount() const { return rows().objectsOfClass<QVPostItem>().size(); }

// ---- The screen ------------------------------------------------------------------------------------------

void QVPostAlbumInfoViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  auto more = std::make_shared<ui::Button>(ui::Rect{0, 0, 28, 25});
  more->setImage(ui::Image::imageNamed("profile_more_btn"), ui::ControlState::Normal);
  more->setImage(ui::Image::imageNamed("profile_more_btn_h"), ui::ControlState::Highlighted);
  more->setImageEdgeInsets({0, 3, 0, 0});
  more->addTarget(nullptr, "rightBarButtonItemPressed",
                  fnd::guard(this, [](QVPostAlbumInfoViewController& screen,
                                      const fnd::ObjectRef&) { screen.rightBarButtonItemPressed(); }),
                  ui::ControlEvent::TouchUpInside);
  setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(more), false);

  const double w = view()->bounds().width();
  // The header is a square as wide as the view; handlePostsReply subtracts the same width when it
  // works out the height left for the empty tip.
  header_ = std::make_shared<QVPostAlbumsHeaderView>(ui::Rect{0, 0, w, w});
  header_->setDelegate(std::static_pointer_cast<QVPostAlbumsHeaderDelegate>(selfRef()));
  header_->headerBottomView()->setDelegate(std::static_pointer_cast<QVPostAlbumsHeaderBottomViewDelegate>(selfRef()));
  header_->headerBottomView()->addSubview(playButton());
  // An album given beforehand shows its like state at once; the info reply brings it up to date
  // later.
  if (albumItem_) header_->updateLikeStateWithLiked(albumItem_->favored());
  tableView()->setTableHeaderView(header_);
}

void QVPostAlbumInfoViewController::viewWillAppear(bool animated) {
  // Taken before the base call, so that the checks below use one value whatever the base does to
  // the display state.
  const bool first = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  if (first) {
    loadRequestModel(albumInfoRequestModel(), false);
    loadRequestModel(albumPostsRequestModel(), false);
  }
  // Places the wave view's top 75 points above the bottom of the navigation view, at 493 for a
  // height of 568.
  if (auto nav = navigationController())
    if (auto wave = UINavigationControllerMusicWave::musicWaveView(*nav))
      UIViewTools::setTop(*wave, nav->view()->bounds().height() - 75);
  auto player = QVTFeedPlayer::getInstance();
  auto wrapper = player->playingItemWrapperWithPlayerLevel(kQVPlayerLevelFeed);
  const bool playing = wrapper && wrapper->playingItem() &&
                       player->playerPlayStateWithObject(*wrapper->playingItem()) == QVTAudioPlayer::Playing;
  // Playback may have changed while another screen was in front, so the state is worked out anew:
  // 2 if the feed level is playing this album at random, otherwise 0. A paused album gives 0 as
  // well, which lets the play button resume it.
  playerState_ = playing && player->randomPlayWithTag(albumTag()) ? 2 : 0;
  reloadPlayState();
  // Serves the refresh asked for by a post deletion. The first display has already requested the
  // posts above, so it is left out here, and the flag is cleared in both cases.
  if (!first && refreshRequestWhenAppear()) loadRequestModel(albumPostsRequestModel(), false);
  setRefreshRequestWhenAppear(false);
}

void QVPostAlbumInfoViewController::viewDidAppear(bool animated) {
  QVListTableViewController::viewDidAppear(animated);
  // Runs at each appearance while the album is marked deleted; confirming the alert sends the
  // unlike request, whose reply closes the screen.
  if (albumItem_ && albumItem_->deleted()) showDeletedAlert();
}

void QVPostAlbumInfoViewController::viewWillDisappear(bool animated) {
  QVListTableViewController::viewWillDisappear(animated);
  // Leaving the screen ends the manage mode, so the cancel row is not there on return.
  if (isManaging()) qvPostAlbumCancelEditButtonPressed();
}

void QVPostAlbumInfoViewController::addGlobalNotification() {
  QVListTableViewController::addGlobalNotification();
  auto& center = fnd::NotificationCenter::defaultCenter();
  using S = QVPostAlbumInfoViewController;
  // The order of these pushes matters: removeGlobalNotification erases the first two tokens by
  // position. An observer that should outlast that call has to be added after the playlist one.
  albumObservers_.push_back(
      center.observe(fnd::kApplicationWillResignActiveNotification, this,
                     [](S& self, const fnd::Notification&) { fnd::RunLoop::main().cancelPerforms(&self); }));
  albumObservers_.push_back(center.observe(kQVTFeedPlayerObjectPlaylistNext, this,
                                           [](S& self, const fnd::Notification&) { self.callBackByGesture(); }));
  albumObservers_.push_back(center.observe(kQVCachedFileDownloadFinish, this,
                                           [](S& self, const fnd::Notification&) { self.updateCachedCountLabel(); }));
  albumObservers_.push_back(center.observe(
      "kN_Post_Delete", this, [](S& self, const fnd::Notification&) { self.setRefreshRequestWhenAppear(true); }));
}

void QVPostAlbumInfoViewController::removeGlobalNotification() {
  QVListTableViewController::removeGlobalNotification();
  // The application and playlist observers end here; the rest end with the screen.
  if (albumObservers_.size() >= 2) albumObservers_.erase(albumObservers_.begin(), albumObservers_.begin() + 2);
}

void QVPostAlbumInfoViewController::cancelAppRequests() {
  if (albumInfoRequestModel_) saveRequestModel(albumInfoRequestModel_);
  // The models are made on demand, so some of them may still be null here and are skipped. Going
  // through the members instead of the accessors avoids creating a model just to cancel it.
  for (const auto& model : std::initializer_list<std::shared_ptr<WSQVBaseRequestModel>>{
           albumInfoRequestModel_, albumFavRequestModel_, albumUnFavRequestModel_, albumPostsRequestModel_})
    if (model) model->clearDelegateAndCancel();
  QVListTableViewController::cancelAppRequests();
}

// ---- The player -----------------------------------------------------------------------------------------

std::shared_ptr<QVTagItem> QVPostAlbumInfoViewController::albumTag() const {
  // Each call makes a new tag carrying the album's id, so two results hold the same id but are
  // different objects.
  auto tag = std::make_shared<QVTagItem>();
  tag->setTag(albumItem_ ? albumItem_->qvId() : std::nullopt);
  return tag;
}

// playerState_ is the state of the play button, not of a single row: 0 when this album is not
// being played at random, 2 when it is.
void QVPostAlbumInfoViewController::reloadPlayState() { playButton()->updateWithPlayerState(playerState_); }

void QVPostAlbumInfoViewController::feedsPlayerDidPlay(const fnd::Notification& n) {
  // The playback may have been started from a row or another screen, so the album's tag decides: a
  // playlist that is not this album's random one gives 0.
  playerState_ = QVTFeedPlayer::getInstance()->randomPlayWithTag(albumTag()) ? 2 : 0;
  reloadAndLoadImages();
  reloadPlayState();
}

void QVPostAlbumInfoViewController::feedsPlayerDidStop(const fnd::Notification&) {
  playerState_ = 0;
  reloadAndLoadImages();
  reloadPlayState();
}

// Pausing keeps playerState_. If it is 2, a press on the play button still takes the stop branch;
// after leaving and returning while paused it is 0, and the press resumes instead.
void QVPostAlbumInfoViewController::feedsPlayerDidPause(const fnd::Notification&) {
  reloadAndLoadImages();
  reloadPlayState();
}

void QVPostAlbumInfoViewController::feedsPlayerDidResume(const fnd::Notification&) {
  reloadAndLoadImages();
  reloadPlayState();
}

void QVPostAlbumInfoViewController::playButtonPressed(const fnd::ObjectRef&) {
  // Checked first, so a press without a network leaves the player and the button's state
  // untouched.
  if (!Ru_Reachability_rx::isReachable()) {
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString(kNoNetwork));
    return;
  }
  auto player = QVTFeedPlayer::getInstance();
  if (playerState_ == 0) {
    // A paused random playback of this same album goes on where it was; anything else is stopped
    // and replaced by a new shuffle.
    if (feedLevelIs(QVTAudioPlayer::Paused) && player->randomPlayWithTag(albumTag())) {
      player->continueWithFeedPlayerLevel_Feed();
      playerState_ = 2;
    } else {
      player->stopWithPlayerLevel(kQVPlayerLevelFeed);
      // Written after the stop call, because feedsPlayerDidStop sets the state to 0 and would undo
      // an earlier 2.
      playerState_ = 2;
      // With no posts loaded there is nothing to start, and front() below needs at least one
      // element. The state returns to 0; what was playing before has already been stopped.
      if (playList_.empty()) {
        playerState_ = 0;
        reloadAndLoadImages();
        reloadPlayState();
        return;
      }
      // A copy is shuffled, so playList_ keeps the album's order for the row buttons and the
      // detail screen.
      std::vector<std::shared_ptr<QVPostItem>> shuffled = playList_;
      std::shuffle(shuffled.begin(), shuffled.end(), shuffleEngine_);
      player->playlist()->appendPlayingObjectsAlbumItem(shuffled, albumItem_);
      player->playlist()->setSinglePlayUrl(std::nullopt);
      // Playback begins with the first post of the shuffled order, the same list that was just
      // handed to the playlist.
      player->playButtonPressedWithObject(std::make_shared<QVFeedPlayingPlaceHolder>(shuffled.front()));
      player->setPlaylistTag(albumTag());
      player->setPlayerFromType(kAlbumSourceType);
    }
  } else if (playerState_ == 2) {
    // This is a stop and not a pause, so the next press finds nothing to resume and shuffles
    // afresh.
    player->stop();
    playerState_ = 0;
    if (auto nav = navigationController())
      if (auto wave = UINavigationControllerMusicWave::musicWaveView(*nav)) wave->setHidden(true);
  }
  reloadAndLoadImages();
  reloadPlayState();
}

// ---- Like and unlike ------------------------------------------------------------------------------------

void QVPostAlbumInfoViewController::likeButtonPressed() {
  if (!albumItem_) return;
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = selfRef();
  // A true result means the user has to log in first, and the tap ends here. After the login the
  // album info is loaded again to show that account's like state; the like itself is not sent, so
  // the user taps again.
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(
          presenter, fnd::guard(this, [](QVPostAlbumInfoViewController& self, const fnd::ObjectRef&) {
            self.loadRequestModel(self.albumInfoRequestModel(), false);
          })))
    return;
  auto& album = *albumItem_;
  // The count and the flag change at once, before the server answers. Unliking an album with 5
  // likes shows 4 immediately; if the request fails, webServiceCallerDidFailGetResultsWithError
  // turns the flag back and the count returns to 5.
  if (album.favored()) {
    albumUnFavRequestModel_ = std::make_shared<WSQVAlbumUnFavRequestModel>();
    // The album travels with the request, so the failure handler can restore the very object that
    // was changed here.
    albumUnFavRequestModel_->setUserInfo(fnd::Value(std::static_pointer_cast<fnd::Object>(albumItem_)));
    albumUnFavRequestModel_->setAlbumId(album.qvId());
    // Keeps the count from going below zero if it was already 0 while the album was marked as
    // liked.
    album.setLikesCount(std::max<int64_t>(0, album.likesCount() - 1));
    loadRequestModel(albumUnFavRequestModel_, false);
  } else {
    albumFavRequestModel_ = std::make_shared<WSQVAlbumFavRequestModel>();
    albumFavRequestModel_->setUserInfo(fnd::Value(std::static_pointer_cast<fnd::Object>(albumItem_)));
    albumFavRequestModel_->setAlbumId(album.qvId());
    album.setLikesCount(album.likesCount() + 1);
    loadRequestModel(albumFavRequestModel_, false);
  }
  // Flipped last, since the branch above picks the request by the old value.
  album.setFavored(!album.favored());
  header_->updateLikeStateWithLiked(album.favored());
  header_->updateWithRuxiCountLikeCount(album.postCount(), album.likesCount());
  reloadAndLoadImages();
}

void QVPostAlbumInfoViewController::showDeletedAlert() {
  auto alert = ui::AlertView::make("", fnd::localizedString(kDeletedMessage), fnd::localizedString("确定"));
  // Index 0 is the alert's one button, so the unlike request goes out when the user confirms.
  alert->setCallback(fnd::guard(this, [](QVPostAlbumInfoViewController& screen, ui::AlertView&, int index) {
    if (index == 0) screen.sendUnfavorForDeletedAlbum();
  }));
  alert->show();
}

// Sends the unlike without touching the count or the flag, unlike likeButtonPressed. On success
// the reply handler sees that the album is deleted and pops the screen.
void QVPostAlbumInfoViewController::sendUnfavorForDeletedAlbum() {
  if (!albumItem_) return;
  albumUnFavRequestModel_ = std::make_shared<WSQVAlbumUnFavRequestModel>();
  albumUnFavRequestModel_->setUserInfo(fnd::Value(std::static_pointer_cast<fnd::Object>(albumItem_)));
  albumUnFavRequestModel_->setAlbumId(albumItem_->qvId());
  loadRequestModel(albumUnFavRequestModel_, false);
}

// ---- Header and the more sheet ---------------------------------------------------------------------------

void QVPostAlbumInfoViewController::qvPostAlbumsHeaderAvatarPressed() {
  auto nav = navigationController();
  // The author may be absent until the album info has arrived; a tap before that does nothing.
  if (!nav || !albumItem_ || !albumItem_->author()) return;
  nav->pushViewController(QVProfileRootViewController::initWithPersonItem(albumItem_->author()), true);
}

void QVPostAlbumInfoViewController::qvPostALbumsHeaderEditButtonPressed() { pushToCreatAlbumViewController(); }

void QVPostAlbumInfoViewController::pushToCreatAlbumViewController() {
  auto nav = navigationController();
  if (!nav) return;
  auto form = std::make_shared<QVPostCreatAlbumViewController>();
  form->setAlbumItem(albumItem_);
  nav->pushViewController(form, true);
}

void QVPostAlbumInfoViewController::rightBarButtonItemPressed() {
  if (!albumItem_) return;
  using Item = RXShareActivityViewItem;
  auto item = std::make_shared<Item>(albumItem_);
  item->setActivityType(1);
  unsigned long bits = 0;
  auto constants = WSQVUserSettings::sharedConstantItem();
  // Caching is offered when at least one post row is loaded and the server constants allow it;
  // without constants the entry is left out.
  if (postRowCount() > 0 && constants && constants->ios_cache_offline()) bits |= Item::kOperationCacheAll;
  // Editing and managing are for the album's author. An author with loaded posts and caching
  // allowed gets all three bits in one mask.
  if (albumItem_->author() && WSQVAccountItem::isMyselfPersonId(albumItem_->author()->qvId()))
    bits |= kOperationEditAlbum | kOperationManageAlbum;
  item->setOperationType(bits);
  auto sheet =
      std::make_shared<RXShareActivityView>(item, std::static_pointer_cast<RXShareActivityViewDelegate>(selfRef()));
  auto nav = navigationController();
  // The navigation controller's view is preferred, so the sheet can cover the navigation bar as
  // well; without one it is shown in the screen's own view.
  sheet->showInView(nav ? *nav->view() : *view());
}

void QVPostAlbumInfoViewController::rxShareActivityViewOperationItemPressWithType(unsigned long type,
                                                                                  const fnd::ObjectRef&) {
  using Item = RXShareActivityViewItem;
  // The sheet reports one pressed operation, so the type is compared for equality and not tested
  // as a mask; other values are ignored.
  if (type == kOperationManageAlbum) {
    startManaging();
  } else if (type == kOperationEditAlbum) {
    pushToCreatAlbumViewController();
  } else if (type == Item::kOperationCacheAll) {
    // Covers the posts of the pages loaded so far; posts on pages not yet requested are not
    // included.
    for (const auto& post : postAlbumArray_) QVOfflineFileManager::getInstance()->cachedFileAction(post);
    reloadAndLoadImages();
  }
}

void QVPostAlbumInfoViewController::albumUpdate() {
  // The reply copies the new values into the album already held and redraws the header from it.
  loadRequestModel(albumInfoRequestModel(), false);
  UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("编辑成功"));
}

void QVPostAlbumInfoViewController::updateCachedCountLabel() {
  // The header exists from viewDidLoad on, while a download notification does not depend on it,
  // hence the check.
  if (!header_) return;
  size_t cached = 0;
  // Recounts from the rows each time instead of keeping a running number, so page loads, removals
  // and finished downloads need no bookkeeping of their own.
  for (const auto& post : rows().objectsOfClass<QVPostItem>())
    if (post->downloadState() == 3) ++cached;
  header_->headerBottomView()->updateCachedCountLabelWithCount(static_cast<int64_t>(cached));
}

// ---- Rows -------------------------------------------------------------------------------------------------

void QVPostAlbumInfoViewController::startManaging() {
  if (isManaging()) return;
  // Kept in a member as well as in the rows, because handlePostsReply clears the rows on a refresh
  // and puts this same row back.
  cancelEditCellItem_ = std::make_shared<QVPostAlbumCancelEditCellItem>();
  rows().insertCellItem(cancelEditCellItem_, 0);
  // The reload makes the cells display again, and that is when their edit views are switched on or
  // off.
  reloadAndLoadImages();
}

void QVPostAlbumInfoViewController::qvPostAlbumCancelEditButtonPressed() {
  if (!isManaging()) return;
  // Index 0 is certain to be the cancel row, as isManaging has just looked at it.
  rows().removeCellItemAtIndex(0);
  cancelEditCellItem_.reset();
  reloadAndLoadImages();
}

void QVPostAlbumInfoViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(
    FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
    const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(table, cell, path, item);
  auto* row = dynamic_cast<QVPostAlbumCell*>(&cell);
  if (!row) return;
  const bool managing = isManaging();
  // Both values are set in either mode, since a reused cell may still carry the look of the other
  // one.
  row->editView()->setHidden(!managing);
  row->setAccessoryType(managing ? ui::TableViewCellAccessoryType::None
                                 : ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void QVPostAlbumInfoViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVPostAlbumCellItem>(item);
  auto post = row ? row->postItem() : nullptr;
  auto nav = navigationController();
  // The cancel, more and placeholder rows carry no post through this cast, so selecting them opens
  // nothing.
  if (!post || !nav) return;
  auto screen = std::make_shared<QVFeedDetailViewController>();
  screen->setPlayerFromType(0);
  screen->setAutoPlay(true);
  screen->setFromType(kAlbumSourceType);
  screen->setReferTag(albumItem_ ? albumItem_->qvId() : std::nullopt);
  screen->setShouldUpdatePlaylist(true);
  screen->setPostItem(post);
  // Hands over the loaded posts in album order, even while a shuffled copy is playing.
  screen->setPlaylistPostItems(playList_);
  nav->pushViewController(screen, true);
}

void QVPostAlbumInfoViewController::qvPostAlbumCellPlayButtonPressed(const fnd::Value& info) {
  auto row = std::dynamic_pointer_cast<QVPostAlbumCellItem>(FWCellItemOf(info["FWTableCellItem"]));
  if (!row || !row->postItem()) return;
  auto player = QVTFeedPlayer::getInstance();
  auto playing = row->playingObject();
  // A row that is playing while the playlist has a tag is stopped and the tag dropped. Without a
  // tag the press goes on to the player, even for a playing row.
  if (player->playlistTag() && player->playerPlayStateWithObject(*playing) == QVTAudioPlayer::Playing) {
    player->stopWithPlayerLevel(kQVPlayerLevelFeed);
    player->setPlaylistTag(nullptr);
    return;
  }
  // The playlist is filled in album order with no album item, whereas the play button above passes
  // a shuffled list together with the album.
  player->playlist()->appendPlayingObjectsAlbumItem(playList_, nullptr);
  player->playButtonPressedWithObject(playing);
}

void QVPostAlbumInfoViewController::qvPostAlbumCellEditButtonPressed(const fnd::Value& info) {
  auto post = info["FWTableUserInfo"].objectAs<QVPostItem>();
  if (!post) return;
  QVPostAlbumRightViewController::revealForPost(selfRef(), post, albumItem_);
}

void QVPostAlbumInfoViewController::callBackByGesture() { QVPostAlbumRightViewController::callBackByGesture(*this); }

void QVPostAlbumInfoViewController::albumitemdidRmovePostItem(const std::shared_ptr<QVPostItem>& post) {
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto row = std::dynamic_pointer_cast<QVPostAlbumCellItem>(rows.cellItemForRow(i));
    // Rows without a post, such as the cancel row, are passed over; they still count in i, so i is
    // the true table index.
    if (!row || !samePostId(row->postItem(), post)) continue;
    tableView()->deleteCellAtIndexPath(ui::IndexPath::forRow(static_cast<long>(i), 0), ui::TableViewRowAnimation::Fade);
    // Stops at the first match: the deletion shifts the following rows, so going on with the old
    // index would skip one.
    break;
  }
  UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("移出成功"));
  // The post count in the header comes from the server's album info, so it is requested again
  // after the removal.
  loadRequestModel(albumInfoRequestModel(), false);
  callBackByGesture();
  checkPostItemsCountWithCount(static_cast<size_t>(this->rows().cellItemsCount()));
  updateCachedCountLabel();
  // Takes the post out of the play order too, so that a later shuffle or row play does not include
  // it.
  removePostItemFromPlaylist(post);
}

void QVPostAlbumInfoViewController::removePostItemFromPlaylist(const std::shared_ptr<QVPostItem>& post) {
  auto it = std::find_if(playList_.begin(), playList_.end(),
                         [&post](const std::shared_ptr<QVPostItem>& p) { return samePostId(p, post); });
  // A post that is not in the list is no error; if it is there, the first match is removed.
  if (it != playList_.end()) playList_.erase(it);
}

// The play button and its description are hidden together when there are no rows. The button is
// made on demand, so it needs no check, while the header may not exist yet.
void QVPostAlbumInfoViewController::checkPostItemsCountWithCount(size_t rowCount) {
  const bool none = rowCount == 0;
  playButton()->setHidden(none);
  if (header_) header_->headerBottomView()->playDescriptionLabel()->setHidden(none);
}

void QVPostAlbumInfoViewController::reloadAndLoadImages() {
  tableView()->reloadData();
  // Images are requested separately from the row data, so this has to follow each reload for the
  // visible rows to get theirs.
  delayLoadImagesForOnscreenRows();
}

// ---- Requests ----------------------------------------------------------------------------------------------

void QVPostAlbumInfoViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVListTableViewController::itemsWillReloadWithTableView(table);
  loadRequestModel(albumInfoRequestModel(), false);
  // The false starts again from page one, so handlePostsReply replaces the rows instead of
  // appending to them.
  loadRequestModel(albumPostsRequestModel(), false);
}

void QVPostAlbumInfoViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVListTableViewController::moreItemsWillLoadWithTableView(table);
  // The true asks for the next page of the same model; the reply then reports isLoadingMore and is
  // appended.
  loadRequestModel(albumPostsRequestModel(), true);
}

void QVPostAlbumInfoViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                  const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  if (!caller) return;
  // Replies are told apart by the model's address. Each like or unlike makes a new model, so a
  // late reply to a replaced one matches no branch.
  if (caller == albumInfoRequestModel_) {
    handlAlbumRequestModel();
  } else if (caller == albumPostsRequestModel_) {
    handlePostsReply();
  } else if (caller == albumFavRequestModel_ || caller == albumUnFavRequestModel_) {
    // Posted after the server has accepted the change, not at the tap, so a list that reloads on
    // it asks for settled data.
    fnd::NotificationCenter::defaultCenter().post(QVPostAlbumRightViewController::kAlbumChanged, nullptr);
    if (caller == albumUnFavRequestModel_ && albumItem_ && albumItem_->deleted())
      if (auto nav = navigationController()) nav->popViewController(true);
  }
}

void QVPostAlbumInfoViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (!caller) return;
  if (caller == albumFavRequestModel_ || caller == albumUnFavRequestModel_) {
    const bool like = caller == albumFavRequestModel_;
    // The album comes from the request and not from albumItem_, so exactly the object changed at
    // the tap is put back.
    auto album =
        (like ? albumFavRequestModel_->userInfo() : albumUnFavRequestModel_->userInfo()).objectAs<QVAlbumItem>();
    if (!album) return;
    // Undoes the early change: a failed like that had raised 7 to 8 goes back to 7 and unliked, a
    // failed unlike gains its like again.
    album->setFavored(!album->favored());
    if (like)
      album->setLikesCount(std::max<int64_t>(0, album->likesCount() - 1));
    else
      album->setLikesCount(album->likesCount() + 1);
    // The header is redrawn only if the restored album is the one on show.
    if (album == albumItem_ && header_) {
      header_->updateLikeStateWithLiked(album->favored());
      header_->updateWithRuxiCountLikeCount(album->postCount(), album->likesCount());
    }
  } else if (caller == albumInfoRequestModel_) {
    auto request = albumInfoRequestModel_->httpRequest();
    // A status code other than 0 means that the server did answer, so a missing album is taken as
    // deleted. A failure without a status, such as a lost connection, leaves the list below alone.
    if (request && request->responseStatusCode() != 0 && !albumInfoRequestModel_->albumItem()) {
      auto nav = std::dynamic_pointer_cast<QVRXNavigationController>(navigationController());
      auto below = nav ? std::dynamic_pointer_cast<QVAlbumDeleting>(nav->reciprocalOfSecondViewController()) : nullptr;
      // The screen beneath is told only if it takes part in QVAlbumDeleting, as
      // QVPostAlbumFavorViewController does.
      if (below) below->albumItemDidDelete(albumItem_);
    }
  }
}

void QVPostAlbumInfoViewController::handlAlbumRequestModel() {
  auto fresh = albumInfoRequestModel_->albumItem();
  if (!fresh) return;
  if (!albumItem_) albumItem_ = std::make_shared<QVAlbumItem>();
  // The values are copied into the existing object instead of swapping the pointer, so other
  // holders see the update, and the failure handler's comparison with albumItem_ still holds for a
  // like under way.
  albumItem_->copyValuesFromItem(*fresh);
  header_->updateWithAlbumItem(albumItem_);
  header_->updateWithRuxiCountLikeCount(albumItem_->postCount(), albumItem_->likesCount());
  header_->updateLikeStateWithLiked(albumItem_->favored());
  delayLoadImagesForOnscreenRows();
}

void QVPostAlbumInfoViewController::handlePostsReply() {
  auto& model = *albumPostsRequestModel_;
  auto rows = this->rows();
  const bool more = model.isLoadingMore();
  if (more) {
    // The page before ended with a more row and a placeholder; the list is trimmed before
    // appending so that these do not stay between the posts.
    tableView()->trimDataSource(*rows.array());
  } else {
    // Page one: every row but the manage mode's first row.
    const bool managing = isManaging();
    // The manage mode had to be read before this call, because isManaging looks at the first row,
    // which is gone afterwards.
    rows.clear();
    if (managing && cancelEditCellItem_) rows.addCellItem(cancelEditCellItem_);
    // Both post lists start over together with the rows, or a refresh would leave each post in
    // them twice.
    postAlbumArray_.clear();
    playList_.clear();
  }
  for (const auto& post : model.postItems()) {
    if (!post) continue;
    postAlbumArray_.push_back(post);
    auto row = std::make_shared<QVPostAlbumCellItem>();
    row->setReferTag(albumItem_ ? albumItem_->qvId() : std::nullopt);
    // Setting the post also measures the author's and the title's heights, so the row is complete
    // before it joins the table.
    row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(post)));
    rows.addCellItem(row);
    playList_.push_back(post);
  }
  // Counted before the more and placeholder rows are added; otherwise an empty album would seem to
  // have content.
  const size_t count = static_cast<size_t>(rows.cellItemsCount());
  checkPostItemsCountWithCount(count);
  updateCachedCountLabel();
  // The end of the list is either a more row or, on the last page, the default placeholder. A
  // non-empty list then gets one further placeholder: 20 posts outside the manage mode with more
  // to come make 22 rows.
  if (model.hasMoreData())
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  else if (count > 0)
    rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  if (count > 0) rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(kPlaceholderHeight));
  if (count == 0) {
    // The tip fills what the square header and 44 points leave free: 568 - 320 - 44 = 204 on a 320
    // by 568 view. A view of 400 by 400 would give -44, which the maximum turns into 0 before the
    // conversion to an unsigned number.
    const double left = view()->bounds().height() - view()->bounds().width() - 44;
    setEmptyTableCellItemTipStringWithImageCellHeight(fnd::localizedString(kEmptyTip), false,
                                                      static_cast<unsigned long>(std::max(0.0, std::floor(left))));
  }
  // One reload at the end shows the rows in their final state, after posts, closing rows and the
  // empty tip are in place.
  reloadAndLoadImages();
}
