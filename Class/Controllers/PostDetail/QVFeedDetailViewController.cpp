#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"

#include <algorithm>
#include <mutex>

#include "Class/RUXI-Common/Media/Player/QVPostPlaying.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Class/Controllers/PostDetail/QVCommentCell.h"
#include "Class/Controllers/PostDetail/QVCommentCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCell.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheetItem.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-network/WebServicesCore/WSErrorMessageCenter.h"
#include "Class/RUXI-network/WebServicesCore/WSQVMetaItem.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/GrowingTextView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/IndexPathObject.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailNavToolBar.h"
#include "Class/Controllers/PostDetail/QVPostFavorsViewController.h"
#include "Class/Controllers/PostDetail/QVPostReportSheet.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/PostDetail/QVXiamiViewController.h"
#include "Class/Controllers/Share/QVAtPersonsRootViewController.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Share/QVShareOperation.h"
#include "Class/Controllers/Share/QVTickedPersonsItem.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Screen.h"
#include "Class/App/QVIntroManager.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVFeedActionRequest.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedDeleting.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

namespace {

constexpr const char* kFeedDetailPlayerLikeNotification = "FeedDeatilPlayerLikeButtonPressed";
constexpr const char* kFeedDetailNeedRefreshNotification = "kQVFeedDetailNeedRefresh";
constexpr const char* kFeedDetailPlayAfterInfoKey = "playAfterPostInfo";

// The post row's answers.
void registerFeedDetailSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::string cls(QVFeedDetailViewController::staticClassName());
    using S = QVFeedDetailViewController;
    auto route = [](void (S::*method)(const fnd::Value&)) {
      return [method](fnd::Object& receiver, const fnd::Array& args) {
        if (auto* screen = dynamic_cast<S*>(&receiver)) (screen->*method)(args.empty() ? fnd::Value() : args.front());
        return fnd::Value();
      };
    };
    NSObjectTools::registerSelector(cls, QVFeedDetailCell::kLikeButtonPressed,
                                    route(&S::qvPostFeedDetailCellLikeButtonPressedWithInfo));
    NSObjectTools::registerSelector(cls, QVFeedDetailCell::kAvatarPressed,
                                    route(&S::qvPostFeedDetailCellAvatarPressedWithInfo));
    NSObjectTools::registerSelector(cls, QVFeedDetailCell::kLinkPressed,
                                    route(&S::qvPostFeedDetailCellLinkDidPressedWithInfo));
    NSObjectTools::registerSelector(cls, QVFeedDetailCell::kFollowButtonPressed,
                                    route(&S::qvPostFeedDetailCellFollowButtonPressedWithInfo));
    NSObjectTools::registerSelector(cls, QVFeedDetailCell::kLikerPressed, route(&S::qvPostFeedDetailCellLikersPressed));
    NSObjectTools::registerSelector(cls, QVFeedDetailCell::kTagButtonPressed,
                                    route(&S::qvPostFeedDetailCellTagButtonPressedWithInfo));
    NSObjectTools::registerSelector(cls, QVFeedDetailCell::kLikersMorePressed,
                                    route(&S::qvPostFeedDetailCellLikersPressed));
    NSObjectTools::registerSelector(cls, QVCommentCell::kAudioPlayButtonPressed,
                                    route(&S::commentCellAudioPlayButtonPressed));
    NSObjectTools::registerSelector(cls, QVCommentCell::kReplyButtonPressed, route(&S::commentCellReplyButtonPressed));
    NSObjectTools::registerSelector(cls, QVCommentCell::kComplaintButtonPressed,
                                    route(&S::commentCellComplaintButtonPressed));
    NSObjectTools::registerSelector(cls, QVCommentCell::kDeleteButtonPressed,
                                    route(&S::commentCellDeleteButtonPressed));
    NSObjectTools::registerSelector(cls, QVCommentCell::kAvatarPressed, route(&S::commentCellAvatarPressed));
    NSObjectTools::registerSelector(cls, "reportCommentWithInfo:", route(&S::reportCommentWithInfo));
    NSObjectTools::registerSelector(cls, "deleteCommentWithInfo:", route(&S::deleteCommentWithInfo));
    NSObjectTools::registerSelector(cls, "reportPostCont:", route(&S::reportPostCont));
    NSObjectTools::registerSelector(cls, "recommendButtonPressed:", route(&S::recommendButtonPressed));
  });
}

bool sameId(const std::shared_ptr<QVPostItem>& a, const std::shared_ptr<QVPostItem>& b) {
  return a && b && a->qvId() && a->qvId() == b->qvId();
}

bool feedDetailIsActiveState(int state) {
  return state == kQVPlayerStateBuffering || state == kQVPlayerStatePlaying || state == kQVPlayerStatePaused;
}

// The screen a pushed screen returns to, looked through containers to the
// screen they show.
std::shared_ptr<ui::ViewController> feedDetailShownScreen(std::shared_ptr<ui::ViewController> vc) {
  for (int depth = 0; vc && depth < 8; ++depth) {
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(vc)) {
      vc = tabs->selectedViewController();
    } else if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc)) {
      vc = nav->topViewController();
    } else {
      break;
    }
  }
  return vc;
}

}  // namespace

// The shown post as the player sees it.
class QVFeedDetailViewController::Playing : public QVPostPlaying {
 public:
  explicit Playing(const std::shared_ptr<QVFeedDetailViewController>& screen) : screen_(screen) {}
  RUXI_CLASS(Playing, QVPostPlaying)

  void playerStateDidChange(const std::shared_ptr<QVTFeedPlayer>&, unsigned long state) override {
    if (auto screen = screen_.lock())
      if (screen->isViewLoaded()) screen->playButton()->updateWithPlayerState(state);
  }
  long playerLevel() const override { return kQVPlayerLevelFeed; }
  std::shared_ptr<ui::Slider> playerSlider() const override { return nullptr; }
  std::shared_ptr<ui::Label> playerCountLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> playedLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> leftLabel() const override { return nullptr; }
  std::shared_ptr<QVPostItem> playerPostItem() const override {
    auto screen = screen_.lock();
    return screen ? screen->postItem() : nullptr;
  }
  bool respondsToPlayerReferTag() const override { return true; }
  std::shared_ptr<QVTagItem> playerReferTag() const override {
    auto screen = screen_.lock();
    if (!screen || (screen->playerFromType() != 4 && screen->playerFromType() != 5) || !screen->referTag())
      return nullptr;
    return QVTagItemFactory::getInstance()->tagItemWithTag(screen->referTag());
  }
  bool respondsToPlayerStatisticsFromType() const override { return true; }
  unsigned long playerStatisticsFromType() const override {
    auto screen = screen_.lock();
    if (!screen || screen->playerFromType() == 0) return 7;
    return screen->playerFromType();
  }

 private:
  std::weak_ptr<QVFeedDetailViewController> screen_;
};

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
  fnd::RunLoop::main().cancelPerforms(this);
  if (postScrollView_) postScrollView_->setLbDelegate(nullptr);
  for (const auto& model : {std::static_pointer_cast<WSQVBaseRequestModel>(postInfoRequestModel_),
                            std::static_pointer_cast<WSQVBaseRequestModel>(tagSubscribeRequestModel_),
                            std::static_pointer_cast<WSQVBaseRequestModel>(commentsRequestModel_)})
    if (model) model->clearDelegateAndCancel();
}

std::shared_ptr<QVFeedDetailViewController> QVFeedDetailViewController::selfRef() {
  return std::static_pointer_cast<QVFeedDetailViewController>(shared_from_this());
}

std::shared_ptr<QVFeedPlaying> QVFeedDetailViewController::playingObject() {
  if (!playing_) playing_ = std::make_shared<Playing>(selfRef());
  return playing_;
}

const std::shared_ptr<QVFeedDetailCellItem>& QVFeedDetailViewController::feedDetailCellItem() {
  if (!feedDetailCellItem_) {
    feedDetailCellItem_ = std::make_shared<QVFeedDetailCellItem>();
    const bool channelPlay = playerFromType_ == 4 || playerFromType_ == 5;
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
  if (postItem_) postInfoRequestModel_->setPostId(postItem_->qvId());
  return postInfoRequestModel_;
}

const std::shared_ptr<QVAudioPlayButton>& QVFeedDetailViewController::playButton() {
  if (!playButton_) {
    playButton_ = std::make_shared<QVAudioPlayButton>(ui::Rect{0, 0, 25, 31}, true);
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

// ---- The header ------------------------------------------------------------------------------------

void QVFeedDetailViewController::buildHeader() {
  const double w = view()->bounds().width();
  navToolBar_ = std::make_shared<QVFeedDetailNavToolBar>(ui::Rect{0, 0, w / 2, kBarHeight});
  navToolBar_->addTarget(fnd::guard(
      this, [](QVFeedDetailViewController& self, const fnd::ObjectRef& sender) { self.backButtonPressed(sender); }));

  operationView_ = std::make_shared<QVFeedDetailOperationView>(ui::Rect{w / 2, kOperationTop, w / 2, 20});
  operationView_->setDelegate(std::static_pointer_cast<QVFeedDetailOperationViewDelegate>(selfRef()));

  backGroundImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, w});
  backGroundImageView_->setImage(ui::Image::imageNamed("feeddetail_effct_bg"));
  backGroundImageView_->setUserInteractionEnabled(true);

  postScrollView_ = std::make_shared<QVPostScrollView>(backGroundImageView_->bounds());
  postScrollView_->setType(1);
  postScrollView_->setLbDelegate(std::static_pointer_cast<QVPostScrollViewDelegate>(selfRef()));
  postScrollView_->setBackgroundColor(ui::Color::clearColor());
  postScrollView_->setPostItem(postItem_, playlistPostItems_, true);

  xiamiButton_ = std::make_shared<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
  xiamiButton_->setImage(ui::Image::imageNamed("feeddetail_xiami_button"), ui::ControlState::Normal);
  xiamiButton_->setImage(ui::Image::imageNamed("feeddetail_xiami_button"), ui::ControlState::Highlighted);
  xiamiButton_->sizeToFit();
  UIViewTools::setLeft(*xiamiButton_, 15);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*xiamiButton_, {-10, -10, -10, -10});
  xiamiButton_->setHidden(true);
  xiamiButton_->addTarget(nullptr, "xiamiButtonPressed:",
                          fnd::guard(this, [](QVFeedDetailViewController& self,
                                              const fnd::ObjectRef& sender) { self.xiamiButtonPressed(sender); }),
                          ui::ControlEvent::TouchUpInside);
  UIViewTools::setBottom(*xiamiButton_, UIViewTools::height(*backGroundImageView_) - 10);
  UIViewTools::setBottom(*operationView_, UIViewTools::bottom(*xiamiButton_));
  oprationTop_ = UIViewTools::top(*operationView_);

  likeButton_ = std::make_shared<ui::Button>(ui::Rect{0, 25, 40, 36}, ui::ButtonType::Custom);
  likeButton_->titleLabel()->setFont(UIFontRUXI::ruxiFontMiddle());
  likeButton_->setTitleColor(UIColorRUXI::ruxiRedColor(), ui::ControlState::Normal);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*likeButton_, {-10, -10, -10, -10});
  UIViewTools::setRight(*likeButton_, w - 15);
  likeButton_->addTarget(nullptr, "likeButtonPressed:",
                         fnd::guard(this, [](QVFeedDetailViewController& self,
                                             const fnd::ObjectRef& sender) { self.likeButtonPressed(sender); }),
                         ui::ControlEvent::TouchUpInside);
  setLikeButtonTitleWithLikesCount(postItem_ ? postItem_->likesCount() : 0);

  backGroundImageView_->addSubview(postScrollView_);
  backGroundImageView_->addSubview(xiamiButton_);
  backGroundImageView_->addSubview(playButton());
  backGroundImageView_->addSubview(likeButton_);
  view()->addSubview(navToolBar_);
  view()->addSubview(operationView_);
  view()->bringSubviewToFront(toolbar());
  tableView()->setTableHeaderView(backGroundImageView_);
}

void QVFeedDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  QVComposeViewController::scrollViewDidScroll(scrollView);
  if (!operationView_ || &scrollView != tableView().get()) return;
  const double y = scrollView.contentOffset().y;
  UIViewTools::setTop(*operationView_, std::max(oprationTop_ - y, kOperationPinnedTop));
  const bool overPicture = y < kHeaderHeight - kBarHeight;
  operationView_->changeIconWithWhite(overPicture);
  navToolBar_->backButton()->setImage(ui::Image::imageNamed(overPicture ? "navi_arrow_white_left" : "navi_arrow_left"),
                                      ui::ControlState::Normal);
  const double fadeFrom = kHeaderHeight - kBarHeight - 44;
  auto& app = ui::Application::shared();
  if (y > fadeFrom) {
    app.setStatusBarStyle(ui::StatusBarStyle::Default);
    navToolBar_->updateUIWithAlpha(std::min(1.0, (y - fadeFrom) / 44));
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

void QVFeedDetailViewController::postScrollViewImageDidLoadWithCaller(QVPostScrollView& pager, QVTImageView& imageView,
                                                                      const std::shared_ptr<QVPostItem>&) {
  if (!postItem_ || !imageView.imageUrl() || !imageView.image()) return;
  const auto& url = *imageView.imageUrl();
  std::optional<std::string> sized;
  if (postItem_->imageItem())
    sized = postItem_->imageItem()->imageUrlWithSide(static_cast<uint64_t>(pager.bounds().width()));
  if (url != sized && url != postItem_->imageUrlL()) return;
  backGroundImageView_->setImage(UIImageDrawing::applyRuxiEffect(imageView.image()));
}

void QVFeedDetailViewController::postScrollViewDidTapWithCaller(QVPostScrollView&, QVTImageView&) {
  if (!postItem_) return;
  auto tag = referTag_ ? QVTagItemFactory::getInstance()->tagItemWithTag(referTag_) : nullptr;
  QVPresetHandler::getInstance()->presetDetailPlayerFromViewController(
      navigationController(), selfRef(), static_cast<long>(fromType_), static_cast<long>(playerFromType_), postItem_,
      playlistPostItems_ ? *playlistPostItems_ : PostList{}, tag, true);
}

void QVFeedDetailViewController::qvFeedDetailOperationViewAlbumButtonPressed() {
  toolbar()->textView()->resignFirstResponder();
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
  QVPostAlbumRightViewController::revealForPost(selfRef(), postItem_);
}

void QVFeedDetailViewController::qvFeedDetaillPlayerViewControllerSwapToPost(const std::shared_ptr<QVPostItem>& post) {
  if (!post || !postItem_) return;
  updateLikeStateWithLiked(postItem_->favored());
  if (post == postItem_ || sameId(post, postItem_))
    postScrollView_->adjustScrollPageIndexWithPostItem(postItem_);
  else
    changeToNextPost(post);
}

void QVFeedDetailViewController::qvFeedDetaillPlayerViewControllerNeedScrollToCommens(
    const std::shared_ptr<QVPostItem>& post) {
  scrollToComments_ = true;
  qvFeedDetaillPlayerViewControllerSwapToPost(post);
  if (rows().cellItemsCount() > 1)
    tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(1, 0), ui::TableViewScrollPosition::Middle, true);
}

// ---- The screen ------------------------------------------------------------------------------------

void QVFeedDetailViewController::viewDidLoad() {
  // The comment bar covers the list's last 50 points.
  setDefaultTableContentInset({0, 0, 50, 0});
  setNowPlayingSupporting(true);
  QVComposeViewController::viewDidLoad();
  if ((!playlistPostItems_ || playlistPostItems_->empty()) && postItem_)
    playlistPostItems_ = std::make_shared<const PostList>(PostList{postItem_});
  firstPostItem_ = postItem_;
  buildHeader();
  auto table = fwListTableView();
  table->setDragDownRefresh(false);
  table->setBounces(false);
  commentLoadingCellItem_ = std::make_shared<FWTableLoadingCellItem>(50, tableView()->bounds().width());
  auto rows = this->rows();
  rows.clear();
  rows.addCellItem(feedDetailCellItem());
  rows.addCellItem(commentLoadingCellItem_);
  tableView()->reloadData();
}

void QVFeedDetailViewController::addGlobalNotification() {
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
  if (playerFromType_ == 4 || playerFromType_ == 5) {
    fnd::RunLoop::main().performAfterDelay(this, 0, fnd::guard(this, [](QVFeedDetailViewController& self) {
                                             auto beat = std::make_shared<WSQVChannelBeatRequestModel>();
                                             beat->setChannelname(self.referTag());
                                             beat->loadWithIsLoadingMore(false);
                                           }));
  }
  postScrollView_->setPostItem(postItem_, playlistPostItems_, false);
  auto player = QVTFeedPlayer::getInstance();
  if (!feedDetailIsActiveState(player->playerPlayStateWithObject(*playingObject()))) postScrollView_->stopAnimation();
  // The once-only hint that a swipe reaches the next post of the playlist.
  if (playlistPostItems_ && playlistPostItems_->size() >= 2 && !scrollToComments_)
    QVIntroManager::getInstance()->showPlaylistNextIntroInViewFeedDetail(*view(), true);
  if (scrollToComments_) {
    scrollToComments_ = false;
    if (rows().cellItemsCount() > 1)
      tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(1, 0), ui::TableViewScrollPosition::Middle, false);
    toolbar()->textView()->becomeFirstResponder();
  }
  updateAtPersonsView();
  // Channel information: only under a channel screen or the featured page.
  bool show = false;
  auto nav = navigationController();
  if (!forceHideTagInfo_ && nav && nav->viewControllers().size() >= 2) {
    const auto& stack = nav->viewControllers();
    auto below = stack[stack.size() - 2];
    const std::string name = below ? below->className() : "";
    show = name == "QVNewTagFeatureViewController" || name == "QVTimelineScrollViewController";
  }
  showTagInfo_ = show;
  feedDetailCellItem()->setShowTagInfo(show);
  forceHideTagInfo_ = false;
  requestSubscribeCount();
  player->setCurrentShowingFeed(playingObject());
}

void QVFeedDetailViewController::viewDidAppear(bool animated) {
  const bool first = isFirstDisplay();
  if (first) {
    loadPostInfo();
    updateLikeStateWithLiked(postItem_ && postItem_->favored());
    updateXiamiButton();
    if (fromType_ != 7) {
      auto player = QVTFeedPlayer::getInstance();
      player->uiSettingsWithObject(playingObject());
      player->setShouldUpdateSliderInfo(true);
      if (!playerHoldsPost() && checkForPlay()) play();
    }
  }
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
  if (playerHoldsPost() && playlistPostItems_)
    player->playlist()->appendPlayingObjectsAlbumItem(*playlistPostItems_, nullptr);
  fnd::RunLoop::main().cancelPerforms(this);
  player->setCurrentShowingFeed(nullptr);
}

void QVFeedDetailViewController::cancelAppRequests() {
  // Page loads are revived when the screen returns; single actions run on.
  for (const auto& model : {std::static_pointer_cast<WSQVBaseRequestModel>(postInfoRequestModel_),
                            std::static_pointer_cast<WSQVBaseRequestModel>(commentsRequestModel_)}) {
    if (!model) continue;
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
  if (isViewLoaded() && view()->window()) updateAnimationState();
}

void QVFeedDetailViewController::feedsPlayerDidPause(const fnd::Notification& n) {
  QVComposeViewController::feedsPlayerDidPause(n);
  if (isViewLoaded()) updateAnimationState();
}

void QVFeedDetailViewController::feedsPlayerDidResume(const fnd::Notification& n) {
  QVComposeViewController::feedsPlayerDidResume(n);
  if (isViewLoaded()) updateAnimationState(true);
}

// ---- Loading the post ----------------------------------------------------------------------------

void QVFeedDetailViewController::loadPostInfo() {
  if (!postItem_) return;
  loadRequestModel(postInfoRequestModel(), false);
}

void QVFeedDetailViewController::requestSubscribeCount() {
  if (!postItem_ || !postItem_->myReferTag() || postItem_->myReferTag()->empty()) return;
  if (!tagSubscribeRequestModel_) {
    tagSubscribeRequestModel_ = std::make_shared<WSQVTagSubscribeCountRequestModel>();
    tagSubscribeRequestModel_->setDelegate(std::static_pointer_cast<WebServiceCallerDeletage>(selfRef()));
  }
  tagSubscribeRequestModel_->clearDelegateAndCancel();
  tagSubscribeRequestModel_->setDelegate(std::static_pointer_cast<WebServiceCallerDeletage>(selfRef()));
  tagSubscribeRequestModel_->setTag(postItem_->myReferTag());
  tagSubscribeRequestModel_->loadWithIsLoadingMore(false);
}

void QVFeedDetailViewController::xiamiButtonPressed(const fnd::ObjectRef&) {
  if (auto nav = navigationController()) nav->pushViewController(std::make_shared<QVXiamiViewController>(), true);
}

void QVFeedDetailViewController::updateXiamiButton() {
  const bool song = postItem_ && postItem_->xiamiSongId() && !postItem_->xiamiSongId()->empty();
  auto constants = WSQVUserSettings::sharedConstantItem();
  xiamiButton_->setHidden(!(song && constants && constants->xm()));
}

void QVFeedDetailViewController::reloadPostRow() {
  if (!postItem_) return;
  auto item = feedDetailCellItem();
  item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(postItem_)));
  item->setHasCalculate(false);
}

void QVFeedDetailViewController::postInfoDidLoad(const std::shared_ptr<WSQVPostInfoRequestModel>& model) {
  if (model->postItem() && postItem_ && model->postItem() != postItem_)
    postItem_->copyValuesFromItem(*model->postItem());
  reloadPostRow();
  tableView()->reloadData();
  updateLikeStateWithLiked(postItem_ && postItem_->favored());
  delayLoadImagesForOnscreenRows();
  postScrollView_->adjustScrollPageIndexWithPostItem(postItem_);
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

void QVFeedDetailViewController::showPostDeleted() {
  if (!postItem_) return;
  QVOfflineFileManager::getInstance()->deleteCachedForPostId(postItem_->qvId());
  auto nav = navigationController();
  if (nav && nav->viewControllers().size() >= 2) {
    const auto& stack = nav->viewControllers();
    auto below = feedDetailShownScreen(stack[stack.size() - 2]);
    if (auto deleting = std::dynamic_pointer_cast<QVFeedDeleting>(below)) deleting->postItemDidDelete(postItem_);
  }
  const auto& audio = postItem_->audioItem();
  QVTFeedPlayer::getInstance()->audioUrlDidDelete(audio ? audio->url() : std::nullopt);
  if (nav) nav->popViewController(true);
}

void QVFeedDetailViewController::showRuxiDeletedAlert() {
  if (ruxiDeletedAlertMessageShown_ || !isViewLoaded() || !view()->window() || !ruxiDeletedAlertMessage_) return;
  ruxiDeletedAlertMessageShown_ = true;
  auto alert = ui::AlertView::make("", *ruxiDeletedAlertMessage_, "确定");
  alert->setCallback(
      fnd::guard(this, [](QVFeedDetailViewController& self, ui::AlertView&, int) { self.showPostDeleted(); }));
  alert->show();
}

// ---- Playback and the next post ----------------------------------------------------------------------

bool QVFeedDetailViewController::playerHoldsPost() const {
  if (!playing_ && !postItem_) return false;
  auto self = const_cast<QVFeedDetailViewController*>(this);
  return QVTFeedPlayer::getInstance()->isPlayingWithObject(*self->playingObject());
}

bool QVFeedDetailViewController::checkForPlay() const {
  auto player = QVTFeedPlayer::getInstance();
  auto last = player->lastPlayingPostItem();
  if (!last) return true;
  QVFeedPlayingPlaceHolder holder(last);
  const int state = player->playerPlayStateWithObject(holder);
  return state != kQVPlayerStateBuffering && state != kQVPlayerStatePlaying;
}

void QVFeedDetailViewController::play() {
  if (!postItem_ || postItem_->mute()) return;
  auto player = QVTFeedPlayer::getInstance();
  auto object = playingObject();
  if (!playerHoldsPost()) {
    if (shouldUpdatePlaylist_ && playlistPostItems_) {
      player->playlist()->appendPlayingObjectsAlbumItem(*playlistPostItems_, nullptr);
    } else {
      player->playlist()->appendPlayingObjectsAlbumItem({postItem_}, nullptr);
    }
    const auto url = object->playerAudioUrl();
    if (player->playlist()->singlePlayUrl() && !player->isPlayingWithUrl(url)) player->switchRepeatWithAudioUrl(url);
  }
  player->uiSettingsWithObject(object);
  player->playButtonPressedWithObjectAutoPlay(object, autoPlay_);
  player->setCurrentShowingFeed(object);
  if (!feedDetailIsActiveState(player->playerPlayStateWithObject(*object)) && postScrollView_)
    postScrollView_->stopAnimation();
}

void QVFeedDetailViewController::playButtonPressed(const fnd::ObjectRef&) { play(); }

void QVFeedDetailViewController::updateAnimationState(bool resume) {
  if (!postScrollView_) return;
  const int state = QVTFeedPlayer::getInstance()->playerPlayStateWithObject(*playingObject());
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
  if (!next || !postItem_ || sameId(next, postItem_) || !playlistPostItems_) return;
  // Only the post right after the shown one in the screen's own playlist.
  const auto& list = *playlistPostItems_;
  auto at = std::find_if(list.begin(), list.end(), [&](const auto& p) { return sameId(p, next); });
  if (at == list.end() || at == list.begin() || !sameId(*(at - 1), postItem_)) return;
  changeToNextPost(*at);
}

void QVFeedDetailViewController::changeToNextPost(const std::shared_ptr<QVPostItem>& post) {
  if (!post) return;
  postItem_ = post;
  if (postInfoRequestModel_) postInfoRequestModel_->clearDelegateAndCancel();
  postInfoRequestModel_.reset();
  if (commentsRequestModel_) commentsRequestModel_->clearDelegateAndCancel();
  commentsRequestModel_.reset();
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
  if (!playerHoldsPost()) play();
  fnd::RunLoop::main().performAfterDelay(
      this, 1.0, fnd::guard(this, [](QVFeedDetailViewController& self) { self.updateAnimationState(); }));
}

void QVFeedDetailViewController::markMutePostAsRead() {
  if (!postItem_ || !postItem_->mute()) return;
  if (auto decorator = postItem_->decoratorItemAs<QVPostDecoratorItem>())
    decorator->setPlayStateWithPostItem(3, postItem_.get());
  fnd::NotificationCenter::defaultCenter().post(kQVRSSMayChangedNotification, postItem_,
                                                fnd::Dictionary{{"markAsRead", fnd::Value(true)}});
}

void QVFeedDetailViewController::needRefresh(const fnd::Notification& n) {
  if (auto post = fnd::objectCast<QVPostItem>(n.object)) postItem_ = post;
}

// ---- Likes ----------------------------------------------------------------------------------------------

void QVFeedDetailViewController::setLikeButtonTitleWithLikesCount(int64_t) {
  if (!likeButton_) return;
  const int64_t count = postItem_ ? postItem_->likesCount() : 0;
  likeButton_->setTitle(count >= 100 ? std::string("99+") : std::to_string(count), ui::ControlState::Normal);
}

void QVFeedDetailViewController::updateLikeStateWithLiked(bool liked) {
  if (!likeButton_) return;
  likeButton_->setBackgroundImage(ui::Image::imageNamed(liked ? "feeddetail_liked" : "feeddetail_like"),
                                  ui::ControlState::Normal);
  likeButton_->setTitleColor(liked ? UIColorRUXI::ruxiWhiteColor() : UIColorRUXI::ruxiRedColor(),
                             ui::ControlState::Normal);
  setLikeButtonTitleWithLikesCount(0);
}

void QVFeedDetailViewController::likeButtonPressed(const fnd::ObjectRef&) {
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = selfRef();
  // After a sign-in the post info reloads; the like itself is dropped.
  const bool needsLogin = QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(
      presenter,
      fnd::guard(this, [](QVFeedDetailViewController& self, const fnd::ObjectRef&) { self.loadPostInfo(); }));
  if (!needsLogin) likeButtonPressedShowHeartAlert(false);
}

void QVFeedDetailViewController::qvPostFeedDetailCellLikeButtonPressedWithInfo(const fnd::Value&) {
  likeButtonPressed(nullptr);
}

void QVFeedDetailViewController::pushProfileOfPerson(const std::shared_ptr<QVPersonItem>& person) {
  auto nav = navigationController();
  if (!person || !nav) return;
  nav->pushViewController(QVProfileRootViewController::initWithPersonItem(person), true);
}

void QVFeedDetailViewController::qvPostFeedDetailCellAvatarPressedWithInfo(const fnd::Value&) {
  if (postItem_) pushProfileOfPerson(postItem_->author());
}

void QVFeedDetailViewController::qvPostFeedDetailCellLinkDidPressedWithInfo(const fnd::Value& info) {
  const fnd::Value& id = info["FWTableUserInfo"];
  if (!id.isString() || id.string().empty()) return;
  pushProfileOfPerson(QVPersonItemFactory::getInstance()->personItemWithPersonId(id.string()));
}

void QVFeedDetailViewController::qvPostFeedDetailCellFollowButtonPressedWithInfo(const fnd::Value&) {
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = selfRef();
  const bool needsLogin = QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(
      presenter,
      fnd::guard(this, [](QVFeedDetailViewController& self, const fnd::ObjectRef&) { self.loadPostInfo(); }));
  auto post = postItem_;
  auto author = post ? post->author() : nullptr;
  if (needsLogin || !author || !author->qvId()) return;
  std::weak_ptr<QVFeedDetailViewController> weakScreen = selfRef();
  // The table shows the relation as it stands once the service answered.
  auto reload = [weakScreen] {
    auto screen = weakScreen.lock();
    if (!screen || !screen->isViewLoaded()) return;
    screen->feedDetailCellItem()->reloadRawObject();
    screen->tableView()->reloadData();
  };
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

void QVFeedDetailViewController::likeButtonPressedShowHeartAlert(bool) {
  auto post = postItem_;
  if (!post) return;
  auto me = WSQVAccountItem::getInstance()->myselfPersonItem();
  const fnd::Value info(std::static_pointer_cast<fnd::Object>(post));
  std::weak_ptr<QVFeedDetailViewController> weakScreen = selfRef();
  // The request runs to its end even when the screen goes; a refusal undoes
  // the change on the shared post and person, and a screen still there shows
  // the post again.
  auto undo = [post, me, weakScreen](bool liked) {
    return [post, me, weakScreen, liked](bool succeeded) {
      auto screen = weakScreen.lock();
      if (succeeded) {
        if (!liked) fnd::NotificationCenter::defaultCenter().post("kN_Post_UnFavor", post);
        return;
      }
      post->setFavored(!post->favored());
      if (liked) {
        post->setLikesCount(std::max<int64_t>(0, post->likesCount() - 1));
        if (me) post->removeFavorRelation(me);
      } else {
        post->setLikesCount(post->likesCount() + 1);
        if (me) post->appendFavorRelation(me);
      }
      if (screen) screen->likeDidFailForPost(post);
    };
  };
  if (post->favored()) {
    unfavorRequestModel_ = std::make_shared<WSQVUnFavorPostRequestModel>();
    unfavorRequestModel_->setUserInfo(info);
    unfavorRequestModel_->setPostId(post->qvId());
    post->setLikesCount(std::max<int64_t>(0, post->likesCount() - 1));
    QVFeedActionRequest::send(unfavorRequestModel_, undo(false));
    if (me) post->removeFavorRelation(me);
    post->setFavored(false);
  } else {
    favorRequestModel_ = std::make_shared<WSQVFavorPostRequestModel>();
    favorRequestModel_->setUserInfo(info);
    favorRequestModel_->setPostId(post->qvId());
    post->setLikesCount(post->likesCount() + 1);
    QVFeedActionRequest::send(favorRequestModel_, undo(true));
    if (me) post->appendFavorRelation(me);
    QVIntroManager::getInstance()->showLikeAutoSyncIntro();
    post->setFavored(true);
  }
  updateLikeStateWithLiked(post->favored());
  feedDetailCellItem()->reloadRawObject();
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
}

void QVFeedDetailViewController::likeDidFailForPost(const std::shared_ptr<QVPostItem>& post) {
  postItem_ = post;
  if (!isViewLoaded()) return;
  updateLikeStateWithLiked(post->favored());
  reloadPostRow();
  tableView()->reloadData();
}

void QVFeedDetailViewController::playerLikeButtonPressed(const fnd::Notification& n) {
  auto post = fnd::objectCast<QVPostItem>(n.object);
  if (!post) return;
  postItem_ = post;
  updateLikeStateWithLiked(post->favored());
}

// ---- The table and the requests ---------------------------------------------------------------------

void QVFeedDetailViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(
    FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
    const std::shared_ptr<FWTableCellItem>& item) {
  QVComposeViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(table, cell, path, item);
  if (item && item == commentLoadingCellItem_) {
    // The first page: the stored one when there is one, else the network.
    auto model = commentsRequestModel();
    if (!model->inProgress() && Ru_Reachability_rx::isReachable()) {
      model->setDelegate(std::static_pointer_cast<WebServiceCallerDeletage>(selfRef()));
      if (std::find(requestPool().begin(), requestPool().end(), model) == requestPool().end())
        requestPool().push_back(model);
      model->loadLocalData();
    }
    return;
  }
  if (item != feedDetailCellItem_ || !feedDetailCellItem_ || feedDetailCellItem_->hasCalculate() || heightPassRunning_)
    return;
  // The caption pass runs off the main thread on copied values; the row takes
  // the result whole on the main thread.
  heightPassRunning_ = true;
  auto input = feedDetailCellItem_->captionInput();
  std::weak_ptr<QVFeedDetailCellItem> weakItem = feedDetailCellItem_;
  auto done =
      fnd::guard(this, [weakItem](QVFeedDetailViewController& self, const QVFeedDetailCellItem::CaptionResult& result) {
        self.heightPassRunning_ = false;
        auto row = weakItem.lock();
        if (!row || row != self.feedDetailCellItem_) return;
        row->setCaptionResult(result);
        row->reloadRawObject();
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
  auto cell = row ? std::dynamic_pointer_cast<QVRXSwipeCell>(table.cellForRowAtIndexPath(path)) : nullptr;
  if (row && cell) {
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
    if (!error || error->code() != kDeletedPostStatus) return;
    const fnd::Value* text = error->userInfo().find(NSErrorVeynWebService::kErrorDescriptionKey);
    if (!text || !text->isString() || text->string().empty()) return;
    // Kept for the alert of a later switch when the screen is not on screen now.
    ruxiDeletedAlertMessage_ = text->string();
    if (ruxiDeletedAlertMessageShown_ || !isViewLoaded() || !view()->window()) return;
    showPostDeleted();
  }
}

// ---- Comments --------------------------------------------------------------------------------------------

const std::shared_ptr<WSQVCommentsRequestModel>& QVFeedDetailViewController::commentsRequestModel() {
  if (!commentsRequestModel_) {
    commentsRequestModel_ = std::make_shared<WSQVCommentsRequestModel>();
    commentsRequestModel_->setDelegate(std::static_pointer_cast<WebServiceCallerDeletage>(selfRef()));
  }
  if (postItem_) commentsRequestModel_->setPostId(postItem_->qvId());
  return commentsRequestModel_;
}

void QVFeedDetailViewController::reloadCommentsFromNetwork() {
  if (!postItem_) return;
  loadRequestModel(commentsRequestModel(), false);
}

void QVFeedDetailViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVComposeViewController::itemsWillReloadWithTableView(table);
  loadPostInfo();
  fnd::dispatchAfter(0.25, fnd::mainQueue(),
                     fnd::guard(this, [](QVFeedDetailViewController& self) { self.reloadCommentsFromNetwork(); }));
}

void QVFeedDetailViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVComposeViewController::moreItemsWillLoadWithTableView(table);
  if (postItem_) loadRequestModel(commentsRequestModel(), true);
}

void QVFeedDetailViewController::loginDidFinish(const fnd::Notification&) {
  if (isViewLoaded()) reloadCommentsFromNetwork();
}

void QVFeedDetailViewController::commentsDidLoad(const std::shared_ptr<WSQVCommentsRequestModel>& model) {
  auto rows = this->rows();
  if (model->isLoadingMore()) {
    tableView()->trimDataSource(*rows.array());
  } else {
    rows.clear();
    rows.addCellItem(feedDetailCellItem());
  }
  auto me = WSQVAccountItem::getInstance()->myselfPersonItem();
  const bool myPost = postItem_ && postItem_->author() && postItem_->author()->isMyself();
  for (const auto& comment : model->commentItems()) {
    if (!comment) continue;
    const bool mine = comment->author() && comment->author()->isMyself();
    auto row = std::make_shared<QVCommentCellItem>(myPost || mine);
    row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(comment)));
    // A reply target stays marked on every row of its author.
    for (const auto& person : commentAtPersons_)
      if (comment->author() && person && comment->author()->qvId() == person->qvId()) row->setAt(true);
    rows.addCellItem(row);
  }
  bool holdsComments = false;
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i)
    if (std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(i))) holdsComments = true;
  if (model->hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (!model->commentItems().empty() || (model->isLoadingMore() && holdsComments)) {
    // A later empty page closes a list that holds comments with the spacer.
    rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  } else {
    rows.addCellItem(FWTableEmptyCellItem::itemWithEmptyCommentCellItem());
  }
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
  const auto& request = model->httpRequest();
  if (request && request->didUseCachedResponse()) reloadCommentsFromNetwork();
}

long QVFeedDetailViewController::rowOfComment(const std::shared_ptr<QVCommentItem>& comment) const {
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto row = std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(i));
    if (row && row->commentItem() == comment) return static_cast<long>(i);
  }
  return -1;
}

std::shared_ptr<QVCommentCellItem> QVFeedDetailViewController::commentRowOfInfo(const fnd::Value& info) const {
  return info["FWTableCellItem"].objectAs<QVCommentCellItem>();
}

bool QVFeedDetailViewController::growingTextViewShouldReturn(ui::GrowingTextView& view) {
  const std::string text = view.text();
  const auto first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) {
    view.setText("");
    return false;
  }
  // The words stay in the field until the service is known to hold them (a
  // comment whose answer is lost must not need typing again); the same words
  // are not sent twice while the first send is on its way.
  const bool onItsWay = std::any_of(sendingComments_.begin(), sendingComments_.end(), [&](const SendingComment& c) {
    return c.local && c.local->comment() == std::optional<std::string>(text);
  });
  if (!onItsWay) postCommentWithTextOrAudioPath(text, std::nullopt);
  view.resignFirstResponder();
  return false;
}

void QVFeedDetailViewController::audioRecorderWillStartRecording() {
  closeLastSwipeMenuAnimated(true);
  QVComposeViewController::audioRecorderWillStartRecording();
}

void QVFeedDetailViewController::audioRecorderDidFinishRecordingWithAudioFile(const std::string& path) {
  postCommentWithTextOrAudioPath(std::nullopt, path);
  QVComposeViewController::audioRecorderDidFinishRecordingWithAudioFile(path);
}

void QVFeedDetailViewController::postCommentWithTextOrAudioPath(const std::optional<std::string>& text,
                                                                const std::optional<std::string>& audioPath) {
  auto post = postItem_;
  if (!post || (!text && !audioPath)) return;
  auto rows = this->rows();
  // The empty-comments row goes first.
  while (rows.cellItemsCount() > 1) {
    auto last = rows.lastCellItem();
    if (last == feedDetailCellItem_ || std::dynamic_pointer_cast<QVCommentCellItem>(last)) break;
    if (!std::dynamic_pointer_cast<FWTableEmptyCellItem>(last)) break;
    rows.removeCellItemAtIndex(rows.cellItemsCount() - 1);
  }
  tableView()->reloadData();

  auto local = std::make_shared<QVCommentItem>();
  local->setFake(true);
  local->setAuthor(WSQVAccountItem::getInstance()->myselfPersonItem());
  local->setCommentDate(fnd::now());
  if (text) local->setComment(*text);
  auto row = std::make_shared<QVCommentCellItem>(true);
  row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(local)));
  row->setShowSipnner(true);
  tableView()->insertCellItemAtIndexPath(row, ui::IndexPath::forRow(1, 0), ui::TableViewRowAnimation::Fade);
  fnd::RunLoop::main().performAfterDelay(this, 0.3, fnd::guard(this, [](QVFeedDetailViewController& self) {
                                           if (!self.view()->window() || self.rows().cellItemsCount() < 2) return;
                                           self.tableView()->scrollToRowAtIndexPath(
                                               ui::IndexPath::forRow(1, 0), ui::TableViewScrollPosition::Middle, true);
                                         }));

  auto model = std::make_shared<WSQVPostCommentRequestModel>();
  model->setUserInfo(fnd::Value(std::static_pointer_cast<fnd::Object>(local)));
  model->setPostId(post->qvId());
  // Its failure is shown once the outcome is known (below), not as it comes.
  model->setDisplayErrorInfo(false);
  if (!commentAtPersons_.empty()) {
    std::vector<std::string> ids;
    for (const auto& person : commentAtPersons_)
      if (person && person->qvId()) ids.push_back(*person->qvId());
    model->setAtPersonIds(ids);
  }
  if (audioPath) {
    model->setAudioPath(*audioPath);
  } else {
    model->setComment(*text);
  }
  auto sending = std::make_shared<CommentSending>();
  sending->screen = selfRef();
  sending->post = post;
  sending->local = local;
  sending->model = model;
  sending->text = audioPath ? std::nullopt : text;
  sending->audioPath = audioPath;
  sending->sentAt = fnd::now();
  sendingComments_.push_back({local, nullptr});
  // Words whose last send could not be settled are asked about before they go again.
  const std::string postId = post->qvId().value_or("");
  auto unsettled = std::find_if(unsettledComments_.begin(), unsettledComments_.end(), [&](const UnsettledComment& u) {
    return text && !audioPath && u.postId == postId && u.text == *text;
  });
  if (unsettled != unsettledComments_.end()) {
    sending->sentAt = unsettled->sentAt;
    unsettledComments_.erase(unsettled);
    askWhetherCommentLanded(sending, nullptr);
  } else {
    sendComment(sending);
  }
}

void QVFeedDetailViewController::sendComment(const std::shared_ptr<CommentSending>& sending) {
  // The request runs to its end even when the screen goes; the shared post
  // counts the comment then. A voice take's file goes when the outcome is known.
  auto model = sending->model;
  auto request =
      QVFeedActionRequest::sendWithError(model, [sending, model](bool succeeded, const fnd::ErrorRef& error) {
        if (succeeded) {
          commentSendingEnded(sending, model->commentItem() ? model->commentItem() : sending->local, nullptr, false);
        } else if (!error || (model->metaItem() && model->metaItem()->isErrorCode())) {
          // Cancelled, or refused by the service: not stored.
          commentSendingEnded(sending, nullptr, error, false);
        } else {
          // No answer (a time-out, a lost connection) or one that cannot be read:
          // the service may hold the comment all the same.
          askWhetherCommentLanded(sending, error);
        }
      });
  trackCommentRequest(sending, request);
}

void QVFeedDetailViewController::askWhetherCommentLanded(const std::shared_ptr<CommentSending>& sending,
                                                         const fnd::ErrorRef& failure) {
  auto check = std::make_shared<WSQVCommentsRequestModel>();
  check->setPostId(sending->post->qvId());
  check->setDisplayErrorInfo(false);
  auto request =
      QVFeedActionRequest::sendWithError(check, [sending, check, failure](bool answered, const fnd::ErrorRef& error) {
        if (!answered && !error) {
          commentSendingEnded(sending, nullptr, nullptr, false);  // cancelled: the local row was deleted
          return;
        }
        auto found = answered ? storedCommentAmong(check->commentItems(), *sending) : nullptr;
        if (found) {
          commentSendingEnded(sending, found, nullptr, false);
        } else if (answered && failure) {
          commentSendingEnded(sending, nullptr, failure, false);
        } else if (answered) {
          // Asked before sending the same words again: not there, so they go now.
          if (auto screen = sending->screen.lock()) {
            screen->sendComment(sending);
          } else {
            commentSendingEnded(sending, nullptr, nullptr, true);
          }
        } else {
          // The service cannot say: not shown as stored, and asked again before
          // the same words are sent again.
          commentSendingEnded(sending, nullptr, failure ? failure : error, true);
        }
      });
  trackCommentRequest(sending, request);
}

std::shared_ptr<QVCommentItem> QVFeedDetailViewController::storedCommentAmong(
    const std::vector<std::shared_ptr<QVCommentItem>>& comments, const CommentSending& sending) {
  const auto me = WSQVAccountItem::getInstance()->uid();
  if (!me) return nullptr;
  for (const auto& comment : comments) {
    if (!comment || !comment->author() || comment->author()->qvId() != me) continue;
    if (!comment->commentDate() || *comment->commentDate() < sending.sentAt - kCommentClockSlack) continue;
    if (sending.text ? comment->comment() != sending.text : comment->type() != 1) continue;
    return comment;
  }
  return nullptr;
}

void QVFeedDetailViewController::trackCommentRequest(const std::shared_ptr<CommentSending>& sending,
                                                     const std::shared_ptr<QVFeedActionRequest>& request) {
  auto screen = sending->screen.lock();
  if (!screen || request->finished()) return;
  for (auto& entry : screen->sendingComments_)
    if (entry.local == sending->local) entry.request = request;
}

void QVFeedDetailViewController::commentSendingEnded(const std::shared_ptr<CommentSending>& sending,
                                                     const std::shared_ptr<QVCommentItem>& stored,
                                                     const fnd::ErrorRef& failure, bool unsettled) {
  if (sending->audioPath) fnd::FileManager::removeItem(*sending->audioPath);
  if (stored) sending->post->setCommentsCount(sending->post->commentsCount() + 1);
  // A failure is told once it is known the comment was not stored.
  if (failure) {
    WSErrorMessageCenter::getInstance()->showAlertMessageWithErrorWithRequestName(failure, sending->model->modelName());
  }
  auto screen = sending->screen.lock();
  if (!screen) return;
  if (unsettled && sending->text) {
    screen->unsettledComments_.push_back({sending->post->qvId().value_or(""), *sending->text, sending->sentAt});
  }
  screen->commentDidEnd(sending->local, stored, sending->text);
}

void QVFeedDetailViewController::commentDidEnd(const std::shared_ptr<QVCommentItem>& local,
                                               const std::shared_ptr<QVCommentItem>& stored,
                                               const std::optional<std::string>& text) {
  std::erase_if(sendingComments_, [&local](const SendingComment& c) { return c.local == local; });
  if (!isViewLoaded()) return;
  const long at = rowOfComment(local);
  auto rows = this->rows();
  if (stored) {
    // Stored: the words leave the field (unless the person has changed them since).
    auto field = toolbar() ? toolbar()->textView() : nullptr;
    if (field && text && field->text() == *text) field->setText("");
    if (at >= 0) {
      auto row = std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(static_cast<uint64_t>(at)));
      if (stored != local) row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(stored)));
      row->setShowSipnner(false);
    }
    feedDetailCellItem()->reloadRawObject();
    reloadCommentsFromNetwork();
    tableView()->reloadData();
    resetAtPersons();
    delayLoadImagesForOnscreenRows();
    return;
  }
  // A failed comment leaves no trace; a post without comments shows the empty row again.
  if (at < 0) return;
  auto row = std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(static_cast<uint64_t>(at)));
  row->setShowSipnner(false);
  if (postItem_ && postItem_->commentsCount() == 0)
    rows.addCellItem(FWTableEmptyCellItem::itemWithEmptyCommentCellItem());
  rows.removeCellItemAtIndex(static_cast<uint64_t>(at));
  tableView()->delayReloadData();
}

// ---- Mention targets ------------------------------------------------------------------------------------

void QVFeedDetailViewController::commentCellReplyButtonPressed(const fnd::Value& info) {
  auto row = commentRowOfInfo(info);
  auto cell = info["FWTableCell"].objectAs<QVCommentCell>();
  auto path = info["FWTableIndexPath"].objectAs<ui::IndexPathObject>();
  if (!row || !cell || !path) return;
  const bool open = std::abs(cell->containerView()->frame().maxX() - cell->bounds().width()) < 0.5;
  if (open) {
    openSwipeCellSwipeCellItemIndexPath(cell, row, path->indexPath());
    if (!row->complainable()) return;
    const bool at = row->at();
    std::weak_ptr<QVCommentCellItem> weakRow = row;
    fnd::RunLoop::main().performAfterDelay(this, 0.1, fnd::guard(this, [weakRow, at](QVFeedDetailViewController& self) {
                                             if (auto r = weakRow.lock()) self.replyDidSelectedWithCellItem(r, at);
                                           }));
    return;
  }
  if (row->complainable()) replyDidSelectedWithCellItem(row, row->at());
}

void QVFeedDetailViewController::replyDidSelectedWithCellItem(const std::shared_ptr<QVCommentCellItem>& item, bool at) {
  auto comment = item ? item->commentItem() : nullptr;
  auto author = comment ? comment->author() : nullptr;
  if (!author) return;
  auto rows = this->rows();
  if (at) {
    std::erase_if(commentAtPersons_, [&](const auto& p) { return p && p->qvId() == author->qvId(); });
    updateAtPersonsView();
    for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
      auto row = std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(i));
      auto other = row && row->commentItem() ? row->commentItem()->author() : nullptr;
      if (other && other->qvId() == author->qvId()) row->setAt(false);
    }
  } else {
    const bool known = std::any_of(commentAtPersons_.begin(), commentAtPersons_.end(),
                                   [&](const auto& p) { return p && p->qvId() == author->qvId(); });
    if (!known) commentAtPersons_.push_back(author);
    updateAtPersonsView();
    item->setAt(true);
  }
  tableView()->reloadData();
}

void QVFeedDetailViewController::addCommentAtPerson(const std::shared_ptr<QVPersonItem>& person) {
  if (!person) return;
  const bool known = std::any_of(commentAtPersons_.begin(), commentAtPersons_.end(),
                                 [&](const auto& p) { return p && p->qvId() == person->qvId(); });
  if (!known) commentAtPersons_.push_back(person);
  if (isViewLoaded()) updateAtPersonsView();
}

void QVFeedDetailViewController::updateAtPersonsView() {
  if (commentAtPersons_.empty()) {
    showMentionBarText(std::nullopt);
    return;
  }
  std::string names;
  for (auto it = commentAtPersons_.rbegin(); it != commentAtPersons_.rend(); ++it) {
    if (!names.empty()) names += ", ";
    names += (*it)->name().value_or("");
  }
  showMentionBarText("回复 " + names);
}

void QVFeedDetailViewController::resetAtPersons() {
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i)
    if (auto row = std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(i))) row->setAt(false);
  commentAtPersons_.clear();
  tableView()->reloadData();
  showMentionBarText(std::nullopt);
}

void QVFeedDetailViewController::atCloseButtonPressed(const fnd::ObjectRef&) { resetAtPersons(); }

// ---- Mentions in a comment -----------------------------------------------------------------------------------

namespace {

// The picker's answers reach the post screen while it lives.
class CommentMentionAnswer : public QVAtPersonsRootViewControllerDelegate {
 public:
  explicit CommentMentionAnswer(std::weak_ptr<QVFeedDetailViewController> screen) : screen_(std::move(screen)) {}
  void atPersonsRootViewControllerDidSelectPersonItems(
      QVAtPersonsRootViewController*, const std::vector<std::shared_ptr<QVPersonTickItem>>& persons) override {
    if (auto s = screen_.lock()) s->mentionPickerDidPickPersons(persons);
  }
  void atPersonsRootViewControllerDidCancel(QVAtPersonsRootViewController*) override {}

 private:
  std::weak_ptr<QVFeedDetailViewController> screen_;
};

}  // namespace

bool QVFeedDetailViewController::growingTextViewShouldChangeTextInRangeReplacementText(ui::GrowingTextView& view,
                                                                                       ui::TextRange range,
                                                                                       const std::string& text) {
  if (!QVComposeViewController::growingTextViewShouldChangeTextInRangeReplacementText(view, range, text)) return false;
  if (text != "@") return true;
  mentionSymbolLocation_ = range.location;
  // The picker opens once the "@" is in the field.
  fnd::dispatchMain(fnd::guard(this, [](QVFeedDetailViewController& self) { self.openMentionPicker(); }));
  return true;
}

void QVFeedDetailViewController::openMentionPicker() {
  auto navigation = navigationController();
  if (!navigation) return;
  // The people the comment already answers are ticked.
  auto set = std::make_shared<QVTickedPersonsItem>();
  for (const auto& person : commentAtPersons_)
    if (person && person->qvId()) set->tickAndAddItem(QVPersonTickItem::initWithPersonItem(*person));
  if (!mentionPickerAnswer_)
    mentionPickerAnswer_ = std::make_shared<CommentMentionAnswer>(
        std::static_pointer_cast<QVFeedDetailViewController>(shared_from_this()));
  auto picker = std::make_shared<QVAtPersonsRootViewController>();
  picker->initWithTickedPersonsItemDelegate(set, mentionPickerAnswer_);
  picker->setIsPush(true);
  toolbar()->textView()->resignFirstResponder();
  navigation->pushViewController(picker, true);
}

void QVFeedDetailViewController::mentionPickerDidPickPersons(
    const std::vector<std::shared_ptr<QVPersonTickItem>>& persons) {
  auto factory = QVPersonItemFactory::getInstance();
  std::vector<std::shared_ptr<QVPersonItem>> picked;
  std::string written;
  for (const auto& tick : persons) {
    // Only the network's own people can be answered.
    if (!tick || tick->type() != 1 || !tick->qvId()) continue;
    auto person = factory->personItemWithPersonId(tick->qvId());
    if (person && !person->name() && tick->personName()) {
      fnd::Dictionary info;
      info.set("id", fnd::Value(*tick->qvId()));
      info.set("name", fnd::Value(*tick->personName()));
      person = factory->personItemWithInfo(fnd::Value(std::move(info)));
    }
    if (!person) continue;
    const bool known = std::any_of(commentAtPersons_.begin(), commentAtPersons_.end(),
                                   [&](const auto& p) { return p && p->qvId() == person->qvId(); });
    if (!known) written += "@" + tick->nickname().value_or(tick->personName().value_or("")) + " ";
    picked.push_back(person);
  }
  commentAtPersons_ = picked;
  // The "@" that opened the picker gives way to the names of the people added.
  auto field = toolbar()->textView();
  std::string text = field->text();
  const size_t at = mentionSymbolLocation_.value_or(fnd::utf16Length(text));
  if (at < fnd::utf16Length(text) && fnd::utf16Substring(text, at, 1) == "@") {
    field->setText(ui::replacingRange(text, {at, 1}, written));
  } else {
    field->setText(text + written);
  }
  mentionSymbolLocation_.reset();
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto row = std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(i));
    auto author = row && row->commentItem() ? row->commentItem()->author() : nullptr;
    if (!author) continue;
    row->setAt(std::any_of(picked.begin(), picked.end(), [&](const auto& p) { return p->qvId() == author->qvId(); }));
  }
  updateAtPersonsView();
  tableView()->reloadData();
}

// ---- Comment row actions ------------------------------------------------------------------------------------

void QVFeedDetailViewController::commentCellAudioPlayButtonPressed(const fnd::Value& info) {
  if (auto row = commentRowOfInfo(info))
    QVTFeedPlayer::getInstance()->playButtonPressedWithObject(row->playingObject());
}

void QVFeedDetailViewController::qvPostFeedDetailCellTagButtonPressedWithInfo(const fnd::Value& info) {
  const fnd::Value& name = info["FWTableUserInfo"];
  auto nav = navigationController();
  if (!name.isString() || name.string().empty() || !nav) return;
  auto tag = QVTagItemFactory::getInstance()->tagItemWithTag(name.string());
  nav->pushViewController(QVNewTagFeatureViewController::initWithTagItemPostItem(tag, postItem_), true);
}

void QVFeedDetailViewController::qvPostFeedDetailCellLikersPressed(const fnd::Value&) {
  if (!postItem_ || !navigationController()) return;
  auto likers = std::make_shared<QVPostFavorsViewController>();
  likers->setPostItem(postItem_);
  navigationController()->pushViewController(likers, true);
}

void QVFeedDetailViewController::commentCellAvatarPressed(const fnd::Value& info) {
  auto row = commentRowOfInfo(info);
  auto comment = row ? row->commentItem() : nullptr;
  if (comment) pushProfileOfPerson(comment->author());
}

void QVFeedDetailViewController::commentCellComplaintButtonPressed(const fnd::Value& info) {
  auto row = commentRowOfInfo(info);
  if (!row) return;
  if (!WSQVAccountItem::getInstance()->isLoggedIn()) {
    std::shared_ptr<ui::ViewController> presenter = navigationController();
    if (!presenter) presenter = selfRef();
    QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(presenter);
    return;
  }
  const fnd::Value target(std::static_pointer_cast<fnd::Object>(row));
  std::vector<std::shared_ptr<QVRXTActionSheetItem>> items;
  const char* reasons[] = {"广告垃圾或色情淫秽信息", "骚扰或人身攻击", "疑似侵权内容", "激进时政、敏感内容"};
  for (int i = 0; i < 4; ++i)
    items.push_back(std::make_shared<QVRXTActionSheetItem>(
        reasons[i], "reportCommentWithInfo:",
        fnd::Value(fnd::Dictionary{{"item", target}, {"type", fnd::Value(std::to_string(i + 1))}})));
  items.push_back(QVRXTActionSheetItem::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", items);
  sheet->setFwDelegate(selfRef());
  sheet->showInView(*view());
}

void QVFeedDetailViewController::reportCommentWithInfo(const fnd::Value& info) {
  auto row = info["item"].objectAs<QVCommentCellItem>();
  auto comment = row ? row->commentItem() : nullptr;
  const fnd::Value& type = info["type"];
  if (!comment || !type.isString()) return;
  auto model = std::make_shared<WSQVReportCommentRequestModel>();
  model->setCommendId(comment->qvId());
  model->setType(type.string());
  std::weak_ptr<QVFeedDetailViewController> weakScreen = selfRef();
  QVFeedActionRequest::send(model, [weakScreen](bool succeeded) {
    if (!succeeded) return;
    UIAlertViewRUXI::postAlertWithMessage("举报成功！会尽快处理");
    if (auto screen = weakScreen.lock()) screen->closeLastSwipeMenuAnimated(true);
  });
}

void QVFeedDetailViewController::commentCellDeleteButtonPressed(const fnd::Value& info) {
  auto row = commentRowOfInfo(info);
  if (!row) return;
  auto item = std::make_shared<QVRXTActionSheetItem>(
      "删除评论", "deleteCommentWithInfo:", fnd::Value(std::static_pointer_cast<fnd::Object>(row)));
  item->setDestructive(true);
  auto sheet = QVRXTActionSheet::create("", {item, QVRXTActionSheetItem::cancelActionSheetItem()});
  sheet->setFwDelegate(selfRef());
  sheet->showInView(*view());
}

void QVFeedDetailViewController::deleteCommentWithInfo(const fnd::Value& info) {
  auto row = info.objectAs<QVCommentCellItem>();
  auto comment = row ? row->commentItem() : nullptr;
  auto post = postItem_;
  if (!comment || !post) return;
  const long at = rowOfComment(comment);
  if (comment->fake()) {
    // Still on its way: the upload stops, and the count never counted it.
    auto sending = std::find_if(sendingComments_.begin(), sendingComments_.end(),
                                [&](const SendingComment& c) { return c.local == comment; });
    if (at >= 0) tableView()->deleteCellAtIndexPath(ui::IndexPath::forRow(at, 0), ui::TableViewRowAnimation::Fade);
    if (sending != sendingComments_.end() && sending->request) {
      auto request = sending->request;
      request->cancel();
    }
    return;
  }
  auto model = std::make_shared<WSQVDeleteCommentRequestModel>();
  model->setCommentId(comment->qvId());
  QVTFeedPlayer::getInstance()->objectDidDelete(row->playingObject());
  std::weak_ptr<QVFeedDetailViewController> weakScreen = selfRef();
  QVFeedActionRequest::send(model, [weakScreen, post, comment](bool succeeded) {
    if (!succeeded) return;
    post->setCommentsCount(std::max<int64_t>(0, post->commentsCount() - 1));
    auto screen = weakScreen.lock();
    if (!screen || !screen->isViewLoaded()) return;
    const long row = screen->rowOfComment(comment);
    auto table = screen->tableView();
    if (row >= 0) table->deleteCellAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewRowAnimation::Fade);
    if (post->commentsCount() == 0 && post == screen->postItem()) {
      auto rows = screen->rows();
      // The closing row gives way to the empty-comments row.
      if (!std::dynamic_pointer_cast<QVCommentCellItem>(rows.lastCellItem()) &&
          rows.lastCellItem() != screen->feedDetailCellItem())
        rows.removeCellItemAtIndex(rows.cellItemsCount() - 1);
      table->appendCellItem(FWTableEmptyCellItem::itemWithEmptyCommentCellItem(), ui::TableViewRowAnimation::Fade);
    }
    table->reloadData();
  });
}

// ---- The operations menu ------------------------------------------------------------------------------------

namespace {

constexpr const char* kPostDeleteNotification = "kN_Post_Delete";
constexpr const char* kRecommendSucceededNotification = "RecommendSuccessed";
constexpr long kRecommendDeletedStatus = 610000;
constexpr double kMenuHUDSeconds = 1.5;

std::vector<std::string> feedDetailEditorTags() {
  std::vector<std::string> tags;
  const fnd::Value& value = WSQVAccountItem::getInstance()->editorTags();
  if (value.isArray() && value.arrayPtr())
    for (const auto& tag : *value.arrayPtr())
      if (tag.isString()) tags.push_back(tag.string());
  return tags;
}

}  // namespace

unsigned long QVFeedDetailViewController::moreOperationType() const {
  using Item = RXShareActivityViewItem;
  unsigned long bits = Item::kOperationGift;
  auto constants = WSQVUserSettings::sharedConstantItem();
  if (postItem_ && !postItem_->mute() && constants && constants->ios_cache_offline()) bits |= Item::kOperationCache;
  const auto uid = WSQVAccountItem::getInstance()->uid();
  const bool own = uid && postItem_ && postItem_->author() && postItem_->author()->qvId() == uid;
  bits |= own ? Item::kOperationDelete : Item::kOperationReport;
  const auto tags = feedDetailEditorTags();
  if (!tags.empty()) {
    const bool edited = referTag_ && std::find(tags.begin(), tags.end(), *referTag_) != tags.end();
    if (!edited) {
      bits |= Item::kOperationRecommend;
    } else if (fromType_ == 2) {
      bits |= Item::kOperationBlock;
      bits |= unRecommend_ ? Item::kOperationRecommend : Item::kOperationUnrecommend;
      bits |= postItem_ && postItem_->tagToped() ? Item::kOperationChannelUnpin : Item::kOperationChannelPin;
    } else {
      bits |= Item::kOperationBlock | Item::kOperationRecommend;
    }
  }
  return bits;
}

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
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(presenter, nullptr)) return;
  if (postItem_) showOperationSheet(0, 0);
}

void QVFeedDetailViewController::qvFeedDetailOperationViewMoreButtonPressed() {
  toolbar()->textView()->resignFirstResponder();
  if (postItem_) showOperationSheet(1, moreOperationType());
}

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
    case Item::kOperationDelete: {
      auto alert = ui::AlertView::make("", "确定删除吗？", "取消", {"确定"});
      alert->setCallback(fnd::guard(this, [](QVFeedDetailViewController& self, ui::AlertView& a, int index) {
        if (index != a.cancelButtonIndex()) self.deletePost();
      }));
      alert->show();
      break;
    }
    case Item::kOperationBlock: {
      auto alert = ui::AlertView::make("", "确定过滤吗?", "取消", {"确定"});
      alert->setCallback(fnd::guard(this, [](QVFeedDetailViewController& self, ui::AlertView& a, int index) {
        if (index != a.cancelButtonIndex()) self.blockPost();
      }));
      alert->show();
      break;
    }
    case Item::kOperationRecommend: {
      std::vector<std::shared_ptr<QVRXTActionSheetItem>> items;
      for (const auto& tag : feedDetailEditorTags())
        items.push_back(std::make_shared<QVRXTActionSheetItem>(tag, "recommendButtonPressed:", fnd::Value(tag)));
      items.push_back(QVRXTActionSheetItem::cancelActionSheetItem());
      auto sheet = QVRXTActionSheet::create("", items);
      sheet->setFwDelegate(selfRef());
      sheet->showInView(*view());
      break;
    }
    case Item::kOperationUnrecommend:
      unHotPost();
      if (postItem_->tagToped()) unpinPost();
      break;
    case Item::kOperationChannelPin: pinPost(); break;
    case Item::kOperationChannelUnpin: unpinPost(); break;
    default: break;
  }
}

size_t QVFeedDetailViewController::menuRequestsRunning() const {
  return static_cast<size_t>(
      std::count_if(menuRequests_.begin(), menuRequests_.end(), [](const auto& r) { return r && !r->finished(); }));
}

void QVFeedDetailViewController::sendMenuRequest(
    const std::shared_ptr<WSQVBaseRequestModel>& model,
    std::function<void(QVFeedDetailViewController&, bool, const fnd::ErrorRef&)> reply) {
  std::weak_ptr<QVFeedDetailViewController> weakScreen = selfRef();
  auto request = QVFeedActionRequest::sendWithError(
      model, [weakScreen, reply = std::move(reply)](bool succeeded, const fnd::ErrorRef& error) {
        if (auto screen = weakScreen.lock()) reply(*screen, succeeded, error);
      });
  std::erase_if(menuRequests_, [](const auto& r) { return !r || r->finished(); });
  if (!request->finished()) menuRequests_.push_back(request);
}

void QVFeedDetailViewController::reportPost(const std::shared_ptr<QVPostItem>& post) {
  postreport::showReasonSheet(post, selfRef(), *view());
}

void QVFeedDetailViewController::reportPostCont(const fnd::Value& info) {
  auto model = postreport::reportRequestFromSheetInfo(info);
  if (!model) return;
  sendMenuRequest(model, [](QVFeedDetailViewController&, bool succeeded, const fnd::ErrorRef&) {
    if (succeeded) UIAlertViewRUXI::postAlertWithMessage("举报成功！会尽快处理");
  });
}

void QVFeedDetailViewController::deletePost() {
  auto post = postItem_;
  if (!post) return;
  auto model = std::make_shared<WSQVPostDeleteRequestModel>();
  model->setPostId(post->qvId());
  sendMenuRequest(model, [post](QVFeedDetailViewController& self, bool succeeded, const fnd::ErrorRef&) {
    if (!succeeded) return;
    auto nav = self.navigationController();
    if (nav && nav->viewControllers().size() >= 2) {
      const auto& stack = nav->viewControllers();
      auto below = feedDetailShownScreen(stack[stack.size() - 2]);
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
    if (auto d = self.delegate()) {
      d->qvFeedDetailViewControllerDelegateDidBlockWithPostItem(post);
      self.backButtonPressed(nullptr);
    }
  });
}

void QVFeedDetailViewController::recommendButtonPressed(const fnd::Value& tag) {
  if (!tag.isString()) return;
  selectedTag_ = tag.string();
  if (!WSQVAccountItem::getInstance()->canEditWithTag(tag.string())) {
    sendHot(std::nullopt);
    return;
  }
  removeRecommendAlertView();
  recommendAlertView_ = std::make_shared<QVRecommendAlertView>(ui::Screen::main().bounds());
  recommendAlertView_->setDelegate(std::static_pointer_cast<QVRecommendAlertViewDelegate>(selfRef()));
  auto nav = navigationController();
  if (nav && nav->navigationBar()) {
    nav->view()->insertSubviewAbove(recommendAlertView_, nav->navigationBar());
  } else {
    view()->addSubview(recommendAlertView_);
  }
  setIgnoreKeyboardReaction(true);
}

void QVFeedDetailViewController::removeRecommendAlertView() {
  if (!recommendAlertView_) return;
  recommendAlertView_->removeFromSuperview();
  recommendAlertView_.reset();
  setIgnoreKeyboardReaction(false);
}

void QVFeedDetailViewController::qvRecommendAlertViewCancelButtonPressed() { removeRecommendAlertView(); }

void QVFeedDetailViewController::qvRecommendAlertViewCommendButtonPressedWithTextViewText(const std::string& text) {
  sendHot(text);
  removeRecommendAlertView();
}

void QVFeedDetailViewController::sendHot(const std::optional<std::string>& summary) {
  if (!postItem_) return;
  auto model = std::make_shared<WSQVPostHotRequestModel>();
  model->setPostId(postItem_->qvId());
  model->setTag(selectedTag_);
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
    if (!text || !text->isString() || text->string().empty() || !self.isViewLoaded() || !self.view()->window()) return;
    self.ruxiDeletedAlertMessage_ = text->string();
    self.showRuxiDeletedAlert();
  });
}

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
  if (auto d = delegate()) d->qvFeedDetailViewControllerDelegateEditorOperation();
}

void QVFeedDetailViewController::unpinPost() {
  auto post = postItem_;
  if (!post) return;
  post->setTagToped(false);
  if (referTag_) std::erase(post->tagTopedArray(), *referTag_);
  auto model = std::make_shared<WSQVTagUserPostUnTopRequestModel>();
  model->setTag(referTag_);
  model->setPostId(post->qvId());
  sendMenuRequest(model, [](QVFeedDetailViewController&, bool succeeded, const fnd::ErrorRef&) {
    if (succeeded) ui::ProgressHUD::showSuccess("已取消置顶", kMenuHUDSeconds);
  });
  if (auto d = delegate()) d->qvFeedDetailViewControllerDelegateEditorOperation();
}
