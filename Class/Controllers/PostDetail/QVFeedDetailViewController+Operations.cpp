// The post screen's operations on the post and its author: liking (the header's
// heart, the post row's like button, the full-screen player's), following the
// author, and the share sheet's operations menu (share, cache, report, delete,
// block, recommend to a channel, hot and pin for the channel's editors). Each
// request runs to its end when the screen goes.
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController+Private.h"
#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"

#include <algorithm>
#include <mutex>

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/Controllers/Share/QVShareOperation.h"
#include "Platform/UI/ProgressHUD.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/Controllers/RUXI-Common/QVFeedActionRequest.h"
#include "Class/Controllers/RUXI-Common/QVPostLiking.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedDeleting.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/Image.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/PostDetail/QVCommentCell.h"
#include "Class/Controllers/PostDetail/QVCommentCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCell.h"
#include "Class/RUXI-network/WebServicesCore/WSErrorMessageCenter.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/GrowingTextView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/IndexPathObject.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailNavToolBar.h"
#include "Class/Controllers/PostDetail/QVPostFavorsViewController.h"
#include "Class/Controllers/PostDetail/QVPostMenuParts.h"
#include "Class/Controllers/PostDetail/QVPostReportSheet.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/Share/QVAtPersonsRootViewController.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Share/QVTickedPersonsItem.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

using namespace feed_detail;

namespace {

// Posted by deletePost with the deleted post as its object, once the service has confirmed and the
// screen has been asked to go back.
constexpr const char* kPostDeleteNotification = "kN_Post_Delete";
// Observers match notification names by their exact text, so the spelling has to stay as it is on
// both sides.
constexpr const char* kRecommendSucceededNotification = "RecommendSuccessed";
// The one error code for which sendHot shows the service's own text in an alert; its reply handler
// passes over other failures silently.
constexpr long kRecommendDeletedStatus = 610000;
constexpr double kMenuHUDSeconds = 1.5;

}  // namespace

// ---- Likes ----------------------------------------------------------------------------------------------

void QVFeedDetailViewController::setLikeButtonTitleWithLikesCount(int64_t) {
  // Without a like button there is nothing to title, so callers need not check for it first.
  if (!likeButton_) return;
  const int64_t count = postItem_ ? postItem_->likesCount() : 0;
  // The title is capped to stay short: 99 likes give "99", while 100 or more give "99+". No post
  // gives "0".
  likeButton_->setTitle(count >= 100 ? std::string("99+") : std::to_string(count), ui::ControlState::Normal);
}

// Sets only the look of the button: image, title colour and count. The liked state itself lives on
// the post, so callers pass post->favored() after changing or replacing the post.
void QVFeedDetailViewController::updateLikeStateWithLiked(bool liked) {
  if (!likeButton_) return;
  likeButton_->setBackgroundImage(ui::Image::imageNamed(liked ? "feeddetail_liked" : "feeddetail_like"),
                                  ui::ControlState::Normal);
  likeButton_->setTitleColor(liked ? UIColorRUXI::ruxiWhiteColor() : UIColorRUXI::ruxiRedColor(),
                             ui::ControlState::Normal);
  // The 0 is only a filler; the setter takes the count from postItem_, so postItem_ must already
  // be the post being shown.
  setLikeButtonTitleWithLikesCount(0);
}

// A true result from the login check means the user still has to sign in, and the press ends
// there. The guarded block does nothing if the screen has gone by the time the sign-in completes.
void QVFeedDetailViewController::likeButtonPressed(const fnd::ObjectRef&) {
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = selfRef();
  // After a sign-in the post info reloads; the like itself is dropped.
  const bool needsLogin = QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(
      presenter,
      fnd::guard(this, [](QVFeedDetailViewController& self, const fnd::ObjectRef&) { self.loadPostInfo(); }));
  if (!needsLogin) likeButtonPressedShowHeartAlert(false);
}

// The row's button takes the same path as the header's heart, login check included. The sender can
// be null because likeButtonPressed never reads it.
void QVFeedDetailViewController::qvPostFeedDetailCellLikeButtonPressedWithInfo(const fnd::Value&) {
  likeButtonPressed(nullptr);
}

// Shared by the avatar and the text links. A missing person or a screen outside a navigation
// controller makes the press do nothing, so callers can pass a lookup result unchecked.
void QVFeedDetailViewController::pushProfileOfPerson(const std::shared_ptr<QVPersonItem>& person) {
  auto nav = navigationController();
  if (!person || !nav) return;
  nav->pushViewController(QVProfileRootViewController::initWithPersonItem(person), true);
}

void QVFeedDetailViewController::qvPostFeedDetailCellAvatarPressedWithInfo(const fnd::Value&) {
  if (postItem_) pushProfileOfPerson(postItem_->author());
}

// The pressed link carries a person id as a string under this key. A value of another type or an
// empty id is dropped before the factory is asked for a person.
void QVFeedDetailViewController::qvPostFeedDetailCellLinkDidPressedWithInfo(const fnd::Value& info) {
  const fnd::Value& id = info["FWTableUserInfo"];
  if (!id.isString() || id.string().empty()) return;
  pushProfileOfPerson(QVPersonItemFactory::getInstance()->personItemWithPersonId(id.string()));
}

// One button serves three relations, tested in order: a blocked author is unblocked, a followed
// one is unfollowed, and anyone else is followed. Unblocking does not follow, so going from
// blocked to followed takes two presses.
void QVFeedDetailViewController::qvPostFeedDetailCellFollowButtonPressedWithInfo(const fnd::Value&) {
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = selfRef();
  const bool needsLogin = QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(
      presenter,
      fnd::guard(this, [](QVFeedDetailViewController& self, const fnd::ObjectRef&) { self.loadPostInfo(); }));
  auto post = postItem_;
  auto author = post ? post->author() : nullptr;
  // The author's id is needed by all three requests, so a missing post, author or id ends here, as
  // does a pending sign-in.
  if (needsLogin || !author || !author->qvId()) return;
  // The table shows the relation as it stands once the service answered.
  std::function<void()> reload = fnd::guard(this, [](QVFeedDetailViewController& screen) {
    if (!screen.isViewLoaded()) return;
    // The cell item is refreshed from the post before the table reloads, so that the row is drawn
    // with the new relation.
    screen.feedDetailCellItem()->reloadRawObject();
    screen.tableView()->reloadData();
  });
  // Tested before followed(), so an author carrying both flags gets the unblock request rather
  // than the unfollow one.
  if (author->blocking()) {
    auto model = std::make_shared<WSQVDeleteBlacklistRequestModel>();
    model->setPersonId(author->qvId());
    model->setPersonItem(author);
    author->setFollowed(false);
    author->setBlocking(false);
    QVFeedActionRequest::send(model, [author, reload](bool succeeded) {
      if (succeeded) {
        author->setFollowed(false);
        author->setBlocking(false);
      }
      reload();
    });
  } else if (author->followed()) {
    auto model = std::make_shared<WSQVUnFollowPersonRequestModel>();
    model->setPersonId(author->qvId());
    model->setPersonItem(author);
    QVFeedActionRequest::send(model, [author, reload](bool succeeded) {
      // The flag changes only on success. After a refusal the reload draws the old relation again,
      // and the next press repeats the same request.
      if (succeeded) author->setFollowed(false);
      reload();
    });
  } else {
    auto model = std::make_shared<WSQVFollowPersonRequestModel>();
    model->setPersonId(author->qvId());
    model->setPersonItem(author);
    QVFeedActionRequest::send(model, [author, reload](bool succeeded) {
      if (succeeded) author->setFollowed(true);
      reload();
    });
  }
}

// Toggles the like by the post's present state; the bool argument is not read. The login check
// belongs to the caller, since none is made here.
void QVFeedDetailViewController::likeButtonPressedShowHeartAlert(bool) {
  auto post = postItem_;
  if (!post) return;
  // The request runs to its end even when the screen goes; a refusal undoes
  // the change on the shared post and person (postliking), and a screen still
  // there shows the post again. An unlike the service took is announced.
  std::function<void()> showAgain =
      fnd::guard(this, [post](QVFeedDetailViewController& screen) { screen.likeDidFailForPost(post); });
  // Builds the reply handler for either direction: outcome(true) is for a like, outcome(false) for
  // an unlike. Only a successful unlike posts the notification; a failure of either kind calls
  // showAgain.
  auto outcome = [post, showAgain](bool liked) {
    return [post, showAgain, liked](bool succeeded) {
      if (succeeded) {
        if (!liked) fnd::NotificationCenter::defaultCenter().post("kN_Post_UnFavor", post);
      } else {
        showAgain();
      }
    };
  };
  // favored() picks the direction and must be read before the postliking call, which changes the
  // post without waiting for the service.
  if (post->favored()) {
    unfavorRequestModel_ = postliking::unlike(post, outcome(false));
  } else {
    favorRequestModel_ = postliking::like(post, outcome(true));
    QVIntroManager::getInstance()->showLikeAutoSyncIntro();
  }
  // favored() is read afresh here because the call above has altered it; the value tested in the
  // condition would draw the previous state.
  updateLikeStateWithLiked(post->favored());
  feedDetailCellItem()->reloadRawObject();
  tableView()->reloadData();
  // Reloading the table replaces the row contents, so the images of the visible rows are requested
  // again.
  delayLoadImagesForOnscreenRows();
}

// Reached after a refused like or unlike, when the post has already been set back, so favored()
// gives the state to draw. Without a loaded view only postItem_ is updated.
void QVFeedDetailViewController::likeDidFailForPost(const std::shared_ptr<QVPostItem>& post) {
  postItem_ = post;
  if (!isViewLoaded()) return;
  updateLikeStateWithLiked(post->favored());
  reloadPostRow();
  tableView()->reloadData();
}

// The player has its own like button, so no request is sent here. The screen takes over the post
// carried by the notification and redraws the heart from it; a notification without a post is
// ignored.
void QVFeedDetailViewController::playerLikeButtonPressed(const fnd::Notification& n) {
  auto post = fnd::objectCast<QVPostItem>(n.object);
  if (!post) return;
  postItem_ = post;
  updateLikeStateWithLiked(post->favored());
}

// ---- The operations menu ------------------------------------------------------------------------------------

unsigned long QVFeedDetailViewController::moreOperationType() const {
  using Item = RXShareActivityViewItem;
  unsigned long bits = Item::kOperationGift;
  auto constants = WSQVUserSettings::sharedConstantItem();
  // Caching is offered only for a post that is not muted, and only while the settings item is
  // present and has the offline switch on.
  if (postItem_ && !postItem_->mute() && constants && constants->ios_cache_offline()) bits |= Item::kOperationCache;
  const auto uid = WSQVAccountItem::getInstance()->uid();
  // A missing uid counts as not own, so a visitor who is not signed in gets Report rather than
  // Delete.
  const bool own = uid && postItem_ && postItem_->author() && postItem_->author()->qvId() == uid;
  bits |= own ? Item::kOperationDelete : Item::kOperationReport;
  // An empty list means the user edits no channel, and the whole editors' section is left out.
  const auto tags = postmenu::editorTags();
  if (!tags.empty()) {
    // True when the screen has a channel tag and the user edits that very channel. An editor of
    // other channels only gets Recommend, with no Block or pin entries.
    const bool edited = referTag_ && std::find(tags.begin(), tags.end(), *referTag_) != tags.end();
    if (!edited) {
      bits |= Item::kOperationRecommend;
    } else if (fromType_ == 2) {
      bits |= Item::kOperationBlock;
      // unRecommend_ is set by a successful unHotPost and cleared by a successful sendHot, so the
      // next opening of the menu offers the opposite action.
      bits |= unRecommend_ ? Item::kOperationRecommend : Item::kOperationUnrecommend;
      // Pin and Unpin exclude each other and follow the post's tagToped flag, which pinPost and
      // unpinPost maintain.
      bits |= postItem_ && postItem_->tagToped() ? Item::kOperationChannelUnpin : Item::kOperationChannelPin;
    } else {
      bits |= Item::kOperationBlock | Item::kOperationRecommend;
    }
  }
  return bits;
}

// The operations mask is used only with activity type 1, the menu. The share button passes type 0
// and its 0 mask is never read.
void QVFeedDetailViewController::showOperationSheet(unsigned long activityType, unsigned long operations) {
  auto item = std::make_shared<RXShareActivityViewItem>(postItem_);
  item->setActivityType(activityType);
  if (activityType == 1) item->setOperationType(operations);
  auto sheet =
      std::make_shared<RXShareActivityView>(item, std::static_pointer_cast<RXShareActivityViewDelegate>(selfRef()));
  auto nav = navigationController();
  sheet->showInView(nav ? *nav->view() : *view());
}

void QVFeedDetailViewController::qvFeedDetailOperationViewShareButtonPressed() {
  toolbar()->textView()->resignFirstResponder();
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = selfRef();
  // No block is passed, so nothing resumes after a sign-in and the user has to press share again.
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(presenter, nullptr)) return;
  if (postItem_) showOperationSheet(0, 0);
}

// The menu opens without a login check; that check comes when an entry is pressed, in
// rxShareActivityViewOperationItemPressWithType.
void QVFeedDetailViewController::qvFeedDetailOperationViewMoreButtonPressed() {
  toolbar()->textView()->resignFirstResponder();
  if (postItem_) showOperationSheet(1, moreOperationType());
}

// Shares the item the sheet was opened with rather than postItem_, so a post replaced behind the
// sheet does not change what is shared.
void QVFeedDetailViewController::rxShareActivityViewShareItemPressWithType(unsigned long type,
                                                                           const fnd::ObjectRef& originItem) {
  auto post = std::dynamic_pointer_cast<QVPostItem>(originItem);
  if (!post) return;
  QVShareOperation::shareItemWithShareActivityType(post, type, navigationController());
}

void QVFeedDetailViewController::rxShareActivityViewOperationItemPressWithType(unsigned long type,
                                                                               const fnd::ObjectRef&) {
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = selfRef();
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(presenter, nullptr)) return;
  if (!postItem_) return;
  using Item = RXShareActivityViewItem;
  // type is a single operation, not the whole mask: a value with several bits combined would match
  // none of the single-entry cases.
  switch (type) {
    case Item::kOperationCache: {
      auto offline = QVOfflineFileManager::getInstance();
      offline->cachedFileAction(postItem_);
      offline->updateCachedPostWithPostIdPlayState(postItem_->qvId(), playerHoldsPost() ? 3 : 0);
      break;
    }
    case Item::kOperationGift:
      if (auto nav = navigationController())
        nav->pushViewController(QVGiftIndexRootViewController::initWithItemType(postItem_, 0), true);
      break;
    case Item::kOperationReport: reportPost(postItem_); break;
    case Item::kOperationDelete:
      // The request waits for the user's confirmation. The callback is guarded, and deletePost
      // checks postItem_ again because time passes while the question is open.
      postmenu::confirm("确定删除吗？", fnd::guard(this, &QVFeedDetailViewController::deletePost));
      break;
    case Item::kOperationBlock:
      postmenu::confirm("确定过滤吗?", fnd::guard(this, &QVFeedDetailViewController::blockPost));
      break;
    case Item::kOperationRecommend: postmenu::showRecommendSheet(selfRef(), *view()); break;
    case Item::kOperationUnrecommend:
      // Taking back a recommendation also lifts the pin, so a pinned post sends two requests.
      // unHotPost leaves tagToped alone, which keeps the test on the next line valid.
      unHotPost();
      if (postItem_->tagToped()) unpinPost();
      break;
    case Item::kOperationChannelPin: pinPost(); break;
    case Item::kOperationChannelUnpin: unpinPost(); break;
    default: break;
  }
}

// Finished requests stay in the list until the next send clears them, so they are filtered out
// here instead of trusting the list's size.
size_t QVFeedDetailViewController::menuRequestsRunning() const {
  return static_cast<size_t>(
      std::count_if(menuRequests_.begin(), menuRequests_.end(), [](const auto& r) { return r && !r->finished(); }));
}

// Common path of the menu's requests. The reply is bound to the screen and dropped if the screen
// has gone, so work that must happen regardless cannot be placed in it.
void QVFeedDetailViewController::sendMenuRequest(
    const std::shared_ptr<WSQVBaseRequestModel>& model,
    std::function<void(QVFeedDetailViewController&, bool, const fnd::ErrorRef&)> reply) {
  auto request = QVFeedActionRequest::sendWithError(model, fnd::guard(this, std::move(reply)));
  // Old requests are swept on each send, which keeps the list from growing. A request that has
  // already finished on return is not stored at all.
  std::erase_if(menuRequests_, [](const auto& r) { return !r || r->finished(); });
  if (!request->finished()) menuRequests_.push_back(request);
}

// Only opens the list of reasons. The request is built and sent by reportPostCont from the info
// the sheet hands over.
void QVFeedDetailViewController::reportPost(const std::shared_ptr<QVPostItem>& post) {
  postreport::showReasonSheet(post, selfRef(), *view());
}

void QVFeedDetailViewController::reportPostCont(const fnd::Value& info) {
  auto model = postreport::reportRequestFromSheetInfo(info);
  // Info that yields no request model ends the report quietly, without an alert.
  if (!model) return;
  sendMenuRequest(model, [](QVFeedDetailViewController&, bool succeeded, const fnd::ErrorRef&) {
    if (succeeded) UIAlertViewRUXI::postAlertWithMessage("举报成功！会尽快处理");
  });
}

// The post is held by the reply handler, so the screens and observers told afterwards get the post
// that was deleted, even if postItem_ has changed meanwhile.
void QVFeedDetailViewController::deletePost() {
  auto post = postItem_;
  if (!post) return;
  auto model = std::make_shared<WSQVPostDeleteRequestModel>();
  model->setPostId(post->qvId());
  sendMenuRequest(model, [post](QVFeedDetailViewController& self, bool succeeded, const fnd::ErrorRef&) {
    if (!succeeded) return;
    auto nav = self.navigationController();
    // The size test protects the unsigned subtraction below: with three controllers the index is
    // 1, the one beneath the top, while a single controller would wrap around to a huge index.
    if (nav && nav->viewControllers().size() >= 2) {
      const auto& stack = nav->viewControllers();
      auto below = feedDetailShownScreen(stack[stack.size() - 2]);
      // The screen beneath is told before going back, while the stack still has this screen on it.
      // Screens that do not implement QVFeedDeleting are skipped.
      if (auto deleting = std::dynamic_pointer_cast<QVFeedDeleting>(below)) deleting->postItemDidDelete(post);
    }
    self.backButtonPressed(nullptr);
    fnd::NotificationCenter::defaultCenter().post(kPostDeleteNotification, post);
  });
  QVTFeedPlayer::getInstance()->objectDidDelete(playingObject());
}

void QVFeedDetailViewController::blockPost() {
  auto post = postItem_;
  if (!post) return;
  auto model = std::make_shared<WSQVPostBlockRequestModel>();
  model->setPostId(post->qvId());
  model->setTag(referTag_);
  sendMenuRequest(model, [post](QVFeedDetailViewController& self, bool succeeded, const fnd::ErrorRef&) {
    if (!succeeded) return;
    // The screen closes only when a delegate is there to handle the blocked post; without one it
    // stays open after a successful block.
    if (auto d = self.delegate()) {
      d->qvFeedDetailViewControllerDelegateDidBlockWithPostItem(post);
      self.backButtonPressed(nullptr);
    }
  });
}

// Editors of the tag are first asked for a text in an alert; for others the recommendation goes
// out at once without a summary.
void QVFeedDetailViewController::recommendButtonPressed(const fnd::Value& tag) {
  if (!tag.isString()) return;
  // Kept in a member because the alert later returns only its text, and sendHot then needs the tag
  // chosen here.
  selectedTag_ = tag.string();
  if (!WSQVAccountItem::getInstance()->canEditWithTag(tag.string())) {
    sendHot(std::nullopt);
    return;
  }
  // An alert still open is taken down first, so there is never more than one. This also clears the
  // keyboard flag, which is why the flag is set only after the new alert is up.
  removeRecommendAlertView();
  recommendAlertView_ =
      postmenu::showRecommendAlert(std::static_pointer_cast<QVRecommendAlertViewDelegate>(selfRef()), *this);
  setIgnoreKeyboardReaction(true);
}

// Harmless to call with no alert open: it returns before touching the keyboard flag. Otherwise it
// undoes both the alert and the flag set by recommendButtonPressed.
void QVFeedDetailViewController::removeRecommendAlertView() {
  if (!recommendAlertView_) return;
  recommendAlertView_->removeFromSuperview();
  recommendAlertView_.reset();
  setIgnoreKeyboardReaction(false);
}

void QVFeedDetailViewController::qvRecommendAlertViewCancelButtonPressed() { removeRecommendAlertView(); }

void QVFeedDetailViewController::qvRecommendAlertViewCommendButtonPressedWithTextViewText(const std::string& text) {
  // Sent before the alert is released, so the text reference is still good even if it points into
  // the alert.
  sendHot(text);
  removeRecommendAlertView();
}

void QVFeedDetailViewController::sendHot(const std::optional<std::string>& summary) {
  if (!postItem_) return;
  auto model = std::make_shared<WSQVPostHotRequestModel>();
  model->setPostId(postItem_->qvId());
  model->setTag(selectedTag_);
  // An absent summary and an empty one differ: nullopt leaves the field unset, while an empty text
  // from the alert is still set on the model.
  if (summary) model->setSummary(summary);
  sendMenuRequest(model, [](QVFeedDetailViewController& self, bool succeeded, const fnd::ErrorRef& error) {
    if (succeeded) {
      self.unRecommend_ = false;
      ui::ProgressHUD::showSuccess("推荐成功", kMenuHUDSeconds);
      fnd::NotificationCenter::defaultCenter().post(kRecommendSucceededNotification);
      return;
    }
    if (!error || error->code() != kRecommendDeletedStatus) return;
    const fnd::Value* text = error->userInfo().find(NSErrorVeynWebService::kErrorDescriptionKey);
    // The alert needs a non-empty text and a view that is in a window; a screen covered or already
    // left shows nothing.
    if (!text || !text->isString() || text->string().empty() || !self.isViewLoaded() || !self.view()->window()) return;
    self.ruxiDeletedAlertMessage_ = text->string();
    self.showRuxiDeletedAlert();
  });
}

// Withdraws the recommendation for referTag_, the channel the screen was opened with, whereas
// sendHot uses the tag picked in the sheet.
void QVFeedDetailViewController::unHotPost() {
  if (!postItem_) return;
  auto model = std::make_shared<WSQVPostUnHotRequestModel>();
  model->setPostId(postItem_->qvId());
  model->setTag(referTag_);
  sendMenuRequest(model, [](QVFeedDetailViewController& self, bool succeeded, const fnd::ErrorRef&) {
    if (!succeeded) return;
    ui::ProgressHUD::showSuccess("已取消推荐", kMenuHUDSeconds);
    self.unRecommend_ = true;
    if (auto d = self.delegate()) d->qvFeedDetailViewControllerDelegateEditorOperation();
  });
}

void QVFeedDetailViewController::pinPost() {
  auto post = postItem_;
  if (!post) return;
  // Clears the flag on the loaded posts first and sets it on this one only after success, so the
  // playlist never shows two pinned posts. Entries may be null.
  if (playlistPostItems_)
    for (const auto& other : *playlistPostItems_)
      if (other) other->setTagToped(false);
  post->setTagToped(false);
  auto model = std::make_shared<WSQVTagUserPostTopRequestModel>();
  model->setTag(referTag_);
  model->setPostId(post->qvId());
  sendMenuRequest(model, [post](QVFeedDetailViewController&, bool succeeded, const fnd::ErrorRef&) {
    if (!succeeded) return;
    post->setTagToped(true);
    ui::ProgressHUD::showSuccess("已置顶", kMenuHUDSeconds);
  });
  // Called as soon as the request is sent, unlike in unHotPost, where the delegate hears only of a
  // success.
  if (auto d = delegate()) d->qvFeedDetailViewControllerDelegateEditorOperation();
}

void QVFeedDetailViewController::unpinPost() {
  auto post = postItem_;
  if (!post) return;
  post->setTagToped(false);
  // Removes every occurrence of the tag: with "a" as the tag, a, b, a becomes b. Pins in other
  // channels stay listed, and without a tag the list is untouched.
  if (referTag_) std::erase(post->tagTopedArray(), *referTag_);
  auto model = std::make_shared<WSQVTagUserPostUnTopRequestModel>();
  model->setTag(referTag_);
  model->setPostId(post->qvId());
  sendMenuRequest(model, [](QVFeedDetailViewController&, bool succeeded, const fnd::ErrorRef&) {
    if (succeeded) ui::ProgressHUD::showSuccess("已取消置顶", kMenuHUDSeconds);
  });
  if (auto d = delegate()) d->qvFeedDetailViewControllerDelegateEditorOperation();
}
