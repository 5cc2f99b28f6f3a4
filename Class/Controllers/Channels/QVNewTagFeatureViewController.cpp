#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"

#include <algorithm>
#include <mutex>

#include "Class/App/QVDataHelper.h"
#include "Class/App/QVIntroManager.h"
#include "Class/App/QVURLHandler.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Channels/JXTrackResultViewManager.h"
#include "Class/Controllers/Channels/QVNewTagHeaderCell.h"
#include "Class/Controllers/Channels/QVNewTagHeaderCellItem.h"
#include "Class/Controllers/Channels/QVNewTagHotFeedsViewController.h"
#include "Class/Controllers/Channels/QVNewTagNewFeedsViewController.h"
#include "Class/Controllers/Channels/QVTagOnlineListViewController.h"
#include "Class/Controllers/Channels/QVTagTrackRankViewController.h"
#include "Class/Controllers/Channels/QVTrackManager.h"
#include "Class/Controllers/Channels/QVTrackMineViewController.h"
#include "Class/Controllers/Feeds/QVHalfFeedCell.h"
#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Publish/QVPublishSessionStarter.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVTrackRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"

namespace {

// The header's, the sheet's and the grid's actions this page answers.
void registerTagFeatureSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using P = QVNewTagFeatureViewController;
    const std::string cls(P::staticClassName());
    auto route = [&cls](const std::string& selector, void (P::*method)(const fnd::Value&)) {
      NSObjectTools::registerSelector(cls, selector, [method](fnd::Object& receiver, const fnd::Array& args) {
        if (auto* page = dynamic_cast<P*>(&receiver)) (page->*method)(args.empty() ? fnd::Value() : args.front());
        return fnd::Value();
      });
    };
    using C = QVNewTagHeaderCell;
    route(C::kTopTagImageViewPressed, &P::qvNewTagHeaderCellTopTagImageViewPressed);
    route(C::kPersonItemViewPressed, &P::qvNewTagHeaderCellPersonItemViewPressed);
    route(C::kAtUserLinkPressed, &P::qvNewTagHeaderCellAtUserLinkPressedWithInfo);
    route(C::kRandomPlayButtonPressed, &P::qvNewTagHeaderCellRandomPlayButtonPressed);
    route(C::kSettingsButtonPressed, &P::qvNewTagHeaderCellSettingsButtonPressed);
    route(C::kTrackButtonPressed, &P::qvNewTagHeaderCellTrackButtonPressed);
    route(C::kOnlineButtonPressed, &P::qvNewTagHeaderCellOnlineButtonPressed);
    route(C::kRanklistButtonPressed, &P::qvNewTagHeaderCellRanklistButtonPressed);
    route(C::kHotButtonPressed, &P::qvNewTagHeaderCellHotButtonPressed);
    route(C::kNewButtonPressed, &P::qvNewTagHeaderCellNewButtonPressed);
    route("applyEditor", &P::applyEditor);
    route("unsubscribedTag", &P::unsubscribedTag);
    route(QVHalfFeedCell::kPlayPressed, &P::halfFeedCellPlayButtonPressedWithInfoInChannel);
  });
}

bool tagFeatureLevelState(int state) {
  auto audio = QVTFeedPlayer::getInstance()->audioPlayerForLevel(kQVPlayerLevelFeed);
  return audio && audio->state() == state;
}

}  // namespace

QVNewTagFeatureViewController::QVNewTagFeatureViewController() {
  registerTagFeatureSelectors();
  setSupportMusicWave(true);
  setObservePlayerNotifications(true);
}

std::shared_ptr<QVNewTagFeatureViewController> QVNewTagFeatureViewController::initWithTagItem(
    const std::shared_ptr<QVTagItem>& tag) {
  return initWithTagItemPostItem(tag, nullptr);
}

std::shared_ptr<QVNewTagFeatureViewController> QVNewTagFeatureViewController::initWithTagItemPostItem(
    const std::shared_ptr<QVTagItem>& tag, const std::shared_ptr<QVPostItem>&) {
  auto page = std::make_shared<QVNewTagFeatureViewController>();
  if (tag && tag->tag() && !tag->tag()->empty()) {
    page->setTagItem(tag);
  } else {
    page->setTagItem(QVTagItemFactory::getInstance()->tagItemWithTag(std::string()));
  }
  return page;
}

std::shared_ptr<WebServiceCallerDeletage> QVNewTagFeatureViewController::selfDelegate() {
  return std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this());
}

// ---- Models ----------------------------------------------------------------------------------------

const std::shared_ptr<QVNewTagHeaderCellItem>& QVNewTagFeatureViewController::tagHeaderCellItem() {
  if (!tagHeaderCellItem_) tagHeaderCellItem_ = std::make_shared<QVNewTagHeaderCellItem>();
  return tagHeaderCellItem_;
}

const std::shared_ptr<WSQVTagInfoRequestModel>& QVNewTagFeatureViewController::tagInfoRequestModel() {
  if (!tagInfoRequestModel_) {
    tagInfoRequestModel_ = std::make_shared<WSQVTagInfoRequestModel>();
    tagInfoRequestModel_->setDelegate(selfDelegate());
  }
  tagInfoRequestModel_->setTag(tagName());
  return tagInfoRequestModel_;
}

const std::shared_ptr<WSQVFeatureTagFeedsRequestModel>& QVNewTagFeatureViewController::featureTagFeedsRequestModel() {
  if (!featureTagFeedsRequestModel_) {
    featureTagFeedsRequestModel_ = std::make_shared<WSQVFeatureTagFeedsRequestModel>();
    featureTagFeedsRequestModel_->setDelegate(selfDelegate());
  }
  featureTagFeedsRequestModel_->setTag(tagName());
  return featureTagFeedsRequestModel_;
}

const std::shared_ptr<WSQVNewTagFeedsRequestModel>& QVNewTagFeatureViewController::tagNewFeedsRequestModel() {
  if (!tagNewFeedsRequestModel_) {
    tagNewFeedsRequestModel_ = std::make_shared<WSQVNewTagFeedsRequestModel>();
    tagNewFeedsRequestModel_->setDelegate(selfDelegate());
  }
  tagNewFeedsRequestModel_->setTag(tagName());
  return tagNewFeedsRequestModel_;
}

const std::shared_ptr<WSQVTagSubscribeRequestModel>& QVNewTagFeatureViewController::tagSubscribeRequestModel() {
  if (!tagSubscribeRequestModel_) {
    tagSubscribeRequestModel_ = std::make_shared<WSQVTagSubscribeRequestModel>();
    tagSubscribeRequestModel_->setDelegate(selfDelegate());
  }
  tagSubscribeRequestModel_->setTags(std::vector<std::string>{tagName()});
  return tagSubscribeRequestModel_;
}

const std::shared_ptr<WSQVTagUnsubscribeRequestModel>& QVNewTagFeatureViewController::tagUnsubscribeRequestModel() {
  if (!tagUnsubscribeRequestModel_) {
    tagUnsubscribeRequestModel_ = std::make_shared<WSQVTagUnsubscribeRequestModel>();
    tagUnsubscribeRequestModel_->setDelegate(selfDelegate());
  }
  tagUnsubscribeRequestModel_->setTags(std::vector<std::string>{tagName()});
  return tagUnsubscribeRequestModel_;
}

const std::shared_ptr<WSQVEditorApplyRequestModel>& QVNewTagFeatureViewController::editorApplyRequestModel() {
  if (!editorApplyRequestModel_) {
    editorApplyRequestModel_ = std::make_shared<WSQVEditorApplyRequestModel>();
    editorApplyRequestModel_->setDelegate(selfDelegate());
    editorApplyRequestModel_->setDisplayErrorInfo(false);
  }
  editorApplyRequestModel_->setTag(tagName());
  return editorApplyRequestModel_;
}

const std::shared_ptr<QVTrackPostRequestModel>& QVNewTagFeatureViewController::trackPostRequestModel() {
  if (!trackPostRequestModel_) {
    trackPostRequestModel_ = std::make_shared<QVTrackPostRequestModel>();
    trackPostRequestModel_->setDelegate(selfDelegate());
  }
  trackPostRequestModel_->setTag(tagName());
  return trackPostRequestModel_;
}

// ---- The screen ------------------------------------------------------------------------------------

void QVNewTagFeatureViewController::viewDidLoad() {
  QVNewBaseTagFeedsViewController::viewDidLoad();
  setTitle(tagName());
  recordStatIdWithObject(tagItem());
  setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
                            kPublishTitle, ui::BarButtonItemStyle::Done, nullptr, "addRuXiButtonPressed:",
                            fnd::guard(this, [](QVNewTagFeatureViewController& self,
                                                const fnd::ObjectRef& sender) { self.addRuXiButtonPressed(sender); })),
                        false);
}

void QVNewTagFeatureViewController::viewWillAppear(bool animated) {
  QVNewBaseTagFeedsViewController::viewWillAppear(animated);
  if (!firstAppearanceDone_) {
    firstAppearanceDone_ = true;
    QVDataHelper::getInstance()->refreshEditorInfo();
    ui::Application::shared().setStatusBarHidden(false);
    auto self = std::static_pointer_cast<QVNewTagFeatureViewController>(shared_from_this());
    fnd::RunLoop::main().performAfterDelay(this, kBeatInterval, [self] { self->channelBeat(); });
    if (WSQVUserSettings::getInstance()->channelFollowArrowIntroShown())
      QVIntroManager::getInstance()->showArrowIntroInViewFrameArrowDirectArrowOffSetIntroViewType(
          *view(), ui::Rect{102, 64, 210, 47}, 1, 165, 1);
  }
  if (!tagName().empty()) tagInfoRequestModel()->loadWithIsLoadingMore(false);
  auto player = QVTFeedPlayer::getInstance();
  const bool playing = tagFeatureLevelState(QVTAudioPlayer::Playing) && player->randomPlayWithTag(tagItem());
  tagHeaderCellItem()->setPlayerState(playing ? 2 : 0);
}

void QVNewTagFeatureViewController::cancelAppRequests() {
  for (const auto& model : std::initializer_list<std::shared_ptr<WSQVBaseRequestModel>>{
           tagSubscribeRequestModel_, tagUnsubscribeRequestModel_, featureTagFeedsRequestModel_, tagInfoRequestModel_})
    if (model) model->clearDelegateAndCancel();
  QVNewBaseTagFeedsViewController::cancelAppRequests();
}

void QVNewTagFeatureViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVNewBaseTagFeedsViewController::itemsWillReloadWithTableView(table);
  if (!tagName().empty()) tagInfoRequestModel()->loadWithIsLoadingMore(false);
}

void QVNewTagFeatureViewController::applicationDidBecomeActive(const fnd::Notification& n) {
  QVNewBaseTagFeedsViewController::applicationDidBecomeActive(n);
  if (!tagName().empty()) tagInfoRequestModel()->loadWithIsLoadingMore(false);
}

void QVNewTagFeatureViewController::feedsPlayerDidPlay(const fnd::Notification& n) {
  QVNewBaseTagFeedsViewController::feedsPlayerDidPlay(n);
  if (isViewLoaded()) tableView()->reloadData();
}

void QVNewTagFeatureViewController::feedsPlayerDidPause(const fnd::Notification& n) {
  QVNewBaseTagFeedsViewController::feedsPlayerDidPause(n);
  if (isViewLoaded()) tableView()->reloadData();
}

void QVNewTagFeatureViewController::feedsPlayerDidResume(const fnd::Notification& n) {
  QVNewBaseTagFeedsViewController::feedsPlayerDidResume(n);
  if (isViewLoaded()) tableView()->reloadData();
}

void QVNewTagFeatureViewController::feedsPlayerDidStop(const fnd::Notification& n) {
  QVNewBaseTagFeedsViewController::feedsPlayerDidStop(n);
  if (isViewLoaded()) tableView()->reloadData();
}

void QVNewTagFeatureViewController::reloadTableView() {
  tagHeaderCellItem()->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tagItem())));
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
}

void QVNewTagFeatureViewController::insertHeaderIfMissing() {
  auto rows = this->rows();
  if (!tagHeaderCellItem_ || rows.containsCellItem(tagHeaderCellItem_)) return;
  rows.insertCellItem(tagHeaderCellItem_, 0);
}

// ---- Replies ---------------------------------------------------------------------------------------

void QVNewTagFeatureViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                  const fnd::Value& results) {
  QVNewBaseTagFeedsViewController::webServiceCallerDidGetResults(caller, results);
  auto tag = tagItem();
  if (caller == tagInfoRequestModel_) {
    if (auto fresh = tagInfoRequestModel_->tagItem()) setTagItem(fresh);
    tagHeaderCellItem()->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tagItem())));
    std::shared_ptr<WSQVFeedsRequestModel> grid;
    if (tagItem()->hot()) {
      grid = featureTagFeedsRequestModel();
    } else {
      grid = tagNewFeedsRequestModel();
    }
    setRequestModel(grid);
    loadRequestModel(grid, false);
  } else if (caller == tagSubscribeRequestModel_) {
    UIAlertViewRUXI::postAlertWithMessageAnimatedDuration(kSubscribedToast, true, 1.5);
    tag->setSubscribeCount(tag->subscribeCount() + 1);
    tag->setSubscribed(true);
    reloadTableView();
    return;
  } else if (caller == tagUnsubscribeRequestModel_) {
    tag->setSubscribeCount(tag->subscribeCount() - 1);
    tag->setSubscribed(false);
    tag->setTop(false);
    reloadTableView();
    return;
  } else if (caller == trackPostRequestModel_) {
    QVTrackManager::getInstance()->setIsTrackForTag(tagName(), true);
    // The program's one result card (a second card made here would stack
    // over it and answer nobody's close or spring rules).
    if (auto result = trackPostRequestModel_->trackResultItem())
      JXTrackResultViewManager::getInstance()->showWithTrackResultItem(result);
    reloadTableView();
    return;
  } else if (caller == editorApplyRequestModel_) {
    ui::ProgressHUD::showSuccess(kApplySucceeded, 1.5);
  }
  insertHeaderIfMissing();
  tableView()->reloadData();
}

void QVNewTagFeatureViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVNewBaseTagFeedsViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (caller == tagSubscribeRequestModel_ || caller == tagUnsubscribeRequestModel_) {
    reloadTableView();
  } else if (caller == trackPostRequestModel_) {
    QVTrackManager::getInstance()->setIsTrackForTag(tagName(), false);
    reloadTableView();
  } else if (caller == editorApplyRequestModel_) {
    ui::ProgressHUD::showError(kApplyFailed, 1.5);
  }
}

// ---- Header actions --------------------------------------------------------------------------------

void QVNewTagFeatureViewController::qvNewTagHeaderCellTopTagImageViewPressed(const fnd::Value&) {
  auto target = tagItem() ? tagItem()->gotoPageItem() : nullptr;
  if (!target) return;
  if (QVHomeTimelineServices::needCheckLogin(target, navigationController())) return;
  QVHomeTimelineServices::handlePush(target, true, false);
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellPersonItemViewPressed(const fnd::Value& info) {
  auto person = info["FWTableUserInfo"].objectAs<QVPersonItem>();
  auto nav = navigationController();
  if (!person || !nav) return;
  nav->pushViewController(QVProfileRootViewController::initWithPersonItem(person), true);
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellAtUserLinkPressedWithInfo(const fnd::Value& info) {
  const fnd::Value& url = info["FWTableUserInfo"];
  if (!url.isString()) return;
  QVURLHandler::handleOpenURL(url.string(), appDelegate(), false, true);
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellRandomPlayButtonPressed(const fnd::Value&) {
  if (!Ru_Reachability_rx::isReachable()) {
    UIAlertViewRUXI::postAlertWithMessage(kNoNetworkToast);
    return;
  }
  auto player = QVTFeedPlayer::getInstance();
  auto header = tagHeaderCellItem();
  if (header->playerState() == 0) {
    if (tagFeatureLevelState(QVTAudioPlayer::Paused) && player->randomPlayWithTag(tagItem())) {
      player->continueWithFeedPlayerLevel_Feed();
      header->setPlayerState(2);
    } else {
      player->stopWithPlayerLevel(kQVPlayerLevelFeed);
      header->setPlayerState(2);
      std::vector<std::shared_ptr<QVPostItem>> posts = playListArray();
      if (posts.empty()) {
        header->setPlayerState(0);
        reloadTableView();
        return;
      }
      std::shuffle(posts.begin(), posts.end(), shuffleEngine_);
      player->playlist()->appendPlayingObjectsAlbumItem(posts, nullptr);
      player->playlist()->setSinglePlayUrl(std::nullopt);
      player->playButtonPressedWithObject(std::make_shared<QVFeedPlayingPlaceHolder>(posts.front()));
      player->setPlaylistTag(tagItem());
      player->setPlayerFromType(5);
    }
  } else {
    player->stop();
    header->setPlayerState(0);
    if (auto nav = navigationController())
      if (auto wave = UINavigationControllerMusicWave::musicWaveView(*nav)) wave->setHidden(true);
  }
  reloadTableView();
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellSettingsButtonPressed(const fnd::Value& info) {
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(navigationController())) return;
  auto cell = info["FWTableCell"].objectAs<QVNewTagHeaderCell>();
  const unsigned long type = cell ? cell->type() : (tagItem()->subscribed() ? 1 : 0);
  if (type == 0) {
    // A second tap before the reply opens the sheet instead of subscribing twice.
    if (cell) cell->setType(1);
    tagSubscribeRequestModel()->loadWithIsLoadingMore(false);
    return;
  }
  std::vector<std::shared_ptr<QVRXTActionSheet::Item>> items;
  bool editor = false;
  const std::string name = fnd::toLower(tagName());
  if (const fnd::Array* tags = WSQVAccountItem::getInstance()->editorTags().arrayPtr())
    for (const auto& t : *tags)
      if (t.isString() && fnd::toLower(t.string()) == name) editor = true;
  if (!editor)
    items.push_back(std::make_shared<QVRXTActionSheet::Item>(kApplyEditorTitle, "applyEditor", fnd::Value()));
  items.push_back(std::make_shared<QVRXTActionSheet::Item>(kUnsubscribeTitle, "unsubscribedTag", fnd::Value()));
  items.push_back(QVRXTActionSheet::Item::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", std::move(items));
  sheet->setFwDelegate(shared_from_this());
  sheet->showInView(*view());
}

void QVNewTagFeatureViewController::applyEditor(const fnd::Value&) {
  editorApplyRequestModel()->loadWithIsLoadingMore(false);
}

void QVNewTagFeatureViewController::unsubscribedTag(const fnd::Value&) {
  tagUnsubscribeRequestModel()->loadWithIsLoadingMore(false);
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellTrackButtonPressed(const fnd::Value&) {
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(navigationController())) return;
  if (!tagItem()->hot()) return;
  if (QVTrackManager::getInstance()->isTrackForTag(tagName())) {
    if (auto nav = navigationController()) {
      auto mine = std::make_shared<QVTrackMineViewController>();
      mine->setTagItem(tagItem());
      nav->pushViewController(mine, true);
    }
    return;
  }
  reloadTableView();
  trackPostRequestModel()->loadWithIsLoadingMore(false);
}

void QVNewTagFeatureViewController::pushWithTag(const std::shared_ptr<QVNewBaseTagFeedsViewController>& screen) {
  auto nav = navigationController();
  if (!nav) return;
  screen->setTagItem(tagItem());
  nav->pushViewController(screen, true);
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellOnlineButtonPressed(const fnd::Value&) {
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(navigationController())) return;
  auto nav = navigationController();
  if (!nav) return;
  auto list = std::make_shared<QVTagOnlineListViewController>();
  list->setTagItem(tagItem());
  nav->pushViewController(list, true);
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellRanklistButtonPressed(const fnd::Value&) {
  auto nav = navigationController();
  if (!nav) return;
  auto ranking = std::make_shared<QVTagTrackRankViewController>();
  ranking->setTagItem(tagItem());
  nav->pushViewController(ranking, true);
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellHotButtonPressed(const fnd::Value&) {
  pushWithTag(std::make_shared<QVNewTagHotFeedsViewController>());
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellNewButtonPressed(const fnd::Value&) {
  pushWithTag(std::make_shared<QVNewTagNewFeedsViewController>());
}

// ---- The grid's play button --------------------------------------------------------------------------

void QVNewTagFeatureViewController::halfFeedCellPlayButtonPressedWithInfoInChannel(const fnd::Value& info) {
  // The grid plays or stops the tile; a running random play of the channel ends either way.
  halfFeedCellPlayButtonPressedWithInfo(info);
  tagHeaderCellItem()->setPlayerState(0);
  tableView()->reloadData();
}

// ---- Publishing ----------------------------------------------------------------------------------------

void QVNewTagFeatureViewController::addRuXiButtonPressed(const fnd::ObjectRef&) {
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(navigationController())) return;
  if (!tagItem() || !tagItem()->tag()) return;
  auto starter = std::make_shared<QVPublishSessionStarter>();
  starter->startPublishSessionWithViewControllerFromImagePickerTagsMentions(
      std::static_pointer_cast<ui::ViewController>(shared_from_this()), false, {tagName()}, fnd::Value());
}
