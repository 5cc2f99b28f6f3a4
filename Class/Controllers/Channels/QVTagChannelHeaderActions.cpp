/*
 * Carries out a channel header's taps for the screen that derives from it. A tap method reads the
 * channel through the hooks, then sends a request, drives the shared feed player or opens another
 * page. Request models are kept as members, and a reply is known by comparing its caller with
 * them. Subscription replies change the tag item itself and then call reloadTableView, so later
 * taps and redraws see the new state. The play state belongs to the screen; syncChannelPlayerState
 * sets it again from the player.
 */
#include "Class/Controllers/Channels/QVTagChannelHeaderActions.h"

#include <algorithm>

#include "Class/Controllers/RUXI-Common/QVIntroOverlays.h"
#include "Class/Controllers/RUXI-Common/QVAppShellServices.h"
#include "Class/Controllers/Channels/QVTagHeaderFollowState.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Publish/QVPublishSessionStarter.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace {

bool feedLevelState(int state) {
  // With no audio player at the feed level the answer is false for every state, so nothing counts
  // as playing or as paused.
  auto audio = QVTFeedPlayer::getInstance()->audioPlayerForLevel(kQVPlayerLevelFeed);
  return audio && audio->state() == state;
}

// The screen as the requests' delegate.
std::shared_ptr<WebServiceCallerDeletage> replyDelegate(QVRXBaseViewController& screen) {
  // shared_from_this needs a screen already owned by a shared_ptr, so the request getters cannot
  // be used in its constructor. A screen that is not a WebServiceCallerDeletage gives a null
  // delegate.
  return std::dynamic_pointer_cast<WebServiceCallerDeletage>(screen.shared_from_this());
}

}  // namespace

QVTagChannelHeaderActions::~QVTagChannelHeaderActions() = default;

std::string QVTagChannelHeaderActions::channelName() const {
  auto tag = channelTagItem();
  // No tag item and a tag without a name both give the empty string, which publishIntoChannel
  // takes as no channel.
  return tag ? tag->tag().value_or("") : std::string();
}

// ---- Requests --------------------------------------------------------------------------------------

const std::shared_ptr<WSQVTagInfoRequestModel>& QVTagChannelHeaderActions::tagInfoRequestModel() {
  // One model is kept and reused because isTagInfoReply knows a reply by this pointer; a new model
  // per call would leave earlier replies unmatched. The name is set outside the branch, since the
  // model may outlive a change of channel.
  if (!tagInfoRequestModel_) {
    tagInfoRequestModel_ = std::make_shared<WSQVTagInfoRequestModel>();
    tagInfoRequestModel_->setDelegate(replyDelegate(channelScreen()));
  }
  tagInfoRequestModel_->setTag(channelName());
  return tagInfoRequestModel_;
}

const std::shared_ptr<WSQVTagSubscribeRequestModel>& QVTagChannelHeaderActions::tagSubscribeRequestModel() {
  if (!tagSubscribeRequestModel_) {
    tagSubscribeRequestModel_ = std::make_shared<WSQVTagSubscribeRequestModel>();
    tagSubscribeRequestModel_->setDelegate(replyDelegate(channelScreen()));
  }
  tagSubscribeRequestModel_->setTags(std::vector<std::string>{channelName()});
  return tagSubscribeRequestModel_;
}

const std::shared_ptr<WSQVTagUnsubscribeRequestModel>& QVTagChannelHeaderActions::tagUnsubscribeRequestModel() {
  if (!tagUnsubscribeRequestModel_) {
    tagUnsubscribeRequestModel_ = std::make_shared<WSQVTagUnsubscribeRequestModel>();
    tagUnsubscribeRequestModel_->setDelegate(replyDelegate(channelScreen()));
  }
  tagUnsubscribeRequestModel_->setTags(std::vector<std::string>{channelName()});
  return tagUnsubscribeRequestModel_;
}

const std::shared_ptr<WSQVEditorApplyRequestModel>& QVTagChannelHeaderActions::editorApplyRequestModel() {
  if (!editorApplyRequestModel_) {
    editorApplyRequestModel_ = std::make_shared<WSQVEditorApplyRequestModel>();
    editorApplyRequestModel_->setDelegate(replyDelegate(channelScreen()));
    // channelHeaderDidFail shows its own message for this request, so the model's error display is
    // turned off to avoid a second one.
    editorApplyRequestModel_->setDisplayErrorInfo(false);
  }
  editorApplyRequestModel_->setTag(channelName());
  return editorApplyRequestModel_;
}

void QVTagChannelHeaderActions::cancelChannelHeaderRequests() {
  // A model is null until its first use, hence the check. The editor application is not in the
  // list and is not cancelled.
  for (const auto& model : std::initializer_list<std::shared_ptr<WSQVBaseRequestModel>>{
           tagSubscribeRequestModel_, tagUnsubscribeRequestModel_, tagInfoRequestModel_})
    if (model) model->clearDelegateAndCancel();
}

// ---- Replies ---------------------------------------------------------------------------------------

bool QVTagChannelHeaderActions::isTagInfoReply(const std::shared_ptr<WSBaseRequestModel>& caller) const {
  // Without the first test a null caller would match a model not yet made.
  return tagInfoRequestModel_ && caller == tagInfoRequestModel_;
}

bool QVTagChannelHeaderActions::channelHeaderDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller) {
  auto tag = channelTagItem();
  if (caller == tagSubscribeRequestModel_) {
    UIAlertViewRUXI::postAlertWithMessageAnimatedDuration(kSubscribedToast, true, 1.5);
    tag->setSubscribeCount(tag->subscribeCount() + 1);
    tag->setSubscribed(true);
    reloadTableView();
    return true;
  }
  if (caller == tagUnsubscribeRequestModel_) {
    // A count already at 0 stays 0 instead of going to -1.
    tag->setSubscribeCount(std::max<int64_t>(0, tag->subscribeCount() - 1));
    tag->setSubscribed(false);
    tag->setTop(false);
    reloadTableView();
    return true;
  }
  if (caller == editorApplyRequestModel_) ui::ProgressHUD::showSuccess(kApplySucceeded, 1.5);
  return false;
}

void QVTagChannelHeaderActions::channelHeaderDidFail(const std::shared_ptr<WSBaseRequestModel>& caller) {
  if (caller == tagSubscribeRequestModel_ || caller == tagUnsubscribeRequestModel_) {
    // The settings tap marks the cell subscribed before the reply. The tag item still holds the
    // old flag, so the header is redrawn to show that again.
    reloadTableView();
  } else if (caller == editorApplyRequestModel_) {
    ui::ProgressHUD::showError(kApplyFailed, 1.5);
  }
}

// ---- The header's taps -------------------------------------------------------------------------------

void QVTagChannelHeaderActions::openChannelCoverTarget() {
  auto tag = channelTagItem();
  auto target = tag ? tag->gotoPageItem() : nullptr;
  if (!target) return;
  if (QVHomeTimelineServices::needCheckLogin(target, channelScreen().navigationController())) return;
  QVHomeTimelineServices::handlePush(target, true, false);
}

void QVTagChannelHeaderActions::openChannelEditorProfile(const fnd::Value& info) {
  auto person = info["FWTableUserInfo"].objectAs<QVPersonItem>();
  auto nav = channelScreen().navigationController();
  if (!person || !nav) return;
  nav->pushViewController(QVProfileRootViewController::initWithPersonItem(person), true);
}

bool QVTagChannelHeaderActions::openChannelDescriptionLink(const fnd::Value& info) {
  const fnd::Value& url = info["FWTableUserInfo"];
  if (!url.isString()) return false;
  return QVAppShellServices::handleOpenURL(url.string(), false, true);
}

void QVTagChannelHeaderActions::syncChannelPlayerState() {
  // Both tests are needed: the feed player may be playing something other than this channel's
  // random play. A paused player also gives 0, and the play button then tells paused from stopped
  // by itself.
  const bool playing =
      feedLevelState(QVTAudioPlayer::Playing) && QVTFeedPlayer::getInstance()->randomPlayWithTag(channelTagItem());
  setChannelPlayerState(playing ? 2 : 0);
}

void QVTagChannelHeaderActions::channelRandomPlayButtonPressed() {
  // This comes before the state is looked at, so without a network a tap neither starts nor stops
  // a play.
  if (!Ru_Reachability_rx::isReachable()) {
    UIAlertViewRUXI::postAlertWithMessage(kNoNetworkToast);
    return;
  }
  auto player = QVTFeedPlayer::getInstance();
  if (channelPlayerState() == 0) {
    // State 0 covers idle and paused. A paused random play of this same channel is continued;
    // anything else is stopped and a new play is built.
    if (feedLevelState(QVTAudioPlayer::Paused) && player->randomPlayWithTag(channelTagItem())) {
      player->continueWithFeedPlayerLevel_Feed();
      setChannelPlayerState(2);
    } else {
      player->stopWithPlayerLevel(kQVPlayerLevelFeed);
      setChannelPlayerState(2);
      std::vector<std::shared_ptr<QVPostItem>> posts = channelRandomPlayPosts();
      if (posts.empty()) {
        setChannelPlayerState(0);
        reloadTableView();
        return;
      }
      // posts is this method's own copy, so the shuffle leaves the screen's order alone. It must
      // come before the list goes to the player, and the first post of the shuffled list is the
      // one that starts.
      std::shuffle(posts.begin(), posts.end(), shuffleEngine_);
      player->playlist()->appendPlayingObjectsAlbumItem(posts, nullptr);
      player->playlist()->setSinglePlayUrl(std::nullopt);
      player->playButtonPressedWithObject(std::make_shared<QVFeedPlayingPlaceHolder>(posts.front()));
      player->setPlaylistTag(channelTagItem());
      player->setPlayerFromType(5);
    }
  } else {
    player->stop();
    setChannelPlayerState(0);
    if (auto nav = channelScreen().navigationController())
      if (auto wave = UINavigationControllerMusicWave::musicWaveView(*nav)) wave->setHidden(true);
  }
  reloadTableView();
}

void QVTagChannelHeaderActions::channelSettingsButtonPressed(const fnd::Value& info) {
  auto& screen = channelScreen();
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(screen.navigationController())) return;
  auto cell = info["FWTableCell"].objectAs<QVTagHeaderFollowState>();
  // The cell's type runs ahead of the tag item: it turns 1 at the tap, while the flag waits for
  // the reply. Without a cell the flag decides.
  const unsigned long type = cell ? cell->type() : (channelTagItem()->subscribed() ? 1 : 0);
  if (type == 0) {
    // A second tap before the reply opens the sheet instead of subscribing twice.
    if (cell) cell->setType(1);
    tagSubscribeRequestModel()->loadWithIsLoadingMore(false);
    return;
  }
  std::vector<std::shared_ptr<QVRXTActionSheet::Item>> items;
  bool editor = false;
  // Both names are lowered, so "Music" matches "music". An account whose editor tags are not an
  // array counts as no editor and is offered the application.
  const std::string name = fnd::toLower(channelName());
  if (const fnd::Array* tags = WSQVAccountItem::getInstance()->editorTags().arrayPtr())
    for (const auto& t : *tags)
      if (t.isString() && fnd::toLower(t.string()) == name) editor = true;
  if (!editor)
    items.push_back(std::make_shared<QVRXTActionSheet::Item>(kApplyEditorTitle, "applyEditor", fnd::Value()));
  // The action string must match the name registered in routeSheetSelectors, as must "applyEditor"
  // above; the screen is the sheet's delegate.
  items.push_back(std::make_shared<QVRXTActionSheet::Item>(kUnsubscribeTitle, "unsubscribedTag", fnd::Value()));
  items.push_back(QVRXTActionSheet::Item::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", std::move(items));
  sheet->setFwDelegate(screen.shared_from_this());
  sheet->showInView(*screen.view());
}

void QVTagChannelHeaderActions::applyEditor(const fnd::Value&) {
  editorApplyRequestModel()->loadWithIsLoadingMore(false);
}

void QVTagChannelHeaderActions::unsubscribedTag(const fnd::Value&) {
  // Nothing changes on screen here; the count and flag wait for channelHeaderDidGetResults.
  tagUnsubscribeRequestModel()->loadWithIsLoadingMore(false);
}

// ---- Publishing --------------------------------------------------------------------------------------

void QVTagChannelHeaderActions::publishIntoChannel() {
  auto& screen = channelScreen();
  // Posted before the sign-in check, so the overlays are told to hide even when signing in comes
  // first.
  fnd::NotificationCenter::defaultCenter().post(kQVHideIntroOverlaysNotification, nullptr);
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(screen.navigationController())) return;
  // The page of the empty name has no channel to publish into.
  if (channelName().empty()) return;
  auto starter = std::make_shared<QVPublishSessionStarter>();
  starter->startPublishSessionWithViewControllerFromImagePickerTagsMentions(
      std::static_pointer_cast<ui::ViewController>(screen.shared_from_this()), false, {channelName()}, fnd::Value());
}
