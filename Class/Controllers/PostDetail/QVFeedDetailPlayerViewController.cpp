/*
 * Runs the full screen player for one post, with an image pager above the audio controls, and
 * passes playback, like, download and share actions to the shared objects that do the work.
 * postItem is the centre of the state: swipes, the previous and next buttons and the player's
 * playlist notification all lead to changeToNextPost, which swaps it, drops the old detail
 * request, loads a new one and refreshes the controls. The player is shared and may hold another
 * post, so playback code first compares it with the shown one. The views exist only from
 * viewDidLoad on.
 */
#include "Class/Controllers/PostDetail/QVFeedDetailPlayerViewController.h"

#include <algorithm>
#include <utility>

#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/PostDetail/QVPreviewImageButton.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVFeedActionRequest.h"
#include "Class/Controllers/RUXI-Common/QVPostLiking.h"
#include "Class/Controllers/RUXI-Common/QVSlider.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/Share/QVShareOperation.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVOwnedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {

// Notifications are matched by the exact string, so the spelling has to stay the same at both
// ends.
constexpr const char* kPlayerScreenLikeNotification = "FeedDeatilPlayerLikeButtonPressed";
constexpr const char* kPlayerScreenAlbumChanged = "AlbumChanged";
constexpr const char* kPlayerScreenPlayListRefresh = "kQVPlayListRefresh";

// The time of the last accepted repeat press, one for every player screen.
double gLastRepeatPressTime = 0;

// Equal ids mean the same post even for two different objects; a missing post or id on either side
// never matches.
bool playerSamePostId(const std::shared_ptr<QVPostItem>& a, const std::shared_ptr<QVPostItem>& b) {
  return a && b && a->qvId() && a->qvId() == b->qvId();
}

std::optional<std::string> playerAudioUrlOf(const std::shared_ptr<QVPostItem>& post) {
  return post && post->audioItem() ? post->audioItem()->url() : std::nullopt;
}

}  // namespace

// Forgets the last press, so that the repeat button's waiting time does not carry over a reset.
RUXI_RESET_HOOK(QVFeedDetailPlayerRepeatPress, 0) { gLastRepeatPressTime = 0; }

QVFeedDetailPlayerViewController::QVFeedDetailPlayerViewController() : QVFeedDetailPlayerViewController(nullptr, {}) {}

// The post may be null, as it is through the default constructor, which is why the handlers test
// postItem before using it.
QVFeedDetailPlayerViewController::QVFeedDetailPlayerViewController(std::shared_ptr<QVPostItem> post,
                                                                   std::vector<std::shared_ptr<QVPostItem>> playlist)
    : postItem(std::move(post)), playlistPostItems(std::move(playlist)) {
  onlyDismiss = true;
  setNavigationBarHidden(true);
  setHideTopShadow(true);
  setAutomaticallyAdjustTopShadow(false);
  setIgnoreChangeStateBar(true);
}

// The pager and the request are shared objects that could outlive the screen, so both let go of it
// here. Either may be null if the view never loaded or no request was made.
QVFeedDetailPlayerViewController::~QVFeedDetailPlayerViewController() {
  if (postScrollView_) postScrollView_->setLbDelegate(nullptr);
  if (postInfoRequestModel_) postInfoRequestModel_->clearDelegateAndCancel();
}

// shared_from_this needs an existing shared owner, so this must not be called from the constructor
// or the destructor.
std::shared_ptr<QVFeedDetailPlayerViewController> QVFeedDetailPlayerViewController::selfRef() {
  return std::static_pointer_cast<QVFeedDetailPlayerViewController>(shared_from_this());
}

// Made on first use and then kept, so the player deals with one object for this screen. The hooks
// read the screen's fields when called, so after a switch they answer for the new post without a
// rebuild.
std::shared_ptr<QVFeedPlaying> QVFeedDetailPlayerViewController::playingObject() {
  if (playing_) return playing_;
  // The shown post as the player sees it: the panel's slider and played time.
  using Playing = QVOwnedPostPlaying<QVFeedDetailPlayerViewController>;
  playing_ = std::make_shared<Playing>(
      selfRef(),
      Playing::Hooks{
          .post = [](QVFeedDetailPlayerViewController& screen) { return screen.postItem; },
          .stateDidChange = [](QVFeedDetailPlayerViewController& screen, const std::shared_ptr<QVTFeedPlayer>&,
                               unsigned long state) { screen.playerStateDidChange(state); },
          .slider = [](QVFeedDetailPlayerViewController& screen) -> std::shared_ptr<ui::Slider> {
            // Null until viewDidLoad has built the control view.
            return screen.audioControlView() ? screen.audioControlView()->slider() : nullptr;
          },
          .playedLabel = [](QVFeedDetailPlayerViewController& screen) -> std::shared_ptr<ui::Label> {
            return screen.audioControlView() ? screen.audioControlView()->playedTimelabel() : nullptr;
          },
          .referTag = [](QVFeedDetailPlayerViewController& screen) -> std::shared_ptr<QVTagItem> {
            // The tag counts only for player types 4 and 5; with type 3, for example, the result
            // is null even when referTag is set.
            return screen.playerType == 4 || screen.playerType == 5 ? screen.referTag : nullptr;
          },
          .statisticsFromType = [](QVFeedDetailPlayerViewController& screen) { return screen.statisticsFromType(); },
          .statisticsFromTypeWhenGone = 8});
  return playing_;
}

// The delegate is set once, on creation, while the post id is written on every call, so a kept
// model follows postItem.
const std::shared_ptr<WSQVPostInfoRequestModel>& QVFeedDetailPlayerViewController::postInfoRequestModel() {
  if (!postInfoRequestModel_) {
    postInfoRequestModel_ = std::make_shared<WSQVPostInfoRequestModel>();
    postInfoRequestModel_->setDelegate(std::static_pointer_cast<WebServiceCallerDeletage>(selfRef()));
  }
  if (postItem) postInfoRequestModel_->setPostId(postItem->qvId());
  return postInfoRequestModel_;
}

// The time is shared by all player screens without a lock, so reads and writes are bound to the
// main thread.
double QVFeedDetailPlayerViewController::lastRepeatPressTime() {
  fnd::assertMainThread();
  return gLastRepeatPressTime;
}

void QVFeedDetailPlayerViewController::setLastRepeatPressTime(double t) {
  fnd::assertMainThread();
  gLastRepeatPressTime = t;
}

std::optional<std::string> QVFeedDetailPlayerViewController::referTagName() const {
  return referTag ? referTag->tag() : std::nullopt;
}

// Null when the weak delegate is gone or does not implement this interface. The lock taken here
// ends with the return, so use the raw pointer at once and do not store it.
QVFeedDetailPlayerViewControllerDelegate* QVFeedDetailPlayerViewController::playerDelegate() const {
  auto object = delegate.lock();
  return object ? dynamic_cast<QVFeedDetailPlayerViewControllerDelegate*>(object.get()) : nullptr;
}

bool QVFeedDetailPlayerViewController::playerHoldsPost() {
  return postItem && QVTFeedPlayer::getInstance()->isPlayingWithObject(*playingObject());
}

// Single repeat set for another post's audio reads as off here, because the player must also be on
// this post's url.
bool QVFeedDetailPlayerViewController::singleRepeatOn() {
  auto player = QVTFeedPlayer::getInstance();
  return player->isPlayingWithUrl(playerAudioUrlOf(postItem)) && player->playlist()->singlePlayUrl().has_value();
}

// Compares pointers, not ids: another object with the same id gives -1, and the callers then treat
// the post as outside the list.
long QVFeedDetailPlayerViewController::indexOfPost(const std::shared_ptr<QVPostItem>& post) const {
  auto at = std::find(playlistPostItems.begin(), playlistPostItems.end(), post);
  return at == playlistPostItems.end() ? -1 : static_cast<long>(at - playlistPostItems.begin());
}

// ---- The screen ---------------------------------------------------------------------------------------

void QVFeedDetailPlayerViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  const double w = view()->bounds().width();
  const double h = view()->bounds().height();
  // The pager gets its own fixed copy of the list; later changes to playlistPostItems do not reach
  // it.
  pagerPosts_ = std::make_shared<const QVPostScrollView::PostList>(playlistPostItems);

  backGroundImageView_ = std::make_shared<ui::ImageView>(view()->bounds());
  backGroundImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  backGroundImageView_->setClipsToBounds(true);
  backGroundImageView_->setUserInteractionEnabled(true);
  // Stays until postScrollViewImageDidLoadWithCaller puts in a picture made from the post's image.
  backGroundImageView_->setImage(ui::Image::imageNamed("feeddetail_effct_bg"));

  navToolBar_ = std::make_shared<QVFeedDetailAudioToolBar>(ui::Rect{0, 20, w, 44});
  navToolBar_->setDelegate(std::static_pointer_cast<QVFeedDetailAudioToolBarDelegate>(selfRef()));

  audioControlView_ = std::make_shared<QVFeedDetailAudioControlView>(
      ui::Rect{0, h - QVFeedDetailAudioControlView::kHeight, w, QVFeedDetailAudioControlView::kHeight});
  // Moves the panel to its final place. The pager's space is measured from its top edge below, so
  // this has to come first.
  UIViewTools::setBottom(*audioControlView_, UIDeviceFWAdditions::commonTableViewHeightWithNaviGarionBarHiden(true));
  audioControlView_->setDelegate(std::static_pointer_cast<QVFeedDetailAudioControlViewDeleagte>(selfRef()));

  const double top = UIViewTools::bottom(*navToolBar_);
  // The pager is a square whose side is the smaller of the free height and the width. With w =
  // 320, top = 64 and the panel at 424, free is 360, the side 320 and y = 64 + 20 = 84. With the
  // panel at 344, free is 280, the side 280 and y stays 64.
  const double free = UIViewTools::top(*audioControlView_) - top;
  const double side = free > w ? w : free;
  postScrollView_ = std::make_shared<QVPostScrollView>(ui::Rect{0, top + (free > w ? (free - w) / 2 : 0), side, side});
  // Matters when the height limits the square: a side of 280 in a width of 320 leaves 20 points on
  // the left and right.
  UIViewTools::setMiddleX(*postScrollView_, w / 2);
  postScrollView_->setBackgroundColor(ui::Color::clearColor());
  postScrollView_->setLbDelegate(std::static_pointer_cast<QVPostScrollViewDelegate>(selfRef()));
  postScrollView_->setPostItem(postItem, pagerPosts_, false);

  // Subviews stack in the order they are added, so the background goes in first to lie under the
  // rest.
  view()->addSubview(backGroundImageView_);
  view()->addSubview(navToolBar_);
  view()->addSubview(postScrollView_);
  view()->addSubview(audioControlView_);
}

void QVFeedDetailPlayerViewController::addGlobalNotification() {
  QVRXBaseViewController::addGlobalNotification();
  auto& nc = fnd::NotificationCenter::defaultCenter();
  using Self = QVFeedDetailPlayerViewController;
  tokens_.push_back(nc.observe(kQVTFeedPlayerObjectPlaylistNext, this, &Self::playlistNext));
  tokens_.push_back(nc.observe(fnd::kApplicationDidEnterBackgroundNotification, this,
                               [](Self& self, const fnd::Notification&) { self.dismissPreviewButton(); }));
  for (const char* name : {kQVCachedFileDownloadFinish, kQVCachedFileDownloadError, kQVCachedFileDownloading})
    tokens_.push_back(nc.observe(name, this, [](Self& self, const fnd::Notification&) {
      // The notification itself is not read: the state comes from the shown post, whichever file
      // the notice was about. A screen outside a window is skipped.
      if (!self.isViewLoaded() || !self.view()->window() || !self.postItem) return;
      self.audioControlView_->setDownloadState(static_cast<unsigned long>(self.postItem->downloadState()));
    }));
  tokens_.push_back(nc.observe(kPlayerScreenPlayListRefresh, this, [](Self&, const fnd::Notification&) {}));
  tokens_.push_back(
      nc.observe(kPlayerScreenAlbumChanged, this, [](Self& self, const fnd::Notification&) { self.restoreViews(); }));
}

void QVFeedDetailPlayerViewController::viewWillAppear(bool animated) {
  QVRXBaseViewController::viewWillAppear(animated);
  ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
  auto player = QVTFeedPlayer::getInstance();
  player->setPlayerFromType(statisticsFromType());
  // Likes and comments may have changed while another screen was in front, so the counts are read
  // again at each appearance.
  if (postItem) audioControlView_->updateWithCommentCount(postItem->commentsCount(), postItem->likesCount());
  // Buffering shows on the button as playing; in other states the button is left as it is.
  const int state = player->playerPlayStateWithObject(*playingObject());
  if (state == kQVPlayerStateBuffering || state == kQVPlayerStatePlaying)
    audioControlView_->playButton()->updateWithPlayerState(kQVPlayerStatePlaying);
  if (playlistPostItems.size() >= 2)
    QVIntroManager::getInstance()->showPlaylistNextIntroInViewFeedDetail(*view(), false);
}

void QVFeedDetailPlayerViewController::viewDidAppear(bool animated) {
  // Read before the base class handles the appearance, so the value is the one from before this
  // call.
  const bool first = isFirstDisplay();
  QVRXBaseViewController::viewDidAppear(animated);
  if (first) {
    postScrollView_->loadImagesForCurrentIndexWithLoadLocal(false);
    if (postItem) postInfoRequestModel()->loadWithIsLoadingMore(false);
    updateAudioControlUI();
    auto player = QVTFeedPlayer::getInstance();
    // Gives the player this screen's object, whose hooks supply the slider and time label, before
    // playback may start below.
    player->uiSettingsWithObject(playingObject());
    player->setShouldUpdateSliderInfo(true);
    // Opening the screen starts the post, but one the player already holds is left alone, whether
    // it is playing or paused.
    if (!playerHoldsPost()) qvFeedDetailAudioControlViewPlayButtonPressed();
  }
  // Done at every appearance, since the navigation bar is shared with the other screens of the
  // stack.
  if (auto nav = navigationController()) {
    auto bar = nav->navigationBar();
    bar->setBackgroundColor(UIColorRUXI::ruxiNavigationBackgroundColor());
    bar->setTintColor(UIColorRUXI::ruxiRedColor());
  }
}

void QVFeedDetailPlayerViewController::cancelAppRequests() {
  if (postInfoRequestModel_) postInfoRequestModel_->clearDelegateAndCancel();
  QVRXBaseViewController::cancelAppRequests();
}

void QVFeedDetailPlayerViewController::dismiss() { dismissViewController(true); }

void QVFeedDetailPlayerViewController::dismissPreviewButton() {
  // The member is emptied before the call, so a repeated or nested call finds null and does
  // nothing.
  if (auto preview = std::exchange(previewButton_, nullptr)) preview->dismissFullscreen();
}

// ---- Switching posts -----------------------------------------------------------------------------------

void QVFeedDetailPlayerViewController::changeToNextPost(const std::shared_ptr<QVPostItem>& post) {
  if (!post) return;
  // Set first, because the steps below read it: the request takes its id and the playing hooks
  // return it.
  postItem = post;
  dismissPreviewButton();
  if (postInfoRequestModel_) postInfoRequestModel_->clearDelegateAndCancel();
  // A cleared model cannot be used again: postInfoRequestModel() sets the delegate only on a model
  // it has just created, so the old one would load with nobody to receive the reply.
  postInfoRequestModel_.reset();
  cancelAppRequests();
  // Brings the pager along when the switch came from the buttons or the playlist rather than from
  // a swipe.
  if (postScrollView_) postScrollView_->adjustScrollPageIndexWithPostItem(post);
  postInfoRequestModel()->loadWithIsLoadingMore(false);
  markMutePostAsRead();
  auto player = QVTFeedPlayer::getInstance();
  player->uiSettingsWithObject(playingObject());
  player->setShouldUpdateSliderInfo(true);
  // When the player has already moved on to this post by itself, no second press is sent.
  if (!playerHoldsPost()) qvFeedDetailAudioControlViewPlayButtonPressed();
  // Comes after the press because the repeat state shown depends on which audio the player is on.
  updateAudioControlUI();
}

void QVFeedDetailPlayerViewController::updateAudioControlUI() {
  if (!isViewLoaded() || !postItem) return;
  navToolBar_->setTitle(postItem->author() ? postItem->author()->name().value_or("") : "");
  navToolBar_->setRightButtonHiden(false);
  // With three posts, index 0 allows only next, 1 both and 2 only previous; -1, a post outside the
  // list, turns both off.
  const long index = indexOfPost(postItem);
  audioControlView_->setPreviousEnable(index > 0);
  audioControlView_->setNextEnable(index >= 0 && index < static_cast<long>(playlistPostItems.size()) - 1);
  audioControlView_->setTotalLength(postItem->audioItem() ? postItem->audioItem()->length() : 0);
  audioControlView_->setMute(postItem->mute());
  audioControlView_->setLiked(postItem->favored());
  audioControlView_->setDownloadState(static_cast<unsigned long>(postItem->downloadState()));
  audioControlView_->updateWithCommentCount(postItem->commentsCount(), postItem->likesCount());
  audioControlView_->setRepeatMode(singleRepeatOn());
}

void QVFeedDetailPlayerViewController::markMutePostAsRead() {
  // The play path returns early for mute posts, so switching to one is what marks it as read.
  if (!postItem || !postItem->mute()) return;
  if (auto decorator = postItem->decoratorItemAs<QVPostDecoratorItem>())
    decorator->setPlayStateWithPostItem(3, postItem.get());
  fnd::NotificationCenter::defaultCenter().post(kQVRSSMayChangedNotification, postItem,
                                                fnd::Dictionary{{"markAsRead", fnd::Value(true)}});
}

void QVFeedDetailPlayerViewController::playlistNext(const fnd::Notification& n) {
  auto object = fnd::objectCast<QVFeedPlaying>(n.object);
  auto next = object ? object->playerPostItem() : nullptr;
  if (!next || !postItem) return;
  auto player = QVTFeedPlayer::getInstance();
  // The player is on the shown post, so only its link to this screen's controls is renewed;
  // nothing is loaded again.
  if (playerSamePostId(next, postItem)) {
    player->uiSettingsWithObject(playingObject());
    return;
  }
  // The player's post can be a different object from the one in the list, so the search goes by
  // id. The list's own object is handed on, since indexOfPost compares pointers.
  auto at = std::find_if(playlistPostItems.begin(), playlistPostItems.end(),
                         [&](const auto& p) { return playerSamePostId(p, next); });
  // A post from outside this list leaves the screen where it is.
  if (at == playlistPostItems.end()) return;
  changeToNextPost(*at);
  player->uiSettingsWithObject(playingObject());
  postScrollView_->adjustScrollPageIndexWithPostItem(*at);
  restoreViews();
}

void QVFeedDetailPlayerViewController::restoreViews() {
  if (!isViewLoaded()) return;
  // The strong reference keeps the screen and its four views alive while the animation block is
  // held. The completion goes through a guard instead, so it is skipped for a screen that is gone.
  auto self = selfRef();
  ui::View::animate(
      0.3,
      [self] {
        for (const auto& v : {std::static_pointer_cast<ui::View>(self->backGroundImageView_),
                              std::static_pointer_cast<ui::View>(self->navToolBar_),
                              std::static_pointer_cast<ui::View>(self->postScrollView_),
                              std::static_pointer_cast<ui::View>(self->audioControlView_)})
          v->setTransform(ui::AffineTransform::identity());
      },
      fnd::guard(this, [](QVFeedDetailPlayerViewController& screen, bool) {
        // The screen may have left the window during the 0.3 seconds; the status and navigation
        // bars are shared and must then not be changed from here.
        if (!screen.view()->window()) return;
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
        if (auto nav = screen.navigationController()) nav->setNavigationBarHidden(screen.navigationBarHidden(), false);
      }));
}

void QVFeedDetailPlayerViewController::playerStateDidChange(unsigned long state) {
  if (!isViewLoaded()) return;
  // The reported state may belong to another post's audio, in which case this button shows
  // stopped.
  const bool holds = QVTFeedPlayer::getInstance()->isPlayingWithUrl(playerAudioUrlOf(postItem));
  audioControlView_->playButton()->updateWithPlayerState(holds ? state : kQVPlayerStateStopped);
}

// ---- Playback ------------------------------------------------------------------------------------------

void QVFeedDetailPlayerViewController::fillPlaylist() {
  auto player = QVTFeedPlayer::getInstance();
  // With updatePlaylist set the player gets this screen's whole list and can go on to further
  // posts; otherwise it gets only the shown one.
  if (updatePlaylist)
    player->playlist()->appendPlayingObjectsAlbumItem(playlistPostItems, nullptr);
  else
    player->playlist()->appendPlayingObjectsAlbumItem({postItem}, nullptr);
}

void QVFeedDetailPlayerViewController::qvFeedDetailAudioControlViewPlayButtonPressed() {
  if (!postItem || postItem->mute()) return;
  auto player = QVTFeedPlayer::getInstance();
  auto object = playingObject();
  // Only a post the player does not hold yet needs the list, the source type and the repeat url
  // set up. For a held post the press goes straight to the player.
  if (!playerHoldsPost()) {
    fillPlaylist();
    player->setPlayerFromType(statisticsFromType());
    const auto url = playerAudioUrlOf(postItem);
    // Single repeat may have been turned on for another post; the player is then given the new url
    // before playback starts.
    if (player->playlist()->singlePlayUrl() && !player->isPlayingWithUrl(url)) player->switchRepeatWithAudioUrl(url);
  }
  player->playButtonPressedWithObjectAutoPlay(object, autoPlay);
}

void QVFeedDetailPlayerViewController::qvFeedDetailAudioControlViewPlayModelButtonPressed() {
  const double now = fnd::now();
  // A press too soon after the last accepted one is dropped without moving the stored time, so
  // steady tapping gets through again once the interval has passed.
  if (now - lastRepeatPressTime() < kRepeatPressInterval) return;
  setLastRepeatPressTime(now);
  // Read before the switch and so the old mode. The message, the icon and the call below all use
  // its opposite, the mode being entered.
  const bool on = singleRepeatOn();
  UIAlertViewRUXI::postAlertWithMessage(on ? "顺序播放" : "单曲循环");
  audioControlView_->setRepeatMode(!on);
  switchRepeatModeToRepeatAll(!on);
}

// Despite the name, true means that single repeat is being turned on: the caller passes the
// opposite of singleRepeatOn(), and the same value sets the repeat icon.
void QVFeedDetailPlayerViewController::switchRepeatModeToRepeatAll(bool repeatAll) {
  auto player = QVTFeedPlayer::getInstance();
  // This one call serves both directions; the flag is not passed to it, so it has to run once per
  // accepted press.
  player->switchRepeatWithAudioUrl(playerAudioUrlOf(postItem));
  if (repeatAll) {
    fillPlaylist();
    auto object = playingObject();
    // Turning repeat on also starts the post if the player holds another one or has this one
    // paused. A post that is playing is not pressed, so it runs on without a break.
    if (!playerHoldsPost() || player->playerPlayStateWithObject(*object) == kQVPlayerStatePaused)
      player->playButtonPressedWithObject(object);
  }
  audioControlView_->setRepeatMode(repeatAll);
}

void QVFeedDetailPlayerViewController::qvFeedDetailAudioControlViewPreviousButtonPressed() {
  const long index = indexOfPost(postItem);
  // Index 0 and -1 both stop here, so there is no wrap to the end and the cast never sees a
  // negative number.
  if (index > 0) changeToNextPost(playlistPostItems[static_cast<size_t>(index - 1)]);
}

void QVFeedDetailPlayerViewController::qvFeedDetailAudioControlViewNextButtonPressed() {
  const long index = indexOfPost(postItem);
  // The test for -1 is needed: -1 + 1 = 0 would pass the size check and open the first post. With
  // three posts, index 1 leads to 2 and index 2 stops.
  if (index >= 0 && index + 1 < static_cast<long>(playlistPostItems.size()))
    changeToNextPost(playlistPostItems[static_cast<size_t>(index + 1)]);
}

void QVFeedDetailPlayerViewController::qvFeedDetailAudioControlViewSliderValueDidChangedWithValue(double value) {
  QVTFeedPlayer::getInstance()->sliderChangedWithObjectValue(playingObject(), static_cast<float>(value));
}

// ---- Likes, offline cache, share ---------------------------------------------------------------------------

void QVFeedDetailPlayerViewController::qvFeedDetailAudioControlViewLikeButtonPressedWithLiked(bool) {
  // A local copy, since postItem may change before the reply comes and the callback must name the
  // post that was liked.
  auto post = postItem;
  if (!post) return;
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = selfRef();
  // True means that a login is needed and ends the press. No block is passed, so the like is not
  // carried on from here after the login.
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(presenter, nullptr)) return;
  // The request runs to its end even when the screen goes; a refusal undoes the
  // change on the shared post (postliking), and a screen still there shows it again.
  auto refused = fnd::guard(this, [post](QVFeedDetailPlayerViewController& screen, bool succeeded) {
    if (!succeeded) screen.likeDidFailForPost(post);
  });
  // The direction comes from the post's own state; the flag sent by the control is ignored.
  if (post->favored()) {
    unfavorRequestModel_ = postliking::unlike(post, refused);
  } else {
    favorRequestModel_ = postliking::like(post, refused);
    QVIntroManager::getInstance()->showLikeAutoSyncIntro();
  }
  // The post has changed already, without waiting for the reply, so the flag and the counts are
  // read back from it.
  audioControlView_->setLiked(post->favored());
  fnd::NotificationCenter::defaultCenter().post(kPlayerScreenLikeNotification, post);
  audioControlView_->updateWithCommentCount(post->commentsCount(), post->likesCount());
}

void QVFeedDetailPlayerViewController::likeDidFailForPost(const std::shared_ptr<QVPostItem>& post) {
  // If the user has moved to another post by now, its controls must not take over the refused
  // post's values.
  if (!isViewLoaded() || post != postItem) return;
  audioControlView_->setLiked(post->favored());
  audioControlView_->updateWithCommentCount(post->commentsCount(), post->likesCount());
}

void QVFeedDetailPlayerViewController::qvFeedDetailAudioControlViewDownloadViewPressedWithView(
    QVPostDownloadAnimationView& view) {
  if (!postItem) return;
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = selfRef();
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(presenter, nullptr)) return;
  auto offline = QVOfflineFileManager::getInstance();
  offline->cachedFileAction(postItem);
  offline->updateCachedPostWithPostIdPlayState(postItem->qvId(), playerHoldsPost() ? 3 : 0);
  // Read after cachedFileAction, so the view shows the state the action led to and not the one
  // before the tap.
  view.setDownloadState(static_cast<unsigned long>(postItem->downloadState()));
}

void QVFeedDetailPlayerViewController::qvFeedDetailAudioControlViewShareButtonPressed() {
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = selfRef();
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(presenter, nullptr)) return;
  if (!postItem) return;
  auto item = std::make_shared<RXShareActivityViewItem>(postItem);
  item->setActivityType(0);
  auto sheet =
      std::make_shared<RXShareActivityView>(item, std::static_pointer_cast<RXShareActivityViewDelegate>(selfRef()));
  auto nav = navigationController();
  // In the navigation controller's view the sheet covers the whole stack, bar included; this
  // screen's own view is the fallback.
  sheet->showInView(nav ? *nav->view() : *view());
}

void QVFeedDetailPlayerViewController::rxShareActivityViewShareItemPressWithType(unsigned long type,
                                                                                 const fnd::ObjectRef& originItem) {
  // The post comes from the argument, not from postItem, which may have changed while the sheet
  // was open. Objects of another type are ignored.
  auto post = std::dynamic_pointer_cast<QVPostItem>(originItem);
  if (!post) return;
  QVShareOperation::shareItemWithShareActivityType(post, type, navigationController());
}

// ---- Leaving -----------------------------------------------------------------------------------------------

void QVFeedDetailPlayerViewController::pushPostScreen(bool comments) {
  // Pushes on the preset handler's controller, because this screen is being dismissed. If that is
  // no navigation controller the cast gives null and nothing is pushed.
  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(QVPresetHandler::getInstance()->controller());
  auto screen = std::make_shared<QVFeedDetailViewController>();
  if (comments) {
    screen->setScrollToComments(true);
  } else {
    screen->setForceHideTagInfo(true);
    screen->setPlayerFromType(static_cast<unsigned long>(playerType));
  }
  screen->setReferTag(referTagName());
  screen->setFromType(static_cast<unsigned long>(sourceType));
  screen->setPostItem(postItem);
  screen->setPlaylistPostItems(playlistPostItems);
  // Only the comment path passes updatePlaylist on; a screen opened from the info button gets
  // false whatever this one was set to.
  screen->setShouldUpdatePlaylist(comments ? updatePlaylist : false);
  screen->setAutoPlay(autoPlay);
  // Not animated, since the dismissal of this screen is already animating.
  if (nav) nav->pushViewController(screen, false);
}

void QVFeedDetailPlayerViewController::qvFeedDetailAudioControlViewCommentButtonPressed() {
  // Dismissing may release the last other owner of this screen, and pushPostScreen still reads its
  // members, so a reference is held until the end.
  auto keep = selfRef();
  dismiss();
  pushPostScreen(true);
}

void QVFeedDetailPlayerViewController::qvFeedDetailAudioControlViewDetailInfoButtonPressed() {
  auto keep = selfRef();
  // Told before the dismissal, because the shown post may no longer be the one the screen was
  // opened with.
  if (auto d = playerDelegate()) d->qvFeedDetaillPlayerViewControllerSwapToPost(postItem);
  dismiss();
  pushPostScreen(false);
}

void QVFeedDetailPlayerViewController::qvFeedDetailAudioToolBarBackButtonPressed() {
  if (auto d = playerDelegate()) d->qvFeedDetaillPlayerViewControllerSwapToPost(postItem);
  // Nothing is read after this call, so no extra reference is held here.
  dismissViewController(true);
}

void QVFeedDetailPlayerViewController::qvFeedDetailAudioToolPlaylistButtonPressed() {
  // The playlist screen never opens on an empty list: the shown post goes in first.
  auto player = QVTFeedPlayer::getInstance();
  if (player->playlist()->playlistPostItems().empty() && postItem)
    player->playlist()->appendPlayingObjectsAlbumItem({postItem}, nullptr);
  auto playlist = std::make_shared<QVPlaylistFeedsViewController>();
  playlist->setDelegate(selfRef());
  if (backGroundImageView_) playlist->setEffectImage(backGroundImageView_->image());
  if (auto nav = navigationController()) nav->pushViewController(playlist, true);
}

void QVFeedDetailPlayerViewController::qvPlaylistFeedsViewControllerSwapToPost(
    const std::shared_ptr<QVPostItem>& post) {
  // Compared by id, as the same post may come back as another object; choosing the shown post
  // again must not reload it.
  if (post && postItem && post->qvId() != postItem->qvId()) changeToNextPost(post);
}

// ---- The pager -------------------------------------------------------------------------------------------------

void QVFeedDetailPlayerViewController::postScrollViewDidMoveToIndexWithCaller(QVPostScrollView&, long,
                                                                              const std::shared_ptr<QVPostItem>& post) {
  if (post) changeToNextPost(post);
}

void QVFeedDetailPlayerViewController::postScrollViewDidTapWithCaller(QVPostScrollView&, QVTImageView& imageView) {
  if (!imageView.image() || !postItem) return;
  // The preview goes into the window and not into this view, so it covers everything. It therefore
  // does not leave with this view, and dismissPreviewButton has to take it away on a post switch
  // or when the app goes to the background.
  auto window = view()->window();
  if (!window) return;
  auto preview = QVPreviewImageButton::initWithFrame(window->bounds());
  window->addSubview(preview);
  previewButton_ = preview;
  preview->startAnimationWithImageViewImageUrlCaller(
      std::static_pointer_cast<QVTImageView>(imageView.shared_from_this()), postItem->imageUrlL(), selfRef());
}

void QVFeedDetailPlayerViewController::postScrollViewImageDidLoadWithCaller(QVPostScrollView& pager,
                                                                            QVTImageView& imageView,
                                                                            const std::shared_ptr<QVPostItem>&) {
  if (!postItem || !imageView.imageUrl() || !imageView.image()) return;
  const auto& url = *imageView.imageUrl();
  std::optional<std::string> sized;
  if (postItem->imageItem())
    sized = postItem->imageItem()->imageUrlWithSide(static_cast<uint64_t>(pager.bounds().width()));
  // The report may be about another post's image, so the url must be one of the shown post's: the
  // one sized to the pager's width or the large one. Without an image item, sized stays empty and
  // only the large url can match.
  if (url != sized && url != postItem->imageUrlL()) return;
  backGroundImageView_->setImage(UIImageDrawing::applyRuxiEffect(imageView.image()));
}

// ---- Replies ---------------------------------------------------------------------------------------------------

void QVFeedDetailPlayerViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                     const fnd::Value&) {
  // A late reply from a model that changeToNextPost has replaced no longer equals the current one
  // and is dropped.
  if (!caller || caller != postInfoRequestModel_) return;
  auto fresh = postInfoRequestModel_->postItem();
  // The values are copied into the existing object, which the list also points to. Replacing the
  // pointer would make indexOfPost return -1 and turn previous and next off.
  if (fresh && postItem && fresh != postItem) postItem->copyValuesFromItem(*fresh);
  updateAudioControlUI();
}

void QVFeedDetailPlayerViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  if (!caller || caller != postInfoRequestModel_) return;
  // Other failures pass without a message, and the post keeps the values it had.
  if (!error || error->code() != kDeletedPostStatus) return;
  const fnd::Value* text = error->userInfo().find(NSErrorVeynWebService::kErrorDescriptionKey);
  if (!text || !text->isString() || text->string().empty()) return;
  if (!isViewLoaded() || !view()->window()) return;
  ruxiDeletedAlertMessage_ = text->string();
  showRuxiDeletedAlert();
}

void QVFeedDetailPlayerViewController::showRuxiDeletedAlert() {
  // The flag lets the alert through once; later failures find it set. The window is tested again
  // because this method relies on no check by its caller.
  if (ruxiDeletedAlertMessageShown_ || !ruxiDeletedAlertMessage_ || !isViewLoaded() || !view()->window()) return;
  ruxiDeletedAlertMessageShown_ = true;
  auto alert = ui::AlertView::make("", *ruxiDeletedAlertMessage_, "确定");
  // Through the guard, a tap after the screen is gone does nothing, and the cached file then stays
  // as well.
  alert->setCallback(fnd::guard(this, [](QVFeedDetailPlayerViewController& self, ui::AlertView&, int) {
    const auto url = playerAudioUrlOf(self.postItem);
    auto offline = QVOfflineFileManager::getInstance();
    // A post that was never cached has no row; the player is still told about the url and the
    // screen still closes.
    if (auto row = offline->cachedPostWithAudioUrl(url)) offline->deleteCachedFileItem(row);
    QVTFeedPlayer::getInstance()->audioUrlDidDelete(url);
    self.dismiss();
  }));
  alert->show();
}
