/*
 * Builds and runs the tab shell: a home timeline container, a placeholder and the own profile,
 * kept as child screens under one tab bar. make() wires the home timeline's navigation hooks,
 * creates the children in tab order and hands them to the shell, and getInstance() keeps the
 * shared result. The tab bar reports presses through callbacks, which check for a presented screen
 * or a needed sign-in before anything moves. The bar's marked tab and the child on display are
 * separate states, so code that changes the tab from outside sets both. Player notifications drive
 * the music wave, and the unread-count notification redraws the badges. The first display also
 * starts a location request, whose outcome leads on to the address book step.
 */
#include "Class/App/QVMainTabViewController.h"

#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/App/QVPlaceholderViewController.h"
#include "Class/App/QVPushHandler.h"
#include "Class/Controllers/Gifts/QVStoreManager.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Albums/QVPostAlbumInfoViewController.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Channels/QVTimelineChannelViewController.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/Profile/QVMyProfileViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVTabBar.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/QVRXTableViewController.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

// The slot is a function-local static returned by reference: it is built at first use,
// getInstance() fills it in place and the reset hook empties it.
std::shared_ptr<QVMainTabViewController>& mainTabSlot() {
  static std::shared_ptr<QVMainTabViewController> slot;
  return slot;
}

// The hooks start out empty, so callers here test each one before calling it.
QVMainTabViewController::Services& mainTabServicesSlot() {
  static QVMainTabViewController::Services services;
  return services;
}

// The home tab's channels page is named by the home container, not included by
// it: referenced here so that a static link keeps it.
[[maybe_unused]] std::shared_ptr<QVRXBaseViewController> mainTabLinkedChannelPage() {
  return std::make_shared<QVTimelineChannelViewController>();
}

// What the home timelines ask of the shell: the push handler answers a go-to
// target's sign-in question and opens it, a channel opens its page, a person
// opens their profile, an album opens the album screen, and a
// post opens the post screen with the list as its playlist, playing.
void mainTabFillHomeTimelineServices() {
  // A hook is filled in only while it is empty. One that was set earlier is kept, and a second
  // make() after a reset changes nothing that is already in place.
  auto& services = QVHomeTimelineServices::shared();
  if (!services.needCheckLoginWith)
    services.needCheckLoginWith = [](const std::shared_ptr<QVGotoPageItem>& target,
                                     const QVHomeTimelineServices::Nav& nav) {
      return QVPushHandler::needCheckLoginWith(target, nav);
    };
  if (!services.handlePushWithItem)
    services.handlePushWithItem = [](const std::shared_ptr<QVGotoPageItem>& target, bool animated, bool revert) {
      QVPushHandler::handlePushWithItem(target, animated, revert);
    };
  if (!services.pushProfileScreen)
    services.pushProfileScreen = [](const QVHomeTimelineServices::Nav& nav,
                                    const std::shared_ptr<QVPersonItem>& person) {
      if (nav && person) nav->pushViewController(QVProfileRootViewController::initWithPersonItem(person), true);
    };
  if (!services.pushTagScreen)
    services.pushTagScreen = [](const QVHomeTimelineServices::Nav& nav, const std::shared_ptr<QVTagItem>& tag) {
      if (nav) nav->pushViewController(QVNewTagFeatureViewController::initWithTagItem(tag), true);
    };
  if (!services.pushAlbumScreen)
    services.pushAlbumScreen = [](const QVHomeTimelineServices::Nav& nav, const std::shared_ptr<QVAlbumItem>& album) {
      if (!nav || !album) return;
      auto screen = std::make_shared<QVPostAlbumInfoViewController>();
      // The album is set before the push, so the screen has it by the time the push makes its view
      // load.
      screen->setAlbumItem(album);
      nav->pushViewController(screen, true);
    };
  if (!services.pushPostScreen)
    services.pushPostScreen = [](const QVHomeTimelineServices::Nav& nav, const std::shared_ptr<QVPostItem>& post,
                                 const std::vector<std::shared_ptr<QVPostItem>>& playlist,
                                 const std::optional<std::string>& referTag) {
      if (!nav || !post) return;
      QVPresetHandler::getInstance()->pushDetailFromViewController(nav, 1, 0, post, playlist, true, true, referTag);
    };
}

// The player's state for its last post is buffering or playing.
bool mainTabPlayerIsPlaying(const std::shared_ptr<QVPostItem>& post) {
  // The player is asked about an object rather than a bare post, so the post is wrapped in a
  // temporary that lives just for this question. Buffering counts as playing, which lets the wave
  // move while the sound is still loading.
  QVFeedPlayingPlaceHolder probe(post);
  const int state = QVTFeedPlayer::getInstance()->playerPlayStateWithObject(probe);
  return state == QVTAudioPlayer::Buffering || state == QVTAudioPlayer::Playing;
}

}  // namespace

std::shared_ptr<QVMainTabViewController> QVMainTabViewController::getInstance() {
  auto& slot = mainTabSlot();
  // The slot is filled only once make() has returned. Code reached from make() must therefore not
  // call getInstance(): it would find the slot still empty and start building a second shell.
  if (!slot) slot = make();
  return slot;
}

QVMainTabViewController::Services& QVMainTabViewController::services() { return mainTabServicesSlot(); }

std::shared_ptr<QVMainTabViewController> QVMainTabViewController::make() {
  mainTabFillHomeTimelineServices();
  // The shell is owned by a shared pointer before its children are attached, because
  // shared_from_this() works only on an object that is already owned that way. This is why the
  // children are added here and not in the constructor.
  auto tabs = std::make_shared<QVMainTabViewController>();
  std::vector<std::shared_ptr<QVRXBaseViewController>> children;
  auto home = std::make_shared<QVTimelineScrollViewController>();
  home->init();
  children.push_back(home);
  // The order of these calls is the tab order: home is 0, the placeholder holds 1 and the own
  // profile is 2. Leaving the placeholder out would move the profile to 1 and break the indexes
  // callers pass.
  children.push_back(std::make_shared<QVPlaceholderViewController>());
  children.push_back(tabs->makeOwnProfileScreen());
  // Each child's tag equals its tab index, so a change in the order above changes the tags with
  // it.
  for (size_t i = 0; i < children.size(); ++i) children[i]->setTag(static_cast<int64_t>(i));
  tabs->initWithViewControllers(children);
  return tabs;
}

QVMainTabViewController::QVMainTabViewController() {
  // Offline rows left waiting or downloading resume at every launch.
  QVOfflineFileManager::getInstance()->prepareCachedItem();
  setSupportGestruePop(false);
  setObservePlayerNotifications(true);
  // This is just the default. selectTab() overwrites it while the view is not loaded, and
  // viewDidLoad() then copies the value to the bar.
  setInitialTabIndex(0);
  setShowTabBar(true);
  // The tab screens' lists run under the status and navigation bars and end
  // above the tab bar.
  setDefaultTableContentInset({64, 0, QVTabBar::kHeight, 0});
}

std::shared_ptr<QVRXBaseViewController> QVMainTabViewController::makeOwnProfileScreen() {
  return std::make_shared<QVMyProfileViewController>();
}

// ---- Appearance ----

void QVMainTabViewController::viewDidLoad() {
  QVRXRootViewController::viewDidLoad();
  addAlwaysOnTopView(tabBar());
  // The bar does not learn the starting tab by itself. Without this line a tab chosen before
  // loading would be displayed while the bar marked another.
  tabBar()->setCurrentIndex(initialTabIndex());
}

void QVMainTabViewController::viewWillAppear(bool animated) {
  QVRXRootViewController::viewWillAppear(animated);
  ui::Application::shared().setStatusBarHidden(false);
  // The badges are not touched here; postCountUpdated() redraws them when the count notification
  // arrives.
  QVUnreadCounters::getInstance()->updateMessageCount();
  // The wave is set from the player's present state as well as from its notifications, so it is
  // right even when a post was already loaded before this screen appeared.
  updateMusicWave();
  // The coin store's manager observes the payment queue from early on: a
  // purchase whose receipt was not accepted in an earlier run is sent again.
  QVStoreManager::getInstance()->pass();
}

void QVMainTabViewController::viewDidAppear(bool animated) {
  if (isFirstDisplay()) {
    startLocationServiceWithDeniedAdjustment();
    // The only screen of the root stack from now on: the splash screen goes.
    if (auto nav = navigationController()) {
      auto self = std::static_pointer_cast<ui::ViewController>(shared_from_this());
      // The stack is replaced only if it differs from the wanted one. With [splash, tabs] the size
      // is 2 and it becomes [tabs]; a stack that is already [tabs] is left alone. No animation is
      // used, as the visible screen stays the same.
      if (nav->viewControllers().size() != 1 || nav->viewControllers()[0] != self)
        nav->setViewControllers({self}, false);
    }
  }
  QVRXRootViewController::viewDidAppear(animated);
  adjustView();
  // The rating prompt, with the feedback mail for its feedback choice.
  QVIntroManager::getInstance()->showAppraiseAlterWithFeedBackBlock(
      fnd::guard(this, &QVMainTabViewController::emailFeedBack));
}

bool QVMainTabViewController::adjustView() {
  QVRXRootViewController::adjustView();
  // The tab bar is laid out only once the view is loaded, while the base class's adjustment runs
  // either way. The result is true whatever the base class returned.
  if (isViewLoaded()) adjustTabBar();
  return true;
}

void QVMainTabViewController::childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child,
                                                              size_t index) {
  QVRXRootViewController::childViewControllerViewWillLoad(child, index);
  // The delegate is set before the child's view loads, so calls the child makes while loading
  // already reach the shell.
  setViewControllerDelegate(child, shared_from_this());
}

void QVMainTabViewController::viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                            const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXRootViewController::viewControllersDidTransitFrom(from, to);
  // The navigation bar shows the tab screen's title and items.
  if (!to) return;
  // The children are not on the navigation stack themselves, so the bar reads the shell's own
  // navigation item. Title, right item and title view are copied once per transition, not bound to
  // the child.
  setTitle(to->title());
  navigationItem()->setRightBarButtonItem(to->navigationItem()->rightBarButtonItem());
  navigationItem()->setTitleView(to->navigationItem()->titleView());
}

// ---- Notifications ----

void QVMainTabViewController::addGlobalNotification() {
  QVRXRootViewController::addGlobalNotification();
  countObserver_ = fnd::NotificationCenter::defaultCenter().observe(kQVMessageCountUpdatedNotification, this,
                                                                    &QVMainTabViewController::postCountUpdated);
}

void QVMainTabViewController::removeGlobalNotification() {
  // Replacing the token is how the observation made in addGlobalNotification() is given up. It
  // goes before the base class's part, the reverse of the order in which they were added.
  countObserver_ = {};
  QVRXRootViewController::removeGlobalNotification();
}

// Signed out, both badges are hidden and the counts are not looked at. Signed in, the timeline
// badge depends on its count alone, while the profile badge has three forms: a number, a plain dot
// or nothing.
void QVMainTabViewController::postCountUpdated(const fnd::Notification&) {
  const auto& bar = tabBar();
  const auto& timeline = bar->timelineBadge();
  const auto& profile = bar->profileBadge();
  if (!QVLoginManager::getInstance()->isLoggedIn()) {
    timeline->setHidden(true);
    profile->setHidden(true);
    return;
  }
  timeline->setHidden(QVUnreadCounters::timelineCount() == 0);
  // New followers and messages are added into one number. With 3 followers and 2 messages n is 5
  // and the number form is used; the dot's conditions matter only when the sum is 0.
  const int64_t n = WSQVAccountItem::getInstance()->followerMessageCount() +
                    static_cast<int64_t>(QVUnreadCounters::totalMessageCount());
  // The horizontal position is read back and kept, so only the height on the bar and the size
  // change between the two forms.
  const double left = profile->frame().x();
  if (n != 0) {
    profile->setFrame(RoundedRectMake(left, 3, 16, 16));
    profile->setTextColor(ui::Color::whiteColor());
    profile->setText(NSStringRUXI::stringWithMessageCount(n).value_or(""));
    profile->setHidden(false);
    return;
  }
  // The dot keeps the number badge's vertical centre: 3 + 16 / 2 and 7 + 8 / 2 are both 11. Frame,
  // text colour and text are all set again because the same badge may have shown a number before.
  profile->setFrame(RoundedRectMake(left, 7, 8, 8));
  profile->setTextColor(ui::Color::clearColor());
  profile->setText(" ");
  auto settings = WSQVUserSettings::getInstance();
  // One reason is enough for the dot. With no suggestions, no update badge and the nearby
  // introduction already shown, a channel introduction not yet shown still brings it up.
  const bool dot = QVUnreadCounters::suggestCount() != 0 || settings->shouldShowMainSettingUpdateBadge() ||
                   !settings->nearbyIntroShown() || !settings->channelIntroShown();
  profile->setHidden(!dot);
}

// ---- The player ----

void QVMainTabViewController::updateMusicWave() {
  auto post = QVTFeedPlayer::getInstance()->lastPlayingPostItem();
  const auto& bar = tabBar();
  if (!post) {
    bar->reloadTabItemsWithPlaying(false);
    return;
  }
  // The bar is switched to its playing form first and the wave is fetched afterwards, so the wave
  // that gets the picture is the one the bar has after the reload.
  bar->reloadTabItemsWithPlaying(true);
  waveFollowsPlayerState();
}

// Sets picture and motion from the player's state at this moment. A paused post keeps its picture
// with the wave standing still. Without a wave view there is nothing to do.
void QVMainTabViewController::waveFollowsPlayerState() {
  auto post = QVTFeedPlayer::getInstance()->lastPlayingPostItem();
  const auto& wave = tabBar()->musicWave();
  if (!wave) return;
  if (post) wave->loadImageWithPostItem(post);
  if (post && mainTabPlayerIsPlaying(post)) {
    wave->startMusicAnimation();
  } else {
    wave->stopMusicAnimation();
  }
}

void QVMainTabViewController::feedsPlayerDidPlay(const fnd::Notification& n) {
  QVRXRootViewController::feedsPlayerDidPlay(n);
  tabBar()->reloadTabItemsWithPlaying(true);
  if (const auto& wave = tabBar()->musicWave()) {
    // The notification itself is taken as proof of playing, so the player's state is not asked as
    // in waveFollowsPlayerState(). If there is no last post, the wave keeps its picture and still
    // moves.
    if (auto post = QVTFeedPlayer::getInstance()->lastPlayingPostItem()) wave->loadImageWithPostItem(post);
    wave->startMusicAnimation();
  }
}

void QVMainTabViewController::feedsPlayerDidPause(const fnd::Notification& n) {
  QVRXRootViewController::feedsPlayerDidPause(n);
  // A pause stops the motion but leaves the bar in its playing form, since the post can be
  // resumed. Only a stop switches the bar back.
  if (const auto& wave = tabBar()->musicWave()) wave->stopMusicAnimation();
}

void QVMainTabViewController::feedsPlayerDidResume(const fnd::Notification& n) {
  QVRXRootViewController::feedsPlayerDidResume(n);
  if (const auto& wave = tabBar()->musicWave()) wave->startMusicAnimation();
}

void QVMainTabViewController::feedsPlayerDidStop(const fnd::Notification& n) {
  QVRXRootViewController::feedsPlayerDidStop(n);
  tabBar()->reloadTabItemsWithPlaying(false);
  if (const auto& wave = tabBar()->musicWave()) wave->stopMusicAnimation();
}

void QVMainTabViewController::applicationDidBecomeActive(const fnd::Notification& n) {
  QVRXRootViewController::applicationDidBecomeActive(n);
  // Playback may have changed while the application was in the background, so the player is asked
  // again instead of relying on what the wave last showed.
  if (QVTFeedPlayer::getInstance()->lastPlayingPostItem()) {
    waveFollowsPlayerState();
  } else {
    tabBar()->reloadTabItemsWithPlaying(false);
  }
}

// ---- Tab operations ----

void QVMainTabViewController::selectTab(long index) {
  // Before the view is loaded the choice is only remembered, and viewDidLoad() marks it on the
  // bar. Once loaded, this changes the child but not the bar, which callers other than the bar
  // must set themselves.
  if (!isViewLoaded()) {
    setInitialTabIndex(index);
    return;
  }
  setCurrentViewControllerIndex(index);
}

void QVMainTabViewController::swichTabIndexPageIndexAnimation(long tab, long page, bool) {
  selectTab(tab);
  tabBar()->setCurrentIndex(tab);
  // The page has a meaning only inside the home container. For tab 0 the cast succeeds and the
  // page is switched; for tab 2, the own profile, it gives null and the page is ignored.
  if (auto home = std::dynamic_pointer_cast<QVTimelineScrollViewController>(viewControllerForIndex(tab)))
    home->switchToTypeAnimated(page, true);
}

void QVMainTabViewController::dimissPresentingViewControllerAndChangeTabIndex(long tab) {
  tabBar()->setCurrentIndex(tab);
  // Before the first display there is nothing to dismiss or to switch, so the tab is stored as the
  // starting one.
  if (isFirstDisplay()) {
    setInitialTabIndex(tab);
    return;
  }
  // A presented screen lies over the tabs and would hide the change, so it is dismissed first,
  // without animation.
  if (auto presented = presentingChildViewController()) dismissChildViewController(presented, false);
  setCurrentViewControllerIndex(tab);
  QVUnreadCounters::getInstance()->updateMessageCount();
}

void QVMainTabViewController::changeTabIndexCompleteBlock(long tab, std::function<void(const fnd::ObjectRef&)> block) {
  tabBar()->setCurrentIndex(tab);
  selectTab(tab);
  // The block runs before this method returns, with a null object, even if the view was not loaded
  // and the tab was merely remembered.
  if (block) block(nullptr);
}

void QVMainTabViewController::tabBarAnotherTabDidPressed(QVTabBar& bar, long index) {
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
  if (presentingChildViewController()) {
    // No tab change while a screen is presented over the tabs.
    bar.setCurrentIndex(currentViewControllerIndex());
    return;
  }
  selectTab(index);
  setTransitActiveFromUserTouch(true);
  QVUnreadCounters::getInstance()->updateMessageCount();
}

void QVMainTabViewController::tabBarSameTabDidPressed(QVTabBar&, long) {
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
  if (presentingChildViewController()) return;
  std::shared_ptr<QVRXBaseViewController> shown = visibleViewController();
  if (auto home = std::dynamic_pointer_cast<QVTimelineScrollViewController>(shown)) {
    // Signed out, the followed page shows only its introduction.
    if (!QVLoginManager::getInstance()->isLoggedIn() &&
        home->currentDisplayingType() == static_cast<unsigned long>(QVTimelineScrollViewController::kPostType))
      return;
    // With unread timeline posts, a second press on the home tab first goes to the page that holds
    // them, and the same press then goes on to the refresh below.
    if (QVUnreadCounters::timelineCount() != 0)
      home->switchToTypeAnimated(QVTimelineScrollViewController::kPostType, true);
    // The page is read after the possible switch, so the refresh goes to whichever page the
    // container then reports.
    shown = home->currentChildViewController();
  }
  // Only table screens can be refreshed this way; for others the cast gives null and the press has
  // no further effect.
  if (auto list = std::dynamic_pointer_cast<QVRXTableViewController>(shown)) list->fakeDragdownRefrash();
}

void QVMainTabViewController::tabBarCustomHandleTabDidPressed(QVTabBar&, long index) {
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = std::static_pointer_cast<ui::ViewController>(shared_from_this());
  // A true result means the sign-in has to come first, so the press ends here: the introduction
  // stays and no publishing starts. The navigation controller is preferred as presenter, with the
  // shell itself as the fallback.
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(presenter)) return;
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
  // The last argument tells the two gestures apart: a tap passes false, the long press below
  // passes true. The current tab does not change, and without a hook nothing starts.
  if (index == publishTabIndex() && services().startPublishSession) services().startPublishSession(*this, false);
}

void QVMainTabViewController::tabBarTabDidLongPressed(QVTabBar&, long index) {
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = std::static_pointer_cast<ui::ViewController>(shared_from_this());
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(presenter)) return;
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
  if (index == publishTabIndex() && services().startPublishSession) services().startPublishSession(*this, true);
}

void QVMainTabViewController::tabBarMusicWaveDidPressed(QVTabBar&, long) {
  auto player = QVTFeedPlayer::getInstance();
  auto post = player->lastPlayingPostItem();
  if (!post) return;
  // The playlist's tag is the default. An item playing at the feed level that answers for its own
  // tag takes precedence: with A on the playlist and B on the item, B is passed on.
  std::shared_ptr<QVTagItem> referTag = player->playlistTag();
  if (auto playing = player->playingItemWrapperWithPlayerLevel(kQVPlayerLevelFeed)->playingItem())
    if (playing->respondsToPlayerReferTag()) referTag = playing->playerReferTag();
  std::shared_ptr<ui::ViewController> presenting = navigationController();
  if (!presenting) presenting = std::static_pointer_cast<ui::ViewController>(shared_from_this());
  QVPresetHandler::getInstance()->presetDetailPlayerFromViewController(
      presenting, nullptr, 1, 0, post, player->playlist()->playlistPostItems(), referTag, false);
}

// ---- Location and the address book ----

void QVMainTabViewController::startLocationServiceWithDeniedAdjustment() {
  auto service = QVTLocationManager::getInstance();
  // The delegate is set before the start, so an early answer finds its receiver.
  service->setDelegate(std::dynamic_pointer_cast<QVTLocationManagerDelegate>(shared_from_this()));
  // If the start is refused, the denied path is called directly. Otherwise the address book step,
  // which is reached only through the location outcomes, would not run.
  if (!service->startUpdateLocation()) locationDidDenied(*service);
}

// Fetched, failed and denied all stop the updates and continue in the same way, so the address
// book step follows the location answer whatever it is.
void QVMainTabViewController::locationDidFetched(QVTLocationManager& manager) {
  manager.stopUpdateLocation();
  startAddressBookService();
}

void QVMainTabViewController::locationDidFailed(QVTLocationManager& manager) {
  manager.stopUpdateLocation();
  startAddressBookService();
}

void QVMainTabViewController::locationDidDenied(QVTLocationManager& manager) {
  manager.stopUpdateLocation();
  startAddressBookService();
}

void QVMainTabViewController::startAddressBookService() {
  // More than one location outcome may arrive, for example a failure and then a fix. The flag lets
  // the step run once per shell.
  if (didAddressBookService_) return;
  if (services().getAddressbookChangeRecord) services().getAddressbookChangeRecord();
  auto uid = WSQVAccountItem::getInstance()->uid();
  // The upload needs an account, so a missing or empty uid skips it. The flag below is set all the
  // same, so this shell does not come back to the upload after a later sign-in.
  if (uid && !uid->empty() && services().uploadAddressBookAgain) services().uploadAddressBookAgain();
  didAddressBookService_ = true;
}

// ---- Feedback ----

std::string QVMainTabViewController::feedbackMailURL() {
  const std::string device = UIDeviceFWAdditions::platformString();
  const std::string subject = fnd::format("[%@]%@", device, fnd::localizedString("意见反馈"));
  auto account = WSQVAccountItem::getInstance();
  // Signed out there is no person item, and the name in the body reads "(null)". The uid is looked
  // up separately and has the same fallback.
  auto me = QVLoginManager::getInstance()->isLoggedIn() ? account->myselfPersonItem() : nullptr;
  // The three leading line breaks leave room to write above the details. The eleven placeholders
  // are filled strictly in order, so a new detail needs its label and value at the matching place
  // in both lists. "WWAN" here means no more than not on Wi-Fi.
  const std::string body =
      fnd::format("\n\n\n[%@:%@, %@:iOS%@, %@:%@, %@:%@]\n%@:[%@]<%@>", fnd::localizedString("设备"), device,
                  fnd::localizedString("系统版本"), fnd::Device::current().systemVersion, fnd::localizedString("版本"),
                  fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey), fnd::localizedString("当前网络"),
                  Ru_Reachability_rx::isReachableViaWiFi() ? "Wifi" : "WWAN", fnd::localizedString("帐号"),
                  me && me->name() ? *me->name() : std::string("(null)"), account->uid().value_or("(null)"));
  // The feedback address is a setting (Info.plist), this one when absent.
  std::string to = fnd::Bundle::main().infoString("RUXIFeedbackAddress");
  if (to.empty()) to = "feedback@ruxi.example";
  // Each part is encoded on its own before joining. An "&" in a user's name becomes %26 and stays
  // in the body instead of starting a new field, while the link's own separators remain intact.
  return fnd::format("mailto:?to=%@&subject=%@&body=%@", fnd::percentEncode(to), fnd::percentEncode(subject),
                     fnd::percentEncode(body));
}

void QVMainTabViewController::emailFeedBack() { ui::Application::shared().openURL(feedbackMailURL()); }

// A fresh shared main tab screen for every test; the services stay as the
// program set them (tests set their own).
RUXI_RESET_HOOK(QVMainTabViewController, 20) {
  // This drops just the slot's reference: a shell still held elsewhere lives on, and the next
  // getInstance() builds a new one with its address book flag unset.
  mainTabSlot().reset();
  mainTabServicesSlot() = {};
}
