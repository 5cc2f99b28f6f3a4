// The post screen itself: the header over the playlist's pictures, the
// screen's life, loading the post, the list below (the player, the comments and
// the operations are in +Player, +Comments and +Operations).
#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController+Private.h"

#include <algorithm>
#include <mutex>

#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/PostDetail/QVCommentCell.h"
#include "Class/Controllers/PostDetail/QVCommentCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCell.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailNavToolBar.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/PostDetail/QVXiamiViewController.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedDeleting.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Class/RUXI-network/WebServicesCore/WSErrorMessageCenter.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/GrowingTextView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/IndexPathObject.h"
#include "Class/Controllers/PostDetail/QVPostFavorsViewController.h"
#include "Class/Controllers/PostDetail/QVPostReportSheet.h"
#include "Class/Controllers/Share/QVAtPersonsRootViewController.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Share/QVShareOperation.h"
#include "Class/Controllers/Share/QVTickedPersonsItem.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Screen.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVFeedActionRequest.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarController.h"

namespace {

// Runs the post screen: a picture header that scrolls with the list, two bars that stay on the
// screen above it, and a list made of the post row followed by the comments. viewDidLoad() builds
// the header and the first two rows, viewDidAppear() loads the post on first display, and the web
// service callbacks match each answer to its request model and refresh the row, the pager and the
// buttons. postItem_ is the state they share; a swipe in the pager or a return from the full
// player replaces it through changeToNextPost(). Delayed calls are queued under the screen and
// cancelled when it disappears, when the application resigns active or when it is destroyed.
constexpr const char* kFeedDetailPlayerLikeNotification = "FeedDeatilPlayerLikeButtonPressed";
// Notifications are matched by their text, so this name and the one above have to stay exactly as
// the posting side spells them.
constexpr const char* kFeedDetailNeedRefreshNotification = "kQVFeedDetailNeedRefresh";
// Names the delayed start of playback that postInfoDidLoad() queues.
constexpr const char* kFeedDetailPlayAfterInfoKey = "playAfterPostInfo";

// The post row's answers.
void registerFeedDetailSelectors() {
  // The routes belong to the class, not to one screen, so they are entered once per process
  // although the constructor calls this for every new screen.
  static std::once_flag once;
  std::call_once(once, [] {
    using S = QVFeedDetailViewController;
    NSObjectTools::registerRoute<S>(QVFeedDetailCell::kLikeButtonPressed,
                                    &S::qvPostFeedDetailCellLikeButtonPressedWithInfo);
    NSObjectTools::registerRoute<S>(QVFeedDetailCell::kAvatarPressed, &S::qvPostFeedDetailCellAvatarPressedWithInfo);
    NSObjectTools::registerRoute<S>(QVFeedDetailCell::kLinkPressed, &S::qvPostFeedDetailCellLinkDidPressedWithInfo);
    NSObjectTools::registerRoute<S>(QVFeedDetailCell::kFollowButtonPressed,
                                    &S::qvPostFeedDetailCellFollowButtonPressedWithInfo);
    NSObjectTools::registerRoute<S>(QVFeedDetailCell::kLikerPressed, &S::qvPostFeedDetailCellLikersPressed);
    NSObjectTools::registerRoute<S>(QVFeedDetailCell::kTagButtonPressed,
                                    &S::qvPostFeedDetailCellTagButtonPressedWithInfo);
    // The "more" button and a press on a liker share one handler.
    NSObjectTools::registerRoute<S>(QVFeedDetailCell::kLikersMorePressed, &S::qvPostFeedDetailCellLikersPressed);
    NSObjectTools::registerRoute<S>(QVCommentCell::kAudioPlayButtonPressed, &S::commentCellAudioPlayButtonPressed);
    NSObjectTools::registerRoute<S>(QVCommentCell::kReplyButtonPressed, &S::commentCellReplyButtonPressed);
    NSObjectTools::registerRoute<S>(QVCommentCell::kComplaintButtonPressed, &S::commentCellComplaintButtonPressed);
    NSObjectTools::registerRoute<S>(QVCommentCell::kDeleteButtonPressed, &S::commentCellDeleteButtonPressed);
    NSObjectTools::registerRoute<S>(QVCommentCell::kAvatarPressed, &S::commentCellAvatarPressed);
    NSObjectTools::registerRoute<S>(QVCommentCell::kResendButtonPressed, &S::commentCellResendButtonPressed);
    // These four are routed by literal selector names rather than by a cell's constants, so a
    // sender must use the same text, colon included.
    NSObjectTools::registerRoute<S>("reportCommentWithInfo:", &S::reportCommentWithInfo);
    NSObjectTools::registerRoute<S>("deleteCommentWithInfo:", &S::deleteCommentWithInfo);
    NSObjectTools::registerRoute<S>("reportPostCont:", &S::reportPostCont);
    NSObjectTools::registerRoute<S>("recommendButtonPressed:", &S::recommendButtonPressed);
  });
}

}  // namespace

using namespace feed_detail;

// The routes are registered before the screen can show a cell that sends them. The navigation bar
// is hidden because buildHeader() supplies the screen's own bar.
QVFeedDetailViewController::QVFeedDetailViewController() {
  registerFeedDetailSelectors();
  setNowPlayingSupporting(true);
  setNavigationBarHidden(true);
  setHideTopShadow(true);
  setAutomaticallyAdjustTopShadow(false);
  setIgnoreChangeStateBar(true);
  setSupportMusicWave(true);
  setObservePlayerNotifications(true);
  setSupportGestruePop(false);
}

QVFeedDetailViewController::~QVFeedDetailViewController() {
  // Delayed calls are queued under this pointer, so they are taken back before the object goes.
  fnd::RunLoop::main().cancelPerforms(this);
  // The pager may be held elsewhere for longer than the screen, so it must not keep calling it as
  // its delegate.
  if (postScrollView_) postScrollView_->setLbDelegate(nullptr);
  // The casts bring the three model types to one common type so that a single list can hold them.
  // A model that was not created stays null and is skipped.
  for (const auto& model : {std::static_pointer_cast<WSQVBaseRequestModel>(postInfoRequestModel_),
                            std::static_pointer_cast<WSQVBaseRequestModel>(tagSubscribeRequestModel_),
                            std::static_pointer_cast<WSQVBaseRequestModel>(commentsRequestModel_)})
    if (model) model->clearDelegateAndCancel();
  // Voices kept to be sent again go with the screen, as typed words do.
  for (const auto& failed : failedVoiceComments_) fnd::FileManager::removeItem(failed.audioPath);
}

// Needs a shared_ptr that already owns the screen; shared_from_this() throws without one, so this
// cannot be called from the constructor or the destructor.
std::shared_ptr<QVFeedDetailViewController> QVFeedDetailViewController::selfRef() {
  return std::static_pointer_cast<QVFeedDetailViewController>(shared_from_this());
}

// Builds the post row on first use. changeToNextPost() resets the field, so the next call makes a
// fresh row for the new post.
const std::shared_ptr<QVFeedDetailCellItem>& QVFeedDetailViewController::feedDetailCellItem() {
  if (!feedDetailCellItem_) {
    feedDetailCellItem_ = std::make_shared<QVFeedDetailCellItem>();
    const bool channelPlay = playerFromType_ == 4 || playerFromType_ == 5;
    // The screen's own tag is used for the post it was opened with and for channel play; other
    // posts bring their own. Opened on A with tag "jazz", a swipe to B tagged "rock" gives the row
    // "rock", but with playerFromType_ 4 it stays "jazz". The posts are compared by pointer, not
    // by id.
    feedDetailCellItem_->setReferTag(
        postItem_ == firstPostItem_ || channelPlay ? referTag_ : (postItem_ ? postItem_->referTag() : std::nullopt));
    feedDetailCellItem_->setShowTagInfo(showTagInfo_);
    if (postItem_) feedDetailCellItem_->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(postItem_)));
  }
  return feedDetailCellItem_;
}

const std::shared_ptr<WSQVPostInfoRequestModel>& QVFeedDetailViewController::postInfoRequestModel() {
  if (!postInfoRequestModel_) {
    postInfoRequestModel_ = std::make_shared<WSQVPostInfoRequestModel>();
    postInfoRequestModel_->setDelegate(std::static_pointer_cast<WebServiceCallerDeletage>(selfRef()));
  }
  // Set on each call and not just at creation, so a reused model asks for the post that is shown
  // now.
  if (postItem_) postInfoRequestModel_->setPostId(postItem_->qvId());
  return postInfoRequestModel_;
}

// ---- The header ------------------------------------------------------------------------------------

void QVFeedDetailViewController::buildHeader() {
  const double w = view()->bounds().width();
  // The bar takes the left half and the operation view the right half, so at first neither covers
  // the other's buttons.
  navToolBar_ = std::make_shared<QVFeedDetailNavToolBar>(ui::Rect{0, 0, w / 2, kBarHeight});
  navToolBar_->addTarget(fnd::guard(
      this, [](QVFeedDetailViewController& self, const fnd::ObjectRef& sender) { self.backButtonPressed(sender); }));

  operationView_ = std::make_shared<QVFeedDetailOperationView>(ui::Rect{w / 2, kOperationTop, w / 2, 20});
  operationView_->setDelegate(std::static_pointer_cast<QVFeedDetailOperationViewDelegate>(selfRef()));

  backGroundImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, w});
  // Stands in until postScrollViewImageDidLoadWithCaller() puts the treated picture of the shown
  // post here.
  backGroundImageView_->setImage(ui::Image::imageNamed("feeddetail_effct_bg"));
  // The pager and the buttons are subviews of this image view, and a view that refuses touches
  // keeps them from its subviews too.
  backGroundImageView_->setUserInteractionEnabled(true);

  postScrollView_ = std::make_shared<QVPostScrollView>(backGroundImageView_->bounds());
  postScrollView_->setType(1);
  postScrollView_->setLbDelegate(std::static_pointer_cast<QVPostScrollViewDelegate>(selfRef()));
  // Clear, so that the background picture can be seen behind the pager's own pictures.
  postScrollView_->setBackgroundColor(ui::Color::clearColor());
  postScrollView_->setPostItem(postItem_, playlistPostItems_, true);

  xiamiButton_ = std::make_shared<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
  xiamiButton_->setImage(ui::Image::imageNamed("feeddetail_xiami_button"), ui::ControlState::Normal);
  xiamiButton_->setImage(ui::Image::imageNamed("feeddetail_xiami_button"), ui::ControlState::Highlighted);
  xiamiButton_->sizeToFit();
  UIViewTools::setLeft(*xiamiButton_, 15);
  // Widens the touch area by 10 points on each side without changing what is drawn.
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*xiamiButton_, {-10, -10, -10, -10});
  // Hidden until updateXiamiButton() has looked at the post and the settings.
  xiamiButton_->setHidden(true);
  xiamiButton_->addTarget(nullptr, "xiamiButtonPressed:",
                          fnd::guard(this, [](QVFeedDetailViewController& self,
                                              const fnd::ObjectRef& sender) { self.xiamiButtonPressed(sender); }),
                          ui::ControlEvent::TouchUpInside);
  // The button ends 10 points above the picture's lower edge and the operation view lines up with
  // it. On a width of 320 both end at 310, and the operation view, 20 high, starts at 290.
  UIViewTools::setBottom(*xiamiButton_, UIViewTools::height(*backGroundImageView_) - 10);
  UIViewTools::setBottom(*operationView_, UIViewTools::bottom(*xiamiButton_));
  // The resting position, from which scrollViewDidScroll() works out where the view belongs. It
  // has to be read after the alignment above.
  oprationTop_ = UIViewTools::top(*operationView_);

  likeButton_ = std::make_shared<ui::Button>(ui::Rect{0, 25, 40, 36}, ui::ButtonType::Custom);
  likeButton_->titleLabel()->setFont(UIFontRUXI::ruxiFontMiddle());
  likeButton_->setTitleColor(UIColorRUXI::ruxiRedColor(), ui::ControlState::Normal);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*likeButton_, {-10, -10, -10, -10});
  // On a width of 320 the right edge falls on 305, so the 40 point wide button starts at 265.
  UIViewTools::setRight(*likeButton_, w - 15);
  likeButton_->addTarget(nullptr, "likeButtonPressed:",
                         fnd::guard(this, [](QVFeedDetailViewController& self,
                                             const fnd::ObjectRef& sender) { self.likeButtonPressed(sender); }),
                         ui::ControlEvent::TouchUpInside);
  setLikeButtonTitleWithLikesCount(postItem_ ? postItem_->likesCount() : 0);

  // The pager goes in first so that the buttons lie above it and get their touches.
  backGroundImageView_->addSubview(postScrollView_);
  backGroundImageView_->addSubview(xiamiButton_);
  // First use of the play button in the normal order; backGroundImageView_ already exists, so the
  // button is centred on it.
  backGroundImageView_->addSubview(playButton());
  backGroundImageView_->addSubview(likeButton_);
  // These two are added to the screen's view and not to the table header, so they stay while the
  // picture scrolls away. The operation view comes second and lies above the bar when the bar
  // grows to full width.
  view()->addSubview(navToolBar_);
  view()->addSubview(operationView_);
  // The views just added would otherwise lie above the comment bar.
  view()->bringSubviewToFront(toolbar());
  tableView()->setTableHeaderView(backGroundImageView_);
}

void QVFeedDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  QVComposeViewController::scrollViewDidScroll(scrollView);
  // Scrolling can be reported before buildHeader() has made the operation view, and by scroll
  // views other than the table; neither may move the header.
  if (!operationView_ || &scrollView != tableView().get()) return;
  const double y = scrollView.contentOffset().y;
  // The view travels up with the picture until it reaches its pinned place. With a resting top of
  // 290, an offset of 100 puts it at 190; once 290 minus the offset falls below
  // kOperationPinnedTop, it stays there.
  UIViewTools::setTop(*operationView_, std::max(oprationTop_ - y, kOperationPinnedTop));
  // The limit is where the bar's lower edge meets the end of the picture. Below it the icons are
  // white, from it on dark.
  const bool overPicture = y < kHeaderHeight - kBarHeight;
  operationView_->changeIconWithWhite(overPicture);
  navToolBar_->backButton()->setImage(ui::Image::imageNamed(overPicture ? "navi_arrow_white_left" : "navi_arrow_left"),
                                      ui::ControlState::Normal);
  // The fade covers the last 44 points before that limit, so the bar is fully opaque just when the
  // icons change colour.
  const double fadeFrom = kHeaderHeight - kBarHeight - 44;
  auto& app = ui::Application::shared();
  if (y > fadeFrom) {
    app.setStatusBarStyle(ui::StatusBarStyle::Default);
    // 22 points into the fade the alpha is 22 / 44 = 0.5; from 44 points on min() holds it at 1.
    navToolBar_->updateUIWithAlpha(std::min(1.0, (y - fadeFrom) / 44));
    // Once it can be seen, the bar has to span the screen. Over the picture it goes back to half
    // the width.
    UIViewTools::setWidth(*navToolBar_, view()->bounds().width());
  } else {
    navToolBar_->updateUIWithAlpha(0);
    app.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    UIViewTools::setWidth(*navToolBar_, view()->bounds().width() / 2);
  }
}

void QVFeedDetailViewController::postScrollViewDidMoveToIndexWithCaller(QVPostScrollView&, long,
                                                                        const std::shared_ptr<QVPostItem>& post) {
  if (post) changeToNextPost(post);
}

// Uses a loaded picture as the blurred-in backdrop, provided it belongs to the shown post.
void QVFeedDetailViewController::postScrollViewImageDidLoadWithCaller(QVPostScrollView& pager, QVTImageView& imageView,
                                                                      const std::shared_ptr<QVPostItem>&) {
  if (!postItem_ || !imageView.imageUrl() || !imageView.image()) return;
  const auto& url = *imageView.imageUrl();
  std::optional<std::string> sized;
  if (postItem_->imageItem())
    sized = postItem_->imageItem()->imageUrlWithSide(static_cast<uint64_t>(pager.bounds().width()));
  // The pager may report a picture of another post. The URL has to equal either the one sized to
  // the pager's width or the large one; a post without an image item leaves sized empty, which
  // equals no URL.
  if (url != sized && url != postItem_->imageUrlL()) return;
  backGroundImageView_->setImage(UIImageDrawing::applyRuxiEffect(imageView.image()));
}

void QVFeedDetailViewController::postScrollViewDidTapWithCaller(QVPostScrollView&, QVTImageView&) {
  if (!postItem_) return;
  // The full player gets the tag the screen was opened with, or null without one; a missing
  // playlist is passed as an empty list.
  auto tag = referTag_ ? QVTagItemFactory::getInstance()->tagItemWithTag(referTag_) : nullptr;
  QVPresetHandler::getInstance()->presetDetailPlayerFromViewController(
      navigationController(), selfRef(), static_cast<long>(fromType_), static_cast<long>(playerFromType_), postItem_,
      playlistPostItems_ ? *playlistPostItems_ : PostList{}, tag, true);
}

void QVFeedDetailViewController::qvFeedDetailOperationViewAlbumButtonPressed() {
  // The keyboard and the hint are put away before the album panel is revealed.
  toolbar()->textView()->resignFirstResponder();
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
  QVPostAlbumRightViewController::revealForPost(selfRef(), postItem_);
}

// Takes over the post the full player was showing when it returns here.
void QVFeedDetailViewController::qvFeedDetaillPlayerViewControllerSwapToPost(const std::shared_ptr<QVPostItem>& post) {
  if (!post || !postItem_) return;
  // The like may have been changed in the full player. If the post differs, changeToNextPost()
  // sets the state again for the new one.
  updateLikeStateWithLiked(postItem_->favored());
  // The pointers are compared as well because sameId() is false for posts without an id, even for
  // the very same object.
  if (post == postItem_ || sameId(post, postItem_))
    postScrollView_->adjustScrollPageIndexWithPostItem(postItem_);
  else
    changeToNextPost(post);
}

// The flag outlives this call: on the next viewWillAppear() it scrolls to the comments again
// without animation, opens the keyboard and holds back the playlist hint.
void QVFeedDetailViewController::qvFeedDetaillPlayerViewControllerNeedScrollToCommens(
    const std::shared_ptr<QVPostItem>& post) {
  scrollToComments_ = true;
  qvFeedDetaillPlayerViewControllerSwapToPost(post);
  // Row 0 is the post, so row 1 is where the comments or their loading row begin. Scrolling there
  // needs at least two rows.
  if (rows().cellItemsCount() > 1)
    tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(1, 0), ui::TableViewScrollPosition::Middle, true);
}

// ---- The screen ------------------------------------------------------------------------------------

void QVFeedDetailViewController::viewDidLoad() {
  // The comment bar covers the list's last 50 points.
  setDefaultTableContentInset({0, 0, 50, 0});
  setNowPlayingSupporting(true);
  // buildHeader() works with the base class's table and comment bar, so the base set-up comes
  // first.
  QVComposeViewController::viewDidLoad();
  // A screen opened with a single post gets a list of one, so the pager and the player can work
  // from a list here too.
  if ((!playlistPostItems_ || playlistPostItems_->empty()) && postItem_)
    playlistPostItems_ = std::make_shared<const PostList>(PostList{postItem_});
  // Remembered before the first row is built, because feedDetailCellItem() compares against it to
  // pick the tag.
  firstPostItem_ = postItem_;
  buildHeader();
  auto table = fwListTableView();
  table->setDragDownRefresh(false);
  table->setBounces(false);
  commentLoadingCellItem_ = std::make_shared<FWTableLoadingCellItem>(50, tableView()->bounds().width());
  auto rows = this->rows();
  rows.clear();
  // Order matters: the post is row 0 and the comments start at row 1, and the scrolling code
  // counts on it. Displaying the loading row is what starts the first page of comments.
  rows.addCellItem(feedDetailCellItem());
  rows.addCellItem(commentLoadingCellItem_);
  tableView()->reloadData();
}

void QVFeedDetailViewController::addGlobalNotification() {
  // The tokens below are added to the base class's own set, so the base call is kept.
  QVComposeViewController::addGlobalNotification();
  auto& nc = fnd::NotificationCenter::defaultCenter();
  using Self = QVFeedDetailViewController;
  globalTokens_.push_back(nc.observe(kQVTFeedPlayerObjectPlaylistNext, this, &Self::playlistNext));
  globalTokens_.push_back(
      nc.observe(fnd::kApplicationWillResignActiveNotification, this,
                 [](Self& self, const fnd::Notification&) { fnd::RunLoop::main().cancelPerforms(&self); }));
  globalTokens_.push_back(nc.observe(kFeedDetailPlayerLikeNotification, this, &Self::playerLikeButtonPressed));
  globalTokens_.push_back(nc.observe(kFeedDetailNeedRefreshNotification, this, &Self::needRefresh));
  globalTokens_.push_back(nc.observe(kQVRUXIDidLoginNotification, this, &Self::loginDidFinish));
}

// Sets the music wave 5 points above the comment bar. The wave hangs in another view, so the bar's
// frame is first converted to that view's coordinates; a bar starting at 518 there puts the wave's
// lower edge at 513. Without a wave or a parent view nothing happens. It runs both before and
// after the appearance transition.
void QVFeedDetailViewController::placeMusicWave() {
  auto nav = navigationController();
  auto wave = nav ? UINavigationControllerMusicWave::musicWaveView(*nav) : nullptr;
  auto holder = wave ? wave->superview() : nullptr;
  if (!holder) return;
  const ui::Rect bar = toolbar()->convertRectToView(toolbar()->bounds(), holder.get());
  UIViewTools::setBottom(*wave, bar.y() - 5);
}

void QVFeedDetailViewController::viewWillAppear(bool animated) {
  QVComposeViewController::viewWillAppear(animated);
  ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
  placeMusicWave();
  // For channel play a beat is sent, put off with a delay of 0 so that it does not run inside this
  // method. No delegate is set, so the screen does not wait for an answer.
  if (playerFromType_ == 4 || playerFromType_ == 5) {
    fnd::RunLoop::main().performAfterDelay(this, 0, fnd::guard(this, [](QVFeedDetailViewController& self) {
                                             auto beat = std::make_shared<WSQVChannelBeatRequestModel>();
                                             beat->setChannelname(self.referTag());
                                             beat->loadWithIsLoadingMore(false);
                                           }));
  }
  // Hands the pager the current post again, since needRefresh() can replace postItem_ without
  // touching the pager.
  postScrollView_->setPostItem(postItem_, playlistPostItems_, false);
  auto player = QVTFeedPlayer::getInstance();
  // A paused post is active too and keeps its pictures as they are.
  if (!feedDetailIsActiveState(player->playerPlayStateWithObject(*playingObject()))) postScrollView_->stopAnimation();
  // The once-only hint that a swipe reaches the next post of the playlist.
  if (playlistPostItems_ && playlistPostItems_->size() >= 2 && !scrollToComments_)
    QVIntroManager::getInstance()->showPlaylistNextIntroInViewFeedDetail(*view(), true);
  if (scrollToComments_) {
    // Cleared at once so that the request to show the comments works for a single appearance.
    scrollToComments_ = false;
    if (rows().cellItemsCount() > 1)
      tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(1, 0), ui::TableViewScrollPosition::Middle, false);
    toolbar()->textView()->becomeFirstResponder();
  }
  updateAtPersonsView();
  // Channel information: only under a channel screen or the featured page.
  bool show = false;
  auto nav = navigationController();
  // Looks at the screen directly below this one. With a stack of two that is index 0; a
  // QVTimelineScrollViewController there turns the information on. forceHideTagInfo_ overrules the
  // check.
  if (!forceHideTagInfo_ && nav && nav->viewControllers().size() >= 2) {
    const auto& stack = nav->viewControllers();
    auto below = stack[stack.size() - 2];
    const std::string name = below ? below->className() : "";
    show = name == "QVNewTagFeatureViewController" || name == "QVTimelineScrollViewController";
  }
  // Kept as well as passed to the row, because a row built later by changeToNextPost() reads it
  // from here.
  showTagInfo_ = show;
  feedDetailCellItem()->setShowTagInfo(show);
  // The override holds for one appearance.
  forceHideTagInfo_ = false;
  requestSubscribeCount();
  player->setCurrentShowingFeed(playingObject());
}

void QVFeedDetailViewController::viewDidAppear(bool animated) {
  // Read before the base call further down, so the branch depends on the value from before this
  // appearance is handled there.
  const bool first = isFirstDisplay();
  if (first) {
    loadPostInfo();
    updateLikeStateWithLiked(postItem_ && postItem_->favored());
    updateXiamiButton();
    // With fromType_ 7 playback is left to postInfoDidLoad(), which starts it after the post's
    // data has arrived.
    if (fromType_ != 7) {
      auto player = QVTFeedPlayer::getInstance();
      player->uiSettingsWithObject(playingObject());
      player->setShouldUpdateSliderInfo(true);
      // Starts by itself when the player does not hold this post and no other post is buffering or
      // playing.
      if (!playerHoldsPost() && checkForPlay()) play();
    }
  }
  // Waits half a second before reading the state, which gives a start made just above time to take
  // effect.
  fnd::RunLoop::main().performAfterDelay(
      this, 0.5, fnd::guard(this, [](QVFeedDetailViewController& self) { self.updateAnimationState(); }));
  QVComposeViewController::viewDidAppear(animated);
  placeMusicWave();
  if (auto nav = navigationController()) {
    auto bar = nav->navigationBar();
    bar->setBackgroundColor(UIColorRUXI::ruxiNavigationBackgroundColor());
    bar->setTintColor(UIColorRUXI::ruxiRedColor());
  }
}

void QVFeedDetailViewController::viewWillDisappear(bool animated) {
  QVComposeViewController::viewWillDisappear(animated);
  auto player = QVTFeedPlayer::getInstance();
  // play() may have given the player the shown post alone. While the player still holds that post,
  // it gets the whole list here, so it has the other posts after the screen is left.
  if (playerHoldsPost() && playlistPostItems_)
    player->playlist()->appendPlayingObjectsAlbumItem(*playlistPostItems_, nullptr);
  // Takes back the delayed beat, the delayed start of playback and the animation updates, which
  // should not run for a screen that is going away.
  fnd::RunLoop::main().cancelPerforms(this);
  // The counterpart of the call in viewWillAppear(): the player no longer treats this screen's
  // post as the one on show.
  player->setCurrentShowingFeed(nullptr);
}

void QVFeedDetailViewController::cancelAppRequests() {
  // Page loads are revived when the screen returns; single actions run on.
  for (const auto& model : {std::static_pointer_cast<WSQVBaseRequestModel>(postInfoRequestModel_),
                            std::static_pointer_cast<WSQVBaseRequestModel>(commentsRequestModel_)}) {
    if (!model) continue;
    // Has to come before the cancel, which ends the request that inProgress() reports on.
    if (model->inProgress()) saveRequestModel(model);
    model->clearDelegateAndCancel();
  }
  QVComposeViewController::cancelAppRequests();
}

void QVFeedDetailViewController::backButtonPressed(const fnd::ObjectRef& sender) {
  QVComposeViewController::backButtonPressed(sender);
}

void QVFeedDetailViewController::applicationDidBecomeActive(const fnd::Notification& n) {
  QVComposeViewController::applicationDidBecomeActive(n);
  // The pager used below is made while the view loads.
  if (!isViewLoaded()) return;
  postScrollView_->adjustScrollPageIndexWithPostItem(postItem_);
  updateAnimationState();
  auto beat = std::make_shared<WSQVChannelBeatRequestModel>();
  beat->setChannelname(referTag_);
  beat->loadWithIsLoadingMore(false);
}

void QVFeedDetailViewController::feedsPlayerDidPlay(const fnd::Notification& n) {
  QVComposeViewController::feedsPlayerDidPlay(n);
  if (isViewLoaded()) updateAnimationState();
}

void QVFeedDetailViewController::feedsPlayerDidStop(const fnd::Notification& n) {
  QVComposeViewController::feedsPlayerDidStop(n);
  // A stop while the screen is out of the window is made up in viewWillAppear(), which stops the
  // pictures of an inactive post.
  if (isViewLoaded() && view()->window()) updateAnimationState();
}

void QVFeedDetailViewController::feedsPlayerDidPause(const fnd::Notification& n) {
  QVComposeViewController::feedsPlayerDidPause(n);
  if (isViewLoaded()) updateAnimationState();
}

void QVFeedDetailViewController::feedsPlayerDidResume(const fnd::Notification& n) {
  QVComposeViewController::feedsPlayerDidResume(n);
  // The flag also resumes the picture animation that a pause had halted.
  if (isViewLoaded()) updateAnimationState(true);
}

// ---- Loading the post ----------------------------------------------------------------------------

void QVFeedDetailViewController::loadPostInfo() {
  if (!postItem_) return;
  loadRequestModel(postInfoRequestModel(), false);
}

// Asks how many people subscribe to the post's own tag. A post without a tag, or with an empty
// one, sends nothing.
void QVFeedDetailViewController::requestSubscribeCount() {
  if (!postItem_ || !postItem_->myReferTag() || postItem_->myReferTag()->empty()) return;
  if (!tagSubscribeRequestModel_) {
    tagSubscribeRequestModel_ = std::make_shared<WSQVTagSubscribeCountRequestModel>();
    tagSubscribeRequestModel_->setDelegate(std::static_pointer_cast<WebServiceCallerDeletage>(selfRef()));
  }
  tagSubscribeRequestModel_->clearDelegateAndCancel();
  // The cancel above also clears the delegate, so it has to be set again or the answer would not
  // reach the screen.
  tagSubscribeRequestModel_->setDelegate(std::static_pointer_cast<WebServiceCallerDeletage>(selfRef()));
  tagSubscribeRequestModel_->setTag(postItem_->myReferTag());
  tagSubscribeRequestModel_->loadWithIsLoadingMore(false);
}

void QVFeedDetailViewController::xiamiButtonPressed(const fnd::ObjectRef&) {
  if (auto nav = navigationController()) nav->pushViewController(std::make_shared<QVXiamiViewController>(), true);
}

// The button needs both a song id on the post and the setting in the shared constants; without
// either, or without constants, it is hidden.
void QVFeedDetailViewController::updateXiamiButton() {
  const bool song = postItem_ && postItem_->xiamiSongId() && !postItem_->xiamiSongId()->empty();
  auto constants = WSQVUserSettings::sharedConstantItem();
  xiamiButton_->setHidden(!(song && constants && constants->xm()));
}

// Gives the row the post again and marks its caption as not calculated, so the next display of the
// row starts a new caption pass. The caller reloads the table.
void QVFeedDetailViewController::reloadPostRow() {
  if (!postItem_) return;
  auto item = feedDetailCellItem();
  item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(postItem_)));
  item->setHasCalculate(false);
}

void QVFeedDetailViewController::postInfoDidLoad(const std::shared_ptr<WSQVPostInfoRequestModel>& model) {
  // The fresh values are copied into the existing object instead of replacing it, so the playlist
  // and the others that share the pointer see them too. Nothing is copied when the model returns
  // that very object.
  if (model->postItem() && postItem_ && model->postItem() != postItem_)
    postItem_->copyValuesFromItem(*model->postItem());
  reloadPostRow();
  tableView()->reloadData();
  updateLikeStateWithLiked(postItem_ && postItem_->favored());
  delayLoadImagesForOnscreenRows();
  postScrollView_->adjustScrollPageIndexWithPostItem(postItem_);
  // The delayed start left out in viewDidAppear() for this type. The player is asked again when
  // the second is over, so a post it has taken up meanwhile is not pressed again.
  if (fromType_ == 7) {
    auto player = QVTFeedPlayer::getInstance();
    player->uiSettingsWithObject(playingObject());
    player->setShouldUpdateSliderInfo(true);
    fnd::RunLoop::main().performAfterDelay(this, 1.0,
                                           fnd::guard(this,
                                                      [](QVFeedDetailViewController& self) {
                                                        if (!self.playerHoldsPost()) self.play();
                                                      }),
                                           kFeedDetailPlayAfterInfoKey);
  }
  requestSubscribeCount();
}

// Clears a deleted post away in order: its offline file, its entry in the screen below, its audio
// in the player, and last this screen.
void QVFeedDetailViewController::showPostDeleted() {
  if (!postItem_) return;
  QVOfflineFileManager::getInstance()->deleteCachedForPostId(postItem_->qvId());
  auto nav = navigationController();
  if (nav && nav->viewControllers().size() >= 2) {
    const auto& stack = nav->viewControllers();
    // The entry below may be a tab bar or navigation controller, so the screen it is showing is
    // looked up. The stack is read before the pop, which changes it.
    auto below = feedDetailShownScreen(stack[stack.size() - 2]);
    if (auto deleting = std::dynamic_pointer_cast<QVFeedDeleting>(below)) deleting->postItemDidDelete(postItem_);
  }
  const auto& audio = postItem_->audioItem();
  QVTFeedPlayer::getInstance()->audioUrlDidDelete(audio ? audio->url() : std::nullopt);
  if (nav) nav->popViewController(true);
}

void QVFeedDetailViewController::showRuxiDeletedAlert() {
  // Shows nothing without a message or while the screen is out of the window. The flag is set
  // before the alert is made, so a second call ends here.
  if (ruxiDeletedAlertMessageShown_ || !isViewLoaded() || !view()->window() || !ruxiDeletedAlertMessage_) return;
  ruxiDeletedAlertMessageShown_ = true;
  auto alert = ui::AlertView::make("", *ruxiDeletedAlertMessage_, "确定");
  // The screen is closed after the user has answered the alert, not when it is shown.
  alert->setCallback(
      fnd::guard(this, [](QVFeedDetailViewController& self, ui::AlertView&, int) { self.showPostDeleted(); }));
  alert->show();
}

// ---- The table and the requests ---------------------------------------------------------------------

void QVFeedDetailViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(
    FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
    const std::shared_ptr<FWTableCellItem>& item) {
  QVComposeViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(table, cell, path, item);
  if (item && item == commentLoadingCellItem_) {
    // The first page: the stored one when there is one, else the network.
    auto model = commentsRequestModel();
    // A running load is not started twice. Without a network nothing is sent, and the next display
    // of the loading row tries again.
    if (!model->inProgress() && Ru_Reachability_rx::isReachable()) {
      // An earlier cancel may have cleared the delegate, so it is set before each load.
      model->setDelegate(std::static_pointer_cast<WebServiceCallerDeletage>(selfRef()));
      // The model can be in the pool already from an earlier display and is added just once.
      if (std::find(requestPool().begin(), requestPool().end(), model) == requestPool().end())
        requestPool().push_back(model);
      model->loadLocalData();
    }
    return;
  }
  // Goes on for the post row alone, and just when its caption is not yet calculated and no other
  // pass is running.
  if (item != feedDetailCellItem_ || !feedDetailCellItem_ || feedDetailCellItem_->hasCalculate() || heightPassRunning_)
    return;
  // The caption pass runs off the main thread on copied values; the row takes
  // the result whole on the main thread.
  heightPassRunning_ = true;
  // The values are taken here on the main thread, so the background block works on its own copy
  // and does not touch the row.
  auto input = feedDetailCellItem_->captionInput();
  // Held weakly so that a pass does not keep alive a row the screen has dropped.
  std::weak_ptr<QVFeedDetailCellItem> weakItem = feedDetailCellItem_;
  auto done =
      fnd::guard(this, [weakItem](QVFeedDetailViewController& self, const QVFeedDetailCellItem::CaptionResult& result) {
        // Cleared before the row is checked, so a result that is thrown away does not block later
        // passes.
        self.heightPassRunning_ = false;
        auto row = weakItem.lock();
        // The screen may have moved to another post meanwhile; a result for the old row must not
        // reach the new one.
        if (!row || row != self.feedDetailCellItem_) return;
        row->setCaptionResult(result);
        row->reloadRawObject();
        // This displays the row again, and a row that still reported no calculated caption would
        // start another pass.
        self.tableView()->reloadData();
      });
  fnd::globalQueue().async([input, done]() mutable {
    auto result = QVFeedDetailCellItem::captionResultWithInput(input);
    fnd::mainQueue().async([done, result]() mutable { done(result); });
  });
}

void QVFeedDetailViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVComposeViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVCommentCellItem>(item);
  // The table can have no cell for the path, for example when the row is off screen; the cast then
  // gives null and the tap just closes the keyboard.
  auto cell = row ? std::dynamic_pointer_cast<QVRXSwipeCell>(table.cellForRowAtIndexPath(path)) : nullptr;
  if (row && cell) {
    // A tap on a comment goes to the swipe handling and leaves the keyboard as it is.
    openSwipeCellSwipeCellItemIndexPath(cell, row, path);
    return;
  }
  toolbar()->textView()->resignFirstResponder();
}

void QVFeedDetailViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                               const fnd::Value& results) {
  QVComposeViewController::webServiceCallerDidGetResults(caller, results);
  if (caller == postInfoRequestModel_) {
    postInfoDidLoad(postInfoRequestModel_);
  } else if (caller && caller == commentsRequestModel_) {
    commentsDidLoad(commentsRequestModel_);
  } else if (caller && caller == tagSubscribeRequestModel_) {
    // The post may have changed while the count was on its way, as a switch does not cancel this
    // request. The count is taken just when its tag is still the shown post's tag.
    if (postItem_ && tagSubscribeRequestModel_->tag() == postItem_->myReferTag()) {
      postItem_->setMyReferTagSubscribeCount(tagSubscribeRequestModel_->subscribeCount());
      tableView()->reloadData();
    }
  }
}

void QVFeedDetailViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVComposeViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (caller && caller == postInfoRequestModel_) {
    // Other failures are left to the base class, which has been called above; what follows is for
    // a deleted post.
    if (!error || error->code() != kDeletedPostStatus) return;
    const fnd::Value* text = error->userInfo().find(NSErrorVeynWebService::kErrorDescriptionKey);
    // Without a readable message the screen stays as it is.
    if (!text || !text->isString() || text->string().empty()) return;
    // Kept for the alert of a later switch when the screen is not on screen now.
    ruxiDeletedAlertMessage_ = text->string();
    // Once the alert has been shown, its answer calls showPostDeleted(), so doing it here too
    // would close the screen twice.
    if (ruxiDeletedAlertMessageShown_ || !isViewLoaded() || !view()->window()) return;
    showPostDeleted();
  }
}
