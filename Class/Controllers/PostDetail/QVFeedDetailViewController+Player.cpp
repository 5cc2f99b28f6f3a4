// The post screen's player part: the screen as the player's object (the shown
// post on the feed level, its play button showing the state), the header's
// play button, playing the shown post, and following the playlist when it
// moves on to the post right after the shown one.
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController+Private.h"

#include <algorithm>
#include <mutex>

#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVOwnedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/RunLoop.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Class/Controllers/PostDetail/QVCommentCell.h"
#include "Class/Controllers/PostDetail/QVCommentCellItem.h"
#include "Class/RUXI-network/WebServicesCore/WSErrorMessageCenter.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/IndexPathObject.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailNavToolBar.h"
#include "Class/Controllers/PostDetail/QVPostFavorsViewController.h"
#include "Class/Controllers/PostDetail/QVPostReportSheet.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Share/QVShareOperation.h"
#include "Platform/UI/Screen.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/Controllers/RUXI-Common/QVFeedActionRequest.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedDeleting.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

using namespace feed_detail;

// Ties the post screen to the shared feed player. playingObject() wraps the screen once in an
// object that reads the shown post through a hook, so it follows a switch of posts without being
// rebuilt. The header button and the screen's own automatic start both go through play(), which
// fills the player's playlist before it presses the player's button for that object. When the
// player moves on, playlistNext() checks the neighbour and changeToNextPost() swaps requests, rows
// and pictures to the new post. updateAnimationState() reads the player's state back into the
// pictures and the button.
std::shared_ptr<QVFeedPlaying> QVFeedDetailViewController::playingObject() {
  if (playing_) return playing_;
  // The shown post as the player sees it.
  using Playing = QVOwnedPostPlaying<QVFeedDetailViewController>;
  playing_ = std::make_shared<Playing>(
      selfRef(),
      Playing::Hooks{
          .post = [](QVFeedDetailViewController& screen) { return screen.postItem(); },
          .stateDidChange =
              [](QVFeedDetailViewController& screen, const std::shared_ptr<QVTFeedPlayer>&, unsigned long state) {
                // Before the view is loaded there may be no header picture yet, and playButton()
                // would then create the button here without centring it.
                if (screen.isViewLoaded()) screen.playButton()->updateWithPlayerState(state);
              },
          .referTag = [](QVFeedDetailViewController& screen) -> std::shared_ptr<QVTagItem> {
            // The tag goes along for playerFromType 4 or 5 alone; any other type, or a missing
            // referTag(), gives null.
            if ((screen.playerFromType() != 4 && screen.playerFromType() != 5) || !screen.referTag()) return nullptr;
            return QVTagItemFactory::getInstance()->tagItemWithTag(screen.referTag());
          },
          .statisticsFromType = [](QVFeedDetailViewController& screen) -> unsigned long {
            // Type 0 is reported as 7, while 4 stays 4. The same 7 stands in once the screen is
            // gone.
            return screen.playerFromType() == 0 ? 7 : screen.playerFromType();
          },
          .statisticsFromTypeWhenGone = 7});
  return playing_;
}

// Builds the button on first use and returns that same one afterwards. The centre is set just
// once, at creation, so the header picture has to exist by then; buildHeader() keeps that order.
const std::shared_ptr<QVAudioPlayButton>& QVFeedDetailViewController::playButton() {
  if (!playButton_) {
    playButton_ = std::make_shared<QVAudioPlayButton>(ui::Rect{0, 0, 25, 31}, true);
    // Centres the 20 by 16 spinner in the 25 by 31 button. The offsets 2.5 and 7.5 round away from
    // zero to 3 and 8, which keeps the spinner on whole points.
    playButton_->setSpinnerFrame({std::round((25 - 20) / 2.0), std::round((31 - 16) / 2.0), 20, 16});
    playButton_->setShowWaveAnimation(false);
    playButton_->setType(5);
    playButton_->updateWithPlayerState(kQVPlayerStateStopped);
    if (backGroundImageView_) playButton_->setCenter(backGroundImageView_->center());
    playButton_->addTarget(nullptr, "playButtonPressed:",
                           fnd::guard(this, [](QVFeedDetailViewController& self,
                                               const fnd::ObjectRef& sender) { self.playButtonPressed(sender); }),
                           ui::ControlEvent::TouchUpInside);
  }
  return playButton_;
}

// ---- Playback and the next post ----------------------------------------------------------------------

bool QVFeedDetailViewController::playerHoldsPost() const {
  // With neither a post nor a playing object there is nothing to ask the player, and returning
  // here keeps playingObject() from creating an object for no post.
  if (!playing_ && !postItem_) return false;
  // playingObject() fills playing_ on first use and so cannot be const; the cast lets this query
  // trigger that one creation.
  auto self = const_cast<QVFeedDetailViewController*>(this);
  return QVTFeedPlayer::getInstance()->isPlayingWithObject(*self->playingObject());
}

// Decides whether the screen may start its post by itself on first display. The answer is no while
// the last played post is buffering or playing; a paused or stopped one, or none at all, lets
// viewDidAppear() call play().
bool QVFeedDetailViewController::checkForPlay() const {
  auto player = QVTFeedPlayer::getInstance();
  auto last = player->lastPlayingPostItem();
  if (!last) return true;
  // The player is asked by playing object, not by post, so the bare post is wrapped in a
  // placeholder for the question.
  QVFeedPlayingPlaceHolder holder(last);
  const int state = player->playerPlayStateWithObject(holder);
  return state != kQVPlayerStateBuffering && state != kQVPlayerStatePlaying;
}

void QVFeedDetailViewController::play() {
  if (!postItem_ || postItem_->mute()) return;
  auto player = QVTFeedPlayer::getInstance();
  auto object = playingObject();
  // A post the player already holds skips this block, so a further press of the button leaves the
  // playlist and the repeat setting as they are.
  if (!playerHoldsPost()) {
    // Without shouldUpdatePlaylist_ just the shown post is handed over here; viewWillDisappear()
    // passes on the whole list later if the player still holds the post.
    if (shouldUpdatePlaylist_ && playlistPostItems_) {
      player->playlist()->appendPlayingObjectsAlbumItem(*playlistPostItems_, nullptr);
    } else {
      player->playlist()->appendPlayingObjectsAlbumItem({postItem_}, nullptr);
    }
    const auto url = object->playerAudioUrl();
    // When repeat is tied to a single URL that is not this post's, it is moved to this post;
    // otherwise it would stay bound to the earlier track.
    if (player->playlist()->singlePlayUrl() && !player->isPlayingWithUrl(url)) player->switchRepeatWithAudioUrl(url);
  }
  player->uiSettingsWithObject(object);
  player->playButtonPressedWithObjectAutoPlay(object, autoPlay_);
  player->setCurrentShowingFeed(object);
  // Paused counts as active, so the pictures are stopped here just when the press left the post
  // neither buffering, playing nor paused.
  if (!feedDetailIsActiveState(player->playerPlayStateWithObject(*object)) && postScrollView_)
    postScrollView_->stopAnimation();
}

void QVFeedDetailViewController::playButtonPressed(const fnd::ObjectRef&) { play(); }

void QVFeedDetailViewController::updateAnimationState(bool resume) {
  if (!postScrollView_) return;
  const int state = QVTFeedPlayer::getInstance()->playerPlayStateWithObject(*playingObject());
  // Buffering is drawn as playing. With resume set, as feedsPlayerDidResume() does, the pictures
  // are also told to go on from a pause.
  if (state == kQVPlayerStateBuffering || state == kQVPlayerStatePlaying) {
    postScrollView_->startAnimation();
    if (resume) postScrollView_->resumeAnimation();
    playButton()->updateWithPlayerState(kQVPlayerStatePlaying);
  } else if (state == kQVPlayerStatePaused) {
    postScrollView_->pauseAnimation();
    playButton()->updateWithPlayerState(kQVPlayerStatePaused);
  } else {
    postScrollView_->stopAnimation();
    playButton()->updateWithPlayerState(kQVPlayerStateStopped);
  }
}

void QVFeedDetailViewController::playlistNext(const fnd::Notification& n) {
  auto object = fnd::objectCast<QVFeedPlaying>(n.object);
  auto next = object ? object->playerPostItem() : nullptr;
  // A move to the post already shown needs no switch, and without a shown post or a list there is
  // no neighbour to compare with.
  if (!next || !postItem_ || sameId(next, postItem_) || !playlistPostItems_) return;
  // Only the post right after the shown one in the screen's own playlist.
  const auto& list = *playlistPostItems_;
  auto at = std::find_if(list.begin(), list.end(), [&](const auto& p) { return sameId(p, next); });
  // With the list A, B, C and B shown, a move to C passes, since the entry before C is B. A move
  // to A is ignored, and the begin() test must come first because A has no entry before it.
  if (at == list.end() || at == list.begin() || !sameId(*(at - 1), postItem_)) return;
  changeToNextPost(*at);
}

void QVFeedDetailViewController::changeToNextPost(const std::shared_ptr<QVPostItem>& post) {
  if (!post) return;
  // The new post goes in first, because the row, the request models and the player object built
  // below read postItem_.
  postItem_ = post;
  if (postInfoRequestModel_) postInfoRequestModel_->clearDelegateAndCancel();
  // Dropped before cancelAppRequests() runs, which saves page loads in progress for later; the old
  // post's loads must not be among them.
  postInfoRequestModel_.reset();
  if (commentsRequestModel_) commentsRequestModel_->clearDelegateAndCancel();
  commentsRequestModel_.reset();
  // A caption pass still running for the old row finds that its row is no longer the current one
  // and drops its result.
  feedDetailCellItem_.reset();
  commentAtPersons_.clear();
  updateAtPersonsView();
  cancelAppRequests();
  postScrollView_->adjustScrollPageIndexWithPostItem(post);
  updateXiamiButton();
  auto rows = this->rows();
  rows.clear();
  rows.addCellItem(feedDetailCellItem());
  rows.addCellItem(commentLoadingCellItem_);
  tableView()->delayReloadData();
  loadRequestModel(postInfoRequestModel(), false);
  if (ruxiDeletedAlertMessage_) showRuxiDeletedAlert();
  markMutePostAsRead();
  updateLikeStateWithLiked(post->favored());
  auto player = QVTFeedPlayer::getInstance();
  player->uiSettingsWithObject(playingObject());
  player->setShouldUpdateSliderInfo(true);
  // After playlistNext() the player normally holds this post already, and play() would then count
  // as another press of its button.
  if (!playerHoldsPost()) play();
  // The state is read again after one second, when the player has had time to start. Leaving the
  // screen cancels this call.
  fnd::RunLoop::main().performAfterDelay(
      this, 1.0, fnd::guard(this, [](QVFeedDetailViewController& self) { self.updateAnimationState(); }));
}

// Mute posts are turned away by play(), so they are marked here on a switch instead: state 3 goes
// to the decorator, and the notification carries markAsRead. Other posts are left alone.
void QVFeedDetailViewController::markMutePostAsRead() {
  if (!postItem_ || !postItem_->mute()) return;
  if (auto decorator = postItem_->decoratorItemAs<QVPostDecoratorItem>())
    decorator->setPlayStateWithPostItem(3, postItem_.get());
  fnd::NotificationCenter::defaultCenter().post(kQVRSSMayChangedNotification, postItem_,
                                                fnd::Dictionary{{"markAsRead", fnd::Value(true)}});
}

// Swaps just the pointer. The list row keeps its old raw object until reloadPostRow() or a rebuilt
// row hands it the new one; a notification without a post changes nothing.
void QVFeedDetailViewController::needRefresh(const fnd::Notification& n) {
  if (auto post = fnd::objectCast<QVPostItem>(n.object)) postItem_ = post;
}
