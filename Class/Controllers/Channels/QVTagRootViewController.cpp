/*
 * Runs a channel's page: two child feeds, hottest at index 0 and newest at index 1, under one
 * shared header row and one shared pager row. The page owns the current tag and hands it to the
 * children, which report back as their delegate. Besides the children's loads it makes its own
 * feed requests, which fill playList_, a fallback for random play. A beat request repeats while
 * the page is shown and the app is active. Player notifications and tag replies change the shared
 * header item, and reloadTableView() then redraws the current child.
 */
#include "Class/Controllers/Channels/QVTagRootViewController.h"

#include <mutex>

#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/Controllers/Channels/QVSpecialTagTopCell.h"
#include "Class/Controllers/Channels/QVSpecialTagTopCellItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVViewPagerCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {

// Ties the header cell's actions to this class. Each constructor call gets here, but the once flag
// lets the registration happen a single time per process.
void registerTagRootSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using R = QVTagRootViewController;
    using C = QVSpecialTagTopCell;
    NSObjectTools::registerRoute<R>(C::kAtUserLinkPressed, &R::specialTagTopCellAtUserLinkPressedWithInfo);
    NSObjectTools::registerRoute<R>(C::kTopTagImageViewPressed, &R::specialTagTopCellTopTagImageViewPressed);
    NSObjectTools::registerRoute<R>(C::kPersonItemViewPressed, &R::specialTagTopCellPersonItemViewPressed);
    NSObjectTools::registerRoute<R>(C::kRandomPlayButtonPressed, &R::specialTagTopCellRandomPlayButtonPressed);
    NSObjectTools::registerRoute<R>(C::kSettingsButtonPressed, &R::specialTagTopCellSettingsButtonPressed);
    R::routeSheetSelectors<R>();
  });
}

// False also when the model has no HTTP request. The reply code uses this to decide whether a load
// from the server must follow, so a reply that did not come from the cache ends the sequence.
bool servedFromCache(const WSQVBaseRequestModel& model) {
  const auto& request = model.httpRequest();
  return request && request->didUseCachedResponse();
}

}  // namespace

QVTagRootViewController::QVTagRootViewController() {
  registerTagRootSelectors();
  setShouldNotOverrideParentNavigationItems(true);
  setSupportMusicWave(true);
  setObservePlayerNotifications(true);
}

// Delayed beats are filed under this pointer and have to be dropped before it becomes invalid.
QVTagRootViewController::~QVTagRootViewController() { fnd::RunLoop::main().cancelPerforms(this); }

std::shared_ptr<QVTagRootViewController> QVTagRootViewController::initWithTagItem(
    const std::shared_ptr<QVTagItem>& tag) {
  return initWithTagItemPostItem(tag, nullptr);
}

std::shared_ptr<QVTagRootViewController> QVTagRootViewController::initWithTagItemPostItem(
    const std::shared_ptr<QVTagItem>& tag, const std::shared_ptr<QVPostItem>&) {
  auto page = std::make_shared<QVTagRootViewController>();
  // A null tag, or one with a missing or empty name, is replaced by an item from the factory, so a
  // page made here gets a tag item in each case.
  if (tag && tag->tag() && !tag->tag()->empty()) {
    page->setTagItem(tag);
  } else {
    page->setTagItem(QVTagItemFactory::getInstance()->tagItemWithTag(std::string()));
  }
  // The order of the classes sets the indexes used all through this code: grid(0) is the hottest
  // feed, grid(1) the newest. The pager titles in viewPagerCellItem() follow the same order, so a
  // change here has to be made there too.
  page->initWithViewControllerClasses(
      std::vector<std::string>{std::string(QVTagHotFeedsViewController::staticClassName()),
                               std::string(QVTagNewFeedsViewController::staticClassName())});
  return page;
}

// Gives an empty string for a missing tag as well as for a tag without a name. Callers test for
// empty before they ask for tag info.
std::string QVTagRootViewController::tagName() const { return tagItem_ ? tagItem_->tag().value_or("") : std::string(); }

// shared_from_this() needs a shared_ptr that already owns the page, so the request getters using
// this must not be called from the constructor.
std::shared_ptr<WebServiceCallerDeletage> QVTagRootViewController::selfDelegate() {
  return std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this());
}

// Null when the child at this index is not a tag feeds page, or there is none; callers have to
// check.
std::shared_ptr<QVBaseTagFeedsViewController> QVTagRootViewController::grid(long index) const {
  return std::dynamic_pointer_cast<QVBaseTagFeedsViewController>(viewControllerForIndex(index));
}

// One item serves both children, so the player state kept in it looks the same whichever feed is
// in front. The tag is put in when the item is made; after tagItem_ is replaced, the item shows
// the old one until reloadTableView() sets it again.
const std::shared_ptr<QVSpecialTagTopCellItem>& QVTagRootViewController::specialTagTopCellItem() {
  if (!specialTagTopCellItem_) {
    specialTagTopCellItem_ = std::make_shared<QVSpecialTagTopCellItem>();
    specialTagTopCellItem_->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tagItem_)));
  }
  return specialTagTopCellItem_;
}

const std::shared_ptr<QVViewPagerCellItem>& QVTagRootViewController::viewPagerCellItem() {
  if (!viewPagerCellItem_) {
    viewPagerCellItem_ = std::make_shared<QVViewPagerCellItem>();
    // The titles stand in the order of the child pages, so the pager's current index is also the
    // index of the page.
    viewPagerCellItem_->setRawObject(fnd::Value(fnd::Array{fnd::Value("最热"), fnd::Value("最新")}));
  }
  return viewPagerCellItem_;
}

// ---- Requests ------------------------------------------------------------------------------------

const std::shared_ptr<WSQVHotTagFeedsRequestModel>& QVTagRootViewController::hotTagFeedsRequestModel() {
  if (!hotTagFeedsRequestModel_) {
    hotTagFeedsRequestModel_ = std::make_shared<WSQVHotTagFeedsRequestModel>();
    hotTagFeedsRequestModel_->setDelegate(selfDelegate());
    // The page's own feed loads run beside those of the children, and their errors are not shown
    // to the user.
    hotTagFeedsRequestModel_->setDisplayErrorInfo(false);
  }
  // Set on each call, not just on creation, so a request made earlier follows a tag that was
  // replaced since.
  hotTagFeedsRequestModel_->setTag(tagName());
  return hotTagFeedsRequestModel_;
}

const std::shared_ptr<WSQVNewTagFeedsRequestModel>& QVTagRootViewController::newTagFeedsRequestModel() {
  if (!newTagFeedsRequestModel_) {
    newTagFeedsRequestModel_ = std::make_shared<WSQVNewTagFeedsRequestModel>();
    newTagFeedsRequestModel_->setDelegate(selfDelegate());
    newTagFeedsRequestModel_->setDisplayErrorInfo(false);
  }
  newTagFeedsRequestModel_->setTag(tagName());
  return newTagFeedsRequestModel_;
}

// Has no delegate: a beat's reply does not come back to this page.
const std::shared_ptr<WSQVChannelBeatRequestModel>& QVTagRootViewController::channelBeatRequestModel() {
  if (!channelBeatRequestModel_) {
    channelBeatRequestModel_ = std::make_shared<WSQVChannelBeatRequestModel>();
    channelBeatRequestModel_->setDisplayErrorInfo(false);
  }
  channelBeatRequestModel_->setChannelname(tagName());
  return channelBeatRequestModel_;
}

// Sends one beat and books the next, so a single call starts an endless chain, which stops only
// when the delayed calls of this page are cancelled. Whoever starts a chain cancels first;
// otherwise two chains would run side by side and double the beats.
void QVTagRootViewController::channelBeat() {
  channelBeatRequestModel()->loadWithIsLoadingMore(false);
  fnd::RunLoop::main().performAfterDelay(this, kBeatInterval,
                                         fnd::guard(this, [](QVTagRootViewController& page) { page.channelBeat(); }));
}

// ---- The page's own playlist -------------------------------------------------------------------------

void QVTagRootViewController::assemblyPlayListWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>& model) {
  // A first page replaces the list, a further page adds to it: 20 posts, then 15 more with
  // isLoadingMore() give 35, while a fresh first page of 18 gives 18. Feed items that are not
  // posts, or have no post, are left out.
  if (!model->isLoadingMore()) playList_.clear();
  for (const auto& item : model->feedItems())
    if (auto entry = std::dynamic_pointer_cast<QVPostFeedItem>(item))
      if (entry->postItem()) playList_.push_back(entry->postItem());
}

// Marks the posts with the channel they were reached through. The post objects are changed in
// place, so the entries that playList_ shares with the feed carry the marks too.
void QVTagRootViewController::dataSourceAddObjectFromFeedItems(const std::shared_ptr<WSQVFeedsRequestModel>& model) {
  for (const auto& item : model->feedItems())
    if (auto entry = std::dynamic_pointer_cast<QVPostFeedItem>(item))
      if (const auto& post = entry->postItem()) {
        post->setMyReferTag(tagName());
        post->setMyReferTagSubscribeCount(tagItem_ ? tagItem_->subscribeCount() : 0);
      }
}

// ---- Container ---------------------------------------------------------------------------------------

void QVTagRootViewController::childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child,
                                                              size_t index) {
  QVRXRootViewController::childViewControllerViewWillLoad(child, index);
  auto page = std::dynamic_pointer_cast<QVBaseTagFeedsViewController>(child);
  if (!page) return;
  // The children live inside this page, which puts its publish button in the navigation bar; they
  // are told to leave the bar's items alone.
  page->setShouldNotOverrideParentNavigationItems(true);
  page->setDelegate(std::dynamic_pointer_cast<QVBaseTagFeedsViewControllerDelegate>(shared_from_this()));
  // Both children get the same header and pager items, so a change made once holds for both feeds.
  page->setSpecialTagTopCellItem(specialTagTopCellItem());
  page->setViewPagerCellItem(viewPagerCellItem());
  page->setTagItem(tagItem_);
}

void QVTagRootViewController::viewControllersWillTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                             const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXRootViewController::viewControllersWillTransitFrom(from, to);
  auto next = std::dynamic_pointer_cast<QVBaseTagFeedsViewController>(to);
  if (!next) return;
  // The child's tag serves as its index. The pager item must follow the switch because
  // reloadTableView() and channelRandomPlayPosts() read the current page from it, not from the
  // container.
  viewPagerCellItem()->setCurrentIndex(static_cast<long>(next->tag()));
  next->setTagItem(tagItem_);
  auto previous = std::dynamic_pointer_cast<QVBaseTagFeedsViewController>(from);
  // Hands the scroll position to the incoming feed, so that the shared header does not jump when
  // the feeds change. It is only stored here and applied once the transition is done. A page whose
  // view is not loaded has no position to give.
  if (previous && previous->isViewLoaded()) next->setRememberedContentOffset(previous->tableView()->contentOffset());
}

void QVTagRootViewController::viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                            const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXRootViewController::viewControllersDidTransitFrom(from, to);
  auto next = std::dynamic_pointer_cast<QVBaseTagFeedsViewController>(to);
  // Nothing to restore before the first appearance, or when there was no feed in front before.
  if (!appeared_ || !next || !from) return;
  next->tableView()->reloadData();
  // Set after the reload, so the position applies to the table's current rows.
  next->tableView()->setContentOffset(next->rememberedContentOffset());
}

// A child may hold a newer tag than the page. That one is taken over, a null one is ignored, and
// then header and current feed are redrawn with the result.
void QVTagRootViewController::tagFeedsViewReloadTagItem(QVBaseTagFeedsViewController& grid) {
  if (grid.tagItem()) tagItem_ = grid.tagItem();
  reloadTableView();
}

void QVTagRootViewController::tagFeedsViewControllerAnotherTabTapped(QVBaseTagFeedsViewController&, long index) {
  // An index without a page is ignored.
  if (isValidIndex(index)) setCurrentViewControllerIndex(index);
}

// Brings the shared header and the current child in line with tagItem_. Only the child named by
// the pager index is touched; the other gets the tag when the user switches to it.
void QVTagRootViewController::reloadTableView() {
  // tagItem_ may point to a new object by now, so the header item is given it again rather than
  // relying on what it got when it was made.
  specialTagTopCellItem()->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tagItem_)));
  auto page = grid(viewPagerCellItem()->currentIndex());
  if (!page) return;
  page->setSpecialTagTopCellItem(specialTagTopCellItem());
  page->setTagItem(tagItem_);
  // The tag and header item are stored even in a child without a view; only the table work needs
  // one.
  if (!page->isViewLoaded()) return;
  // The header rows have to be in the data before the table is told to reload.
  page->insertHeaderRowsIfNeeded();
  page->tableView()->reloadData();
  page->delayLoadImagesForOnscreenRows();
}

// ---- The screen ----------------------------------------------------------------------------------------

void QVTagRootViewController::viewDidLoad() {
  QVRXRootViewController::viewDidLoad();
  setTitle(kTitle);
  playList_.clear();
  // A plain background 320 points wide and 20 points less than the screen in height, so 548 on a
  // screen of 568. It starts below the header row and goes in at index 0, behind the other
  // subviews.
  bgImageView_ = std::make_shared<ui::View>(ui::Rect{0, 0, 320, UIDeviceTools::screenHeight() - 20});
  bgImageView_->setBackgroundColor(UIColorRUXI::ruxiViewControllerBgColor());
  UIViewTools::setTop(*bgImageView_, specialTagTopCellItem()->cellHeight());
  view()->insertSubview(bgImageView_, 0);
  setInitialTabIndex(0);
  // Container and pager keep separate indexes; both start at 0 so that the highlighted title
  // matches the feed shown.
  viewPagerCellItem()->setCurrentIndex(0);
  viewPagerCellItem()->setShowAlbumNewView(false);
  recordStatIdWithObject(tagItem_);
  setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
                            kPublishTitle, ui::BarButtonItemStyle::Done, nullptr, "addRuXiButtonPressed:",
                            fnd::guard(this, [](QVTagRootViewController& page,
                                                const fnd::ObjectRef& sender) { page.addRuXiButtonPressed(sender); })),
                        false);
}

// Asks the shared player about random play for this channel's tag. feedsPlayerDidPlay() uses the
// answer to tell this channel's playback from that of others.
bool QVTagRootViewController::playlistIsThisChannel() const {
  return QVTFeedPlayer::getInstance()->randomPlayWithTag(tagItem_);
}

void QVTagRootViewController::viewWillAppear(bool animated) {
  QVRXRootViewController::viewWillAppear(animated);
  // First appearance only; coming back from a covering screen skips the loads. The flag also lets
  // viewControllersDidTransitFrom() start restoring scroll positions.
  if (!appeared_) {
    appeared_ = true;
    QVUnreadCounters::getInstance()->refreshEditorInfo();
    std::shared_ptr<WSQVFeedsRequestModel> own;
    // Picks the feed for the page's own playlist by the tag as known now. The tag info asked for
    // below may later say otherwise, which the reply code handles.
    if (tagItem_ && tagItem_->hot()) {
      own = hotTagFeedsRequestModel();
    } else {
      own = newTagFeedsRequestModel();
    }
    // Starts with local data. A reply served from the cache then leads to a server load in
    // webServiceCallerDidGetResults, so playList_ can be filled early and renewed afterwards.
    own->loadLocalData();
    // Without a channel name there is nothing to ask about.
    if (!tagName().empty()) tagInfoRequestModel()->loadWithIsLoadingMore(false);
    if (WSQVUserSettings::getInstance()->channelFollowArrowIntroShown())
      QVIntroManager::getInstance()->showArrowIntroInViewFrameArrowDirectArrowOffSetIntroViewType(
          *view(), ui::Rect{102, 64, 210, 47}, 1, 165, 1);
  }
  if (auto nav = navigationController())
    if (auto wave = UINavigationControllerMusicWave::musicWaveView(*nav))
      UIViewTools::setTop(*wave, nav->view()->bounds().size.height - 75);
  syncChannelPlayerState();
  ui::Application::shared().setStatusBarHidden(false);
  // Read by applicationDidBecomeActive(), which restarts the beat only for a page that is shown.
  shown_ = true;
  // One beat on the next turn of the run loop.
  fnd::RunLoop::main().cancelPerforms(this);
  // The cancel just above drops a chain that may still be waiting, so this one is the only one
  // left.
  fnd::RunLoop::main().performAfterDelay(this, 0,
                                         fnd::guard(this, [](QVTagRootViewController& page) { page.channelBeat(); }));
}

void QVTagRootViewController::viewWillDisappear(bool animated) {
  QVRXRootViewController::viewWillDisappear(animated);
  // Cleared so that a return of the app to the foreground does not start the beat again on a page
  // that is covered.
  shown_ = false;
  // Covered or left: no more beats.
  fnd::RunLoop::main().cancelPerforms(this);
}

// Ends the header's requests and the page's own feed requests before the base does its part. The
// feed models are made on demand, so either may still be null.
void QVTagRootViewController::cancelAppRequests() {
  cancelChannelHeaderRequests();
  for (const auto& model :
       std::initializer_list<std::shared_ptr<WSQVBaseRequestModel>>{hotTagFeedsRequestModel_, newTagFeedsRequestModel_})
    if (model) model->clearDelegateAndCancel();
  QVRXRootViewController::cancelAppRequests();
}

void QVTagRootViewController::addGlobalNotification() {
  QVRXRootViewController::addGlobalNotification();
  resignActiveObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      fnd::kApplicationWillResignActiveNotification, this, &QVTagRootViewController::applicationWillResignActive);
}

void QVTagRootViewController::removeGlobalNotification() {
  // Own observer first, then the base: the reverse of the order in which they were added.
  resignActiveObserver_.reset();
  QVRXRootViewController::removeGlobalNotification();
}

// Stops the beat while the app is inactive; applicationDidBecomeActive() starts it again.
void QVTagRootViewController::applicationWillResignActive(const fnd::Notification&) {
  fnd::RunLoop::main().cancelPerforms(this);
}

void QVTagRootViewController::applicationDidBecomeActive(const fnd::Notification& n) {
  QVRXRootViewController::applicationDidBecomeActive(n);
  // The tag may have changed while the app was away, so its info is fetched again, even for a
  // covered page.
  if (!tagName().empty()) tagInfoRequestModel()->loadWithIsLoadingMore(false);
  // Removes a beat still booked before a new chain may start.
  fnd::RunLoop::main().cancelPerforms(this);
  // A covered or left page stays quiet until it is shown again.
  if (shown_) channelBeat();
}

void QVTagRootViewController::feedsPlayerDidPlay(const fnd::Notification& n) {
  QVRXRootViewController::feedsPlayerDidPlay(n);
  // State 2 if the player is on this channel's random play, else 0, so playback started elsewhere
  // resets this header.
  specialTagTopCellItem()->setPlayerState(playlistIsThisChannel() ? 2 : 0);
  if (isViewLoaded()) reloadTableView();
}

// Redraws without setting the player state here, and resuming does the same; only play and stop
// write it in these handlers.
void QVTagRootViewController::feedsPlayerDidPause(const fnd::Notification& n) {
  QVRXRootViewController::feedsPlayerDidPause(n);
  if (isViewLoaded()) reloadTableView();
}

void QVTagRootViewController::feedsPlayerDidResume(const fnd::Notification& n) {
  QVRXRootViewController::feedsPlayerDidResume(n);
  if (isViewLoaded()) reloadTableView();
}

void QVTagRootViewController::feedsPlayerDidStop(const fnd::Notification& n) {
  QVRXRootViewController::feedsPlayerDidStop(n);
  // Needs no check of the channel: once the player has stopped, 0 holds for each header.
  specialTagTopCellItem()->setPlayerState(0);
  if (isViewLoaded()) reloadTableView();
}

// ---- Replies ----------------------------------------------------------------------------------------------

void QVTagRootViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                            const fnd::Value&) {
  // Replies are told apart by the request that sent them: tag info, the page's own hottest feed,
  // its own newest feed, and the rest, which goes to the header code.
  if (isTagInfoReply(caller)) {
    // A reply without a tag keeps the one the page already has.
    if (auto fresh = tagInfoRequestModel()->tagItem()) tagItem_ = fresh;
    if (tagItem_->hot()) {
      // A hot channel reloads the hottest feed from its first page, but only if that feed's view
      // is loaded and it has a request.
      if (auto hot = grid(0); hot && hot->isViewLoaded() && hot->requestModel())
        hot->loadRequestModel(hot->requestModel(), false);
    } else {
      auto newest = grid(1);
      // Taken before the switch below, which may itself load the view. Only a feed that was loaded
      // beforehand is asked to load again here.
      const bool loaded = newest && newest->isViewLoaded();
      // Given to the feed before the switch, so it comes to the front with the fresh tag.
      if (newest) newest->setTagItem(tagItem_);
      setCurrentViewControllerIndex(1);
      if (loaded && newest->requestModel()) newest->loadRequestModel(newest->requestModel(), false);
    }
    reloadTableView();
  } else if (caller == hotTagFeedsRequestModel_) {
    const auto& model = hotTagFeedsRequestModel_;
    // Read before the server load below is started, because that load may change the request the
    // answer depends on.
    const bool cached = servedFromCache(*model);
    // Suppose the cache gives 20 posts: playList_ holds 20 and a server load starts. If the server
    // then gives 18, they replace the 20. If it gives none, the 20 stay for now and the newest
    // feed is loaded; its reply replaces them.
    if (cached) {
      assemblyPlayListWithRequestModel(model);
      // The reply to this load comes back to the same branch, this time not from the cache, and so
      // does not start another.
      model->loadWithIsLoadingMore(false);
    } else if (!model->feedItems().empty()) {
      assemblyPlayListWithRequestModel(model);
    } else {
      // The hottest feed has nothing from the server, so the newest one takes over as the source
      // of the page's playlist. Its reply arrives in the next branch.
      newTagFeedsRequestModel()->loadLocalData();
    }
    // Done for cached and fresh replies alike; an empty feed simply leaves nothing to mark.
    dataSourceAddObjectFromFeedItems(model);
  } else if (caller == newTagFeedsRequestModel_) {
    const auto& model = newTagFeedsRequestModel_;
    // Taken over without a test for empty, unlike the hottest feed: an empty first page clears
    // playList_, and there is no further feed to fall back on.
    assemblyPlayListWithRequestModel(model);
    if (servedFromCache(*model)) model->loadWithIsLoadingMore(false);
    dataSourceAddObjectFromFeedItems(model);
  } else {
    channelHeaderDidGetResults(caller);
  }
}

void QVTagRootViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef&) {
  channelHeaderDidFail(caller);
}

// ---- Header actions ----------------------------------------------------------------------------------------

void QVTagRootViewController::specialTagTopCellAtUserLinkPressedWithInfo(const fnd::Value& info) {
  // The block runs only if the link was opened and a block has been set.
  if (openChannelDescriptionLink(info) && pushNewControllerBlock_) pushNewControllerBlock_();
}

void QVTagRootViewController::specialTagTopCellTopTagImageViewPressed(const fnd::Value&) { openChannelCoverTarget(); }

void QVTagRootViewController::specialTagTopCellPersonItemViewPressed(const fnd::Value& info) {
  openChannelEditorProfile(info);
}

void QVTagRootViewController::specialTagTopCellRandomPlayButtonPressed(const fnd::Value&) {
  channelRandomPlayButtonPressed();
}

// The state lives in the shared header item, not in the page, so the channel code and both feeds
// read one value.
unsigned long QVTagRootViewController::channelPlayerState() { return specialTagTopCellItem()->playerState(); }

// Only stores the value; the header shows it after the next reload.
void QVTagRootViewController::setChannelPlayerState(unsigned long state) {
  specialTagTopCellItem()->setPlayerState(state);
}

// Chooses the posts for random play. A hot channel takes the hottest feed, or the newest if that
// list is empty; other channels take the feed in front. For a hot channel with 0 posts in grid(0)
// and 12 in grid(1), the result is those 12.
std::vector<std::shared_ptr<QVPostItem>> QVTagRootViewController::channelRandomPlayPosts() {
  std::shared_ptr<QVBaseTagFeedsViewController> source;
  if (tagItem_ && tagItem_->hot()) {
    source = grid(0);
    // May turn the source into null if there is no newest page, which the code below allows for.
    if (source && source->playListArray().empty()) source = grid(1);
  } else {
    source = grid(viewPagerCellItem()->currentIndex());
  }
  std::vector<std::shared_ptr<QVPostItem>> posts =
      source ? source->playListArray() : std::vector<std::shared_ptr<QVPostItem>>{};
  if (posts.empty()) {
    // Without a feed, or with one whose view is not loaded, the page's own list steps in: both
    // feeds empty, the newest not loaded and 20 posts in playList_ give those 20.
    if (!source || !source->isViewLoaded()) {
      posts = playList_;
    } else {
      // A loaded feed with no posts counts as the true state of the channel, so the page's own
      // list is dropped too and the result stays empty.
      playList_.clear();
    }
  }
  return posts;
}

void QVTagRootViewController::specialTagTopCellSettingsButtonPressed(const fnd::Value& info) {
  channelSettingsButtonPressed(info);
}

// Target of the publish button made in viewDidLoad(), whose guarded handler calls it.
void QVTagRootViewController::addRuXiButtonPressed(const fnd::ObjectRef&) { publishIntoChannel(); }
