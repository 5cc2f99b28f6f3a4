/*
 * Runs a channel page: a header row above a grid of posts. Appearing, reloading and becoming
 * active each send the tag info request, unless the channel's name is empty. Its reply replaces
 * the tag item, picks the feature or the newest grid model by the hot flag and loads it; the
 * grid's reply passes through the base class, after which the header is put back on top if it is
 * missing. Presses in the cells reach the page through routes registered once and open other
 * screens, start the random play or send the track request.
 */
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"

#include <mutex>

#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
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
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVTrackRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"

namespace {

// The header's, the sheet's and the grid's actions this page answers.
void registerTagFeatureSelectors() {
  // Routes are registered for the class, not for one page, so a single pass serves all instances.
  static std::once_flag once;
  std::call_once(once, [] {
    using P = QVNewTagFeatureViewController;
    using C = QVNewTagHeaderCell;
    NSObjectTools::registerRoute<P>(C::kTopTagImageViewPressed, &P::qvNewTagHeaderCellTopTagImageViewPressed);
    NSObjectTools::registerRoute<P>(C::kPersonItemViewPressed, &P::qvNewTagHeaderCellPersonItemViewPressed);
    NSObjectTools::registerRoute<P>(C::kAtUserLinkPressed, &P::qvNewTagHeaderCellAtUserLinkPressedWithInfo);
    NSObjectTools::registerRoute<P>(C::kRandomPlayButtonPressed, &P::qvNewTagHeaderCellRandomPlayButtonPressed);
    NSObjectTools::registerRoute<P>(C::kSettingsButtonPressed, &P::qvNewTagHeaderCellSettingsButtonPressed);
    NSObjectTools::registerRoute<P>(C::kTrackButtonPressed, &P::qvNewTagHeaderCellTrackButtonPressed);
    NSObjectTools::registerRoute<P>(C::kOnlineButtonPressed, &P::qvNewTagHeaderCellOnlineButtonPressed);
    NSObjectTools::registerRoute<P>(C::kRanklistButtonPressed, &P::qvNewTagHeaderCellRanklistButtonPressed);
    NSObjectTools::registerRoute<P>(C::kHotButtonPressed, &P::qvNewTagHeaderCellHotButtonPressed);
    NSObjectTools::registerRoute<P>(C::kNewButtonPressed, &P::qvNewTagHeaderCellNewButtonPressed);
    P::routeSheetSelectors<P>();
    // The grid's play press goes to the channel's own handler, which also ends the random play,
    // instead of straight to the grid's.
    NSObjectTools::registerRoute<P>(QVHalfFeedCell::kPlayPressed, &P::halfFeedCellPlayButtonPressedWithInfoInChannel);
  });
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

// The post is not used. A tag item that is null or has no name is swapped for the factory's item
// for the empty string, so the page starts with a tag item request and the name checks below
// decide what is sent.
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

// shared_from_this works only once a shared_ptr owns the page, so this can't be called from the
// constructor; the model accessors call it when a model is first made.
std::shared_ptr<WebServiceCallerDeletage> QVNewTagFeatureViewController::selfDelegate() {
  return std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this());
}

// ---- Models ----------------------------------------------------------------------------------------

const std::shared_ptr<QVNewTagHeaderCellItem>& QVNewTagFeatureViewController::tagHeaderCellItem() {
  // Made on first use. insertHeaderIfMissing looks at the member itself, and so adds no header
  // before something has asked for the item.
  if (!tagHeaderCellItem_) tagHeaderCellItem_ = std::make_shared<QVNewTagHeaderCellItem>();
  return tagHeaderCellItem_;
}

const std::shared_ptr<WSQVFeatureTagFeedsRequestModel>& QVNewTagFeatureViewController::featureTagFeedsRequestModel() {
  if (!featureTagFeedsRequestModel_) {
    featureTagFeedsRequestModel_ = std::make_shared<WSQVFeatureTagFeedsRequestModel>();
    featureTagFeedsRequestModel_->setDelegate(selfDelegate());
  }
  // Set on every call, not just when the model is made, because the tag info reply can replace the
  // tag item.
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
  // Returning from a pushed screen makes the page appear again; without the flag each return would
  // start one more chain of beats beside the pending one.
  if (!firstAppearanceDone_) {
    firstAppearanceDone_ = true;
    QVUnreadCounters::getInstance()->refreshEditorInfo();
    ui::Application::shared().setStatusBarHidden(false);
    auto self = std::static_pointer_cast<QVNewTagFeatureViewController>(shared_from_this());
    // The first beat waits a full interval of 180 s, and channelBeat then schedules the next
    // itself. applicationDidBecomeActive beats at once instead.
    fnd::RunLoop::main().performAfterDelay(this, kBeatInterval, [self] { self->channelBeat(); });
    if (WSQVUserSettings::getInstance()->channelFollowArrowIntroShown())
      QVIntroManager::getInstance()->showArrowIntroInViewFrameArrowDirectArrowOffSetIntroViewType(
          *view(), ui::Rect{102, 64, 210, 47}, 1, 165, 1);
  }
  // Asked on every appearance; the reply also reloads the grid, so coming back to the page
  // refreshes both.
  if (!tagName().empty()) tagInfoRequestModel()->loadWithIsLoadingMore(false);
  syncChannelPlayerState();
}

unsigned long QVNewTagFeatureViewController::channelPlayerState() { return tagHeaderCellItem()->playerState(); }

void QVNewTagFeatureViewController::setChannelPlayerState(unsigned long state) {
  tagHeaderCellItem()->setPlayerState(state);
}

// The page's own requests are cancelled before the base class cancels its share. The member is
// tested in place of calling the accessor, which would make a model just to cancel it.
void QVNewTagFeatureViewController::cancelAppRequests() {
  cancelChannelHeaderRequests();
  if (featureTagFeedsRequestModel_) featureTagFeedsRequestModel_->clearDelegateAndCancel();
  QVNewBaseTagFeedsViewController::cancelAppRequests();
}

void QVNewTagFeatureViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVNewBaseTagFeedsViewController::itemsWillReloadWithTableView(table);
  // A reload asks for the tag info too, so a channel whose hot flag has changed switches to the
  // other grid model when the reply arrives.
  if (!tagName().empty()) tagInfoRequestModel()->loadWithIsLoadingMore(false);
}

void QVNewTagFeatureViewController::applicationDidBecomeActive(const fnd::Notification& n) {
  QVNewBaseTagFeedsViewController::applicationDidBecomeActive(n);
  if (!tagName().empty()) tagInfoRequestModel()->loadWithIsLoadingMore(false);
}

void QVNewTagFeatureViewController::feedsPlayerDidPlay(const fnd::Notification& n) {
  QVNewBaseTagFeedsViewController::feedsPlayerDidPlay(n);
  // Redraws the rows after the base class has handled the player's change. The three handlers
  // after this one follow the same pattern; while no view is loaded the table is left alone.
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
  // The header item keeps its own raw object, so it must be given the current tag item before the
  // rows are redrawn; otherwise the header would show the earlier one.
  tagHeaderCellItem()->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tagItem())));
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
}

void QVNewTagFeatureViewController::insertHeaderIfMissing() {
  auto rows = this->rows();
  // The containment check keeps a later reply from adding a second header. Position 0 puts it
  // above the posts.
  if (!tagHeaderCellItem_ || rows.containsCellItem(tagHeaderCellItem_)) return;
  rows.insertCellItem(tagHeaderCellItem_, 0);
}

// ---- Replies ---------------------------------------------------------------------------------------

void QVNewTagFeatureViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                  const fnd::Value& results) {
  // The base class goes first because it works on the rows; whether the header is missing can only
  // be told afterwards.
  QVNewBaseTagFeedsViewController::webServiceCallerDidGetResults(caller, results);
  if (isTagInfoReply(caller)) {
    // A reply without a tag item keeps the old one. The replacement comes before the lines below,
    // since the header's content, the hot flag and the model's tag are all read from it.
    if (auto fresh = tagInfoRequestModel()->tagItem()) setTagItem(fresh);
    tagHeaderCellItem()->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tagItem())));
    std::shared_ptr<WSQVFeedsRequestModel> grid;
    if (tagItem()->hot()) {
      grid = featureTagFeedsRequestModel();
    } else {
      grid = tagNewFeedsRequestModel();
    }
    // Made the current model before loading, because the base class recognises a first page by
    // comparing the caller with requestModel().
    setRequestModel(grid);
    loadRequestModel(grid, false);
  } else if (caller == trackPostRequestModel_) {
    // From here on a press on the track button opens QVTrackMineViewController instead of sending
    // the request again.
    QVTrackManager::getInstance()->setIsTrackForTag(tagName(), true);
    // The program's one result card (a second card made here would stack
    // over it and answer nobody's close or spring rules).
    if (auto result = trackPostRequestModel_->trackResultItem())
      JXTrackResultViewManager::getInstance()->showWithTrackResultItem(result);
    reloadTableView();
    return;
  } else if (channelHeaderDidGetResults(caller)) {
    return;
  }
  // Reached by the tag info reply, so that the header can stand before the grid has loaded, as
  // well as by the grid's own replies.
  insertHeaderIfMissing();
  tableView()->reloadData();
}

void QVNewTagFeatureViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVNewBaseTagFeedsViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (caller == trackPostRequestModel_) {
    // A failed track request clears the mark for this channel; other failures are offered to the
    // header's own handling.
    QVTrackManager::getInstance()->setIsTrackForTag(tagName(), false);
    reloadTableView();
  } else {
    channelHeaderDidFail(caller);
  }
}

// ---- Header actions --------------------------------------------------------------------------------

void QVNewTagFeatureViewController::qvNewTagHeaderCellTopTagImageViewPressed(const fnd::Value&) {
  // This handler and the four after it only turn a header route into a shared channel action,
  // passing the info on where the action takes it.
  openChannelCoverTarget();
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellPersonItemViewPressed(const fnd::Value& info) {
  openChannelEditorProfile(info);
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellAtUserLinkPressedWithInfo(const fnd::Value& info) {
  openChannelDescriptionLink(info);
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellRandomPlayButtonPressed(const fnd::Value&) {
  channelRandomPlayButtonPressed();
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellSettingsButtonPressed(const fnd::Value& info) {
  channelSettingsButtonPressed(info);
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellTrackButtonPressed(const fnd::Value&) {
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(navigationController())) return;
  if (!tagItem()->hot()) return;
  // A channel already tracked leads to its own track screen; the request is only for one not yet
  // tracked.
  if (QVTrackManager::getInstance()->isTrackForTag(tagName())) {
    if (auto nav = navigationController()) {
      auto mine = std::make_shared<QVTrackMineViewController>();
      mine->setTagItem(tagItem());
      nav->pushViewController(mine, true);
    }
    return;
  }
  reloadTableView();
  // Nothing is marked as tracked yet; the reply handlers set it to true or false.
  trackPostRequestModel()->loadWithIsLoadingMore(false);
}

// The tag item is handed over before the push, so that the new screen has its channel's name when
// its view loads. Without a navigation controller the press has no effect.
void QVNewTagFeatureViewController::pushWithTag(const std::shared_ptr<QVNewBaseTagFeedsViewController>& screen) {
  auto nav = navigationController();
  if (!nav) return;
  screen->setTagItem(tagItem());
  nav->pushViewController(screen, true);
}

void QVNewTagFeatureViewController::qvNewTagHeaderCellOnlineButtonPressed(const fnd::Value&) {
  // Asks for a login like the track button; the ranking, hot and newest screens are pushed without
  // this check.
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
  // State 0 goes in before the redraw, so that the header row is drawn with the random play ended.
  tagHeaderCellItem()->setPlayerState(0);
  tableView()->reloadData();
}

// ---- Publishing ----------------------------------------------------------------------------------------

void QVNewTagFeatureViewController::addRuXiButtonPressed(const fnd::ObjectRef&) { publishIntoChannel(); }
