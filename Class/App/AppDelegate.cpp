// The application's delegate: the launch sequence and the life-cycle events,
// the current screen, the splash over the running application, and the local
// object store.
#include "Class/App/AppDelegate.h"

#include <cstdio>

#include "Class/App/QVBundleSettings.h"
#include "Class/App/QVAdItems.h"
#include "Class/App/QVDataHelper.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/App/QVPushHandler.h"
#include "Class/App/QVURLHandler.h"
#include "Class/Controllers/RUXI-Common/QVAppShellServices.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryListViewController.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/Publish/QVDraftboxViewController.h"
#include "Class/Controllers/Publish/QVPublishSessionStarter.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Platform/UI/SideMenuController.h"
#include "Class/App/QVSplashViewController.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Kits/OnlineConfigKit.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Touch.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/Account/WeChatEngine.h"
#include "Class/Controllers/Account/WeiboEngine.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-Common/Statistics/QVDataMonitor.h"
#include "Platform/Kits/CrashReportKit.h"
#include "Platform/Kits/KitReturnPath.h"
#include "Platform/Kits/SecondAnalyticsKit.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/Kits/QQApiInterface.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Kits/WeiboKit.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSHJGlobal.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSRXGlobal_rx.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Store/ManagedObjectContext.h"
#include "Platform/Store/ManagedObjectModel.h"
#include "Platform/Store/PersistentStoreCoordinator.h"
#include "Platform/Store/StoreErrors.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Database/StoreModel.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "Platform/Foundation/ResetHooks.h"

namespace {

void logUnresolved(const fnd::ErrorRef& error) {
  std::string line =
      fnd::format("Unresolved error %@, %@", error, error ? fnd::Value(error->userInfo()) : fnd::Value());
  std::fprintf(stderr, "%s\n", line.c_str());
}

// Moves a damaged store file and its journal out of the way under a name no
// earlier copy has (a second move within the same second keeps the first).
void moveStoreAside(const std::string& path) {
  static const char* const kSuffixes[] = {"", "-journal", "-wal", "-shm"};
  std::string stem = fnd::format("%@.unreadable-%lld", path, static_cast<long long>(fnd::now()));
  std::string aside = stem;
  for (int n = 1;; ++n) {
    bool taken = false;
    for (const char* suffix : kSuffixes) taken = taken || fnd::FileManager::fileExists(aside + suffix);
    if (!taken) break;
    aside = fnd::format("%@-%d", stem, n);
  }
  for (const char* suffix : kSuffixes) {
    std::string from = path + suffix;
    if (fnd::FileManager::fileExists(from)) fnd::FileManager::moveItem(from, aside + suffix);
  }
}

// The crash-report kit's API key: a setting (Info.plist), this value when absent.
constexpr const char* kDefaultCrashReportAPIKey = "4b1e9d07c2a86f35e0d91b7c4a2f6e8d0c3b5a71";

// The splash network's ids when the online parameters name none: settings
// (Info.plist), with these values when the settings are absent.
constexpr const char* kDefaultSplashAdPublisherID = "c85e03a1";
constexpr const char* kDefaultSplashAdUnitTagID = "2740183";

std::string appDelegateSetting(const char* key, const char* fallback) {
  std::string value = fnd::Bundle::main().infoString(key);
  return value.empty() ? fallback : value;
}

// The declared class or one of its superclasses is the one named.
bool appDelegateIsKindOf(std::string name, const std::string& target) {
  for (int depth = 0; depth < 64 && !name.empty(); ++depth) {
    if (name == target) return true;
    name = fnd::classes::superclassName(name).value_or("");
  }
  return false;
}

std::string crashReportAPIKey() { return appDelegateSetting("RUXICrashReportAPIKey", kDefaultCrashReportAPIKey); }

bool isDamagedStore(const fnd::ErrorRef& error) {
  return error && error->domain() == store::kStoreErrorDomain && error->code() == store::kFileReadCorruptFileError;
}

}  // namespace

// What the parts below the shell ask of it (QVAppShellServices), filled as the
// program loads: screens made without a launch reach the shared delegate too.
[[maybe_unused]] static const bool appShellServicesFilled = [] {
  auto& services = QVAppShellServices::shared();
  services.window = [] { return AppDelegate::sharedAppDelegate()->window(); };
  services.lastBaseViewController = [] { return AppDelegate::lastBaseViewController(); };
  services.openURL = [](const std::string& url, bool revert, bool animated) {
    return QVURLHandler::handleOpenURL(url, AppDelegate::sharedAppDelegate(), revert, animated);
  };
  services.openPushInfo = [](const fnd::Value& payload, bool revert, bool animated) {
    QVPushHandler::handlePushInfo(payload, revert, animated);
  };
  return true;
}();

std::shared_ptr<AppDelegate> AppDelegate::sharedAppDelegate() {
  static const auto instance = std::make_shared<AppDelegate>();
  return instance;
}

// ---- Life cycle ----

bool AppDelegate::applicationDidFinishLaunching() {
  auto& app = ui::Application::shared();
  // 1. The status bar, shown in the default style.
  app.setStatusBarHidden(false);
  app.setStatusBarStyle(ui::StatusBarStyle::Default);
  // 2. The logger's modules.
  LOG::sharedLOG()->setLogModules({"Audio", "NewPost"});
  // 3. Both analytics services.
  QVDataMonitor::getInstance()->starMonitoring();
  // 4. Fresh online parameters; the splash network's ids follow them.
  kits::OnlineConfigKit::shared().updateOnlineConfigWithAppKey(QVDataMonitor::analyticsAppKey());
  onlineConfigObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      kits::kOnlineConfigDidFinishedNotification, this, &AppDelegate::updateOnlineConfigComplete);
  // 5. Internal-network mode off.
  WSQVUserSettings::getInstance()->setInnerNet(false);
  // 6. Publish jobs left unfinished by the last run become drafts (before any job exists).
  QVPostSession::rescueFailedWaitingPost();
  // 7. The settings bridge: the clear switch first, then the version text.
  QVBundleSettings::bundlePreferenceClearCacheSwitchAction();
  QVBundleSettings::updateBundleSettings();
  // 8. Crash reports, under their key.
  kits::CrashReportKit::startWithAPIKey(crashReportAPIKey());
  // 9. A session of the service keyed by the launch key.
  kits::FirstAnalyticsKit::shared().startSession(QVDataMonitor::analyticsAPIKey());
  // 10. The icon badge cleared (the platform stand-in schedules no local notifications).
  app.setApplicationIconBadgeNumber(0);
  // 11. Remote notifications.
  QVPushHandler::getInstance()->requestAPNSService();
  // 12. The HTTP defaults of both request families.
  WSRXGlobal_rx::globalSettings();
  WSHJGlobal::globalSettings();
  // The person identity map fetches unknown people's profiles from here on.
  WSQVPersonInfoRequestModel::installProfileFetch();
  // 13. The upgrade check (constants, bindings, a pending upgrade report).
  QVDataHelper::getInstance()->checkAppUpdate();
  // 14. The outside sign-in kits; the URLs their apps return with come here.
  QVLoginManager::getInstance()->login3thParty();
  // They reach the delegate as the system hands URLs over (with or without the opener).
  kits::setReturnURLHandler([](const std::string& url, const std::string& sourceApplication) {
    ui::Application::shared().openURLFromOtherApplication(url, sourceApplication);
  });
  // The publish item of the main tabs opens the compose flow.
  installPublishing();
  installAddressBook();
  installOnboarding();
  // 15. The window, black.
  window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window_->setBackgroundColor(ui::Color::blackColor());
  // 16. The root: a side-menu container with nothing on its left, the root
  //     navigation controller (over the splash screen) in front and the album
  //     side panel on its right.
  auto albumPanel = std::make_shared<QVPostAlbumRightViewController>();
  sideMenuController_ = std::make_shared<ui::SideMenuController>(nullptr, navigationController());
  sideMenuController_->setRightViewController(albumPanel);
  window_->setRootViewController(sideMenuController_);
  window_->makeKeyAndVisible();
  // 17. The network splash decision.
  willShowBaiduSplashad();
  return true;
}

void AppDelegate::applicationDidBecomeActive() {
  // 1. The icon badge cleared.
  QVPushHandler::getInstance()->cleanBadge();
  auto hub = QVDataHelper::getInstance();
  // 2. The editor info (signed in only).
  hub->refreshEditorInfo();
  // 3. The signed-in user named to the crash reports and the second analytics
  //    service (nothing is cleared when nobody is signed in).
  auto account = WSQVAccountItem::getInstance();
  if (auto uid = account->uid(); uid && !uid->empty()) {
    kits::CrashReportKit::setUserIdentifier(*uid);
    auto me = account->myselfPersonItem();
    kits::CrashReportKit::setUserName(me && me->name() ? *me->name() : std::string());
    kits::SecondAnalyticsKit::shared().setUserId(*uid);
  }
  // 4. The unread counters (throttled, signed in only).
  QVUnreadCounters::getInstance()->updateMessageCount();
  // 5. A pending upgrade report (signed in only).
  hub->reportAppUpdate();
  // 6.
  WSQVAccountItem::getInstance()->exchangeWebToken();
  // 7. The upgrade check.
  hub->checkAppUpdate();
}

void AppDelegate::installPublishing() {
  QVMainTabViewController::services().startPublishSession = [](QVMainTabViewController& tabs, bool fromImagePicker) {
    std::shared_ptr<ui::ViewController> presenter =
        std::static_pointer_cast<ui::ViewController>(tabs.shared_from_this());
    std::make_shared<QVPublishSessionStarter>()->startPublishSessionWithViewControllerFromImagePickerTagsMentions(
        presenter, fromImagePicker, {}, fnd::Value());
  };
  // A tap on an upload-progress row of the followed timeline opens the drafts box.
  QVHomeTimelineServices::shared().pushDraftBox = [](const QVHomeTimelineServices::Nav& navigation) {
    if (navigation) navigation->pushViewController(std::make_shared<QVDraftboxViewController>(), true);
  };
}

void AppDelegate::installAddressBook() {
  auto& tabs = QVMainTabViewController::services();
  tabs.getAddressbookChangeRecord = [] { QVAddressBookManager::getInstance()->getAddressbookChangeRecord(); };
  tabs.uploadAddressBookAgain = [] { QVAddressBookManager::getInstance()->uploadAddressBookAgain(); };
  auto login = QVLoginManager::getInstance();
  auto handOvers = login->handOvers();
  handOvers.uploadAddressBook = [](std::function<void()> success, std::function<void()> failure) {
    QVAddressBookManager::getInstance()->uploadAddressBookWithSuccessBlockFailureBlock(std::move(success),
                                                                                       std::move(failure));
  };
  login->setHandOvers(std::move(handOvers));
}

void AppDelegate::installOnboarding() {
  auto login = QVLoginManager::getInstance();
  auto handOvers = login->handOvers();
  handOvers.personRecommend = []() -> std::shared_ptr<ui::ViewController> {
    return std::make_shared<QVRecommendCategoryListViewController>();
  };
  login->setHandOvers(std::move(handOvers));
  // The followed timeline's intro offers it for later.
  QVHomeTimelineServices::shared().pushRecommendCategoryList = [](const QVHomeTimelineServices::Nav& nav) {
    if (!nav) return;
    auto onboarding = std::make_shared<QVRecommendCategoryListViewController>();
    onboarding->setFromRegister(false);
    nav->pushViewController(onboarding, true);
  };
}

bool AppDelegate::applicationOpenURL(const std::string& url, const std::string& sourceApplication) {
  // First match wins: a handler that rejects the URL lets the next one try.
  // 1. A file handed to the program is accepted.
  if (url.rfind("file:", 0) == 0) {
    QVURLHandler::openWithRuxi(url);
    return true;
  }
  // 2. The program's own links.
  if (QVURLHandler::handleOpenURL(url, sharedAppDelegate())) return true;
  // 3. The WeChat app's answer to a shared message (its sign-in answers name "oauth" and go to the engine below).
  if (url.find("oauth") == std::string::npos && kits::WeChatKit::handleOpenURL(url, nullptr)) return true;
  if (url.find("oauth") != std::string::npos && WeChatEngine::getInstance()->handleOpenURL(url)) return true;
  // 5. The QQ app's answer to a shared message.
  if (kits::QQApiInterface::handleOpenURL(url, nullptr)) return true;
  if (sourceApplication == kits::WeiboKit::kAppIdentifier && WeiboEngine::getInstance()->handleOpenURL(url))
    return true;
  const bool handled = kits::TencentOAuth::HandleOpenURL(url);
  FWStat::getInstance()->addStatObjectForType(fnd::Value(handled ? "tencentSSOSuccessCount" : "tencentSSOFailureCount"),
                                              14);
  if (!handled) TencentEngine::getInstance()->setQqSSOFailed(true);
  return handled;
}

bool AppDelegate::applicationHandleOpenURL(const std::string& url) {
  const bool signInAnswer = url.find("oauth") != std::string::npos;
  // The WeChat kit first; its sign-in answers belong to the engine (as in the newer callback).
  if (!signInAnswer && kits::WeChatKit::handleOpenURL(url, nullptr)) return true;
  if (signInAnswer && WeChatEngine::getInstance()->handleOpenURL(url)) return true;
  return WeiboEngine::getInstance()->handleOpenURL(url);
}

void AppDelegate::applicationWillResignActive() {
  // The statistics centre closes its usage session on the notification itself (FWStat).
  saveContext();
  ui::Application::shared().setIdleTimerDisabled(false);
}

void AppDelegate::applicationWillEnterForeground() {
  kits::OnlineConfigKit::shared().updateOnlineConfigWithAppKey(QVDataMonitor::analyticsAppKey());
  checkShouldShowSplash();
}

void AppDelegate::applicationWillTerminate() {
  // The statistics centre closes its usage session on the notification itself (FWStat).
  saveContext();
}

void AppDelegate::applicationDidReceiveMemoryWarning() { QVDataHelper::getInstance()->didReceiveMemoryWarning(); }

void AppDelegate::remoteControlReceivedWithEvent(const ui::Event& event) {
  if (event.type() == ui::Event::Type::RemoteControl)
    QVTFeedPlayer::getInstance()->remoteControlReceivedWithEvent(event.subtype());
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const fnd::Bytes& deviceToken) {
  QVPushHandler::applicationDidRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(const fnd::ErrorRef& error) {
  QVPushHandler::applicationDidFailToRegisterForRemoteNotificationsWithError(error);
}

void AppDelegate::applicationDidRegisterUserNotificationSettings(int types) {
  QVPushHandler::applicationDidRegisterUserNotificationSettings(types);
}

void AppDelegate::applicationDidReceiveRemoteNotification(const fnd::Value& payload) {
  std::fprintf(stderr, "%s\n", fnd::format("####################%@", payload).c_str());
  QVPushHandler::applicationDidReceiveRemoteNotification(payload, true);
}

void AppDelegate::applicationDidReceiveRemoteNotificationFetchCompletionHandler(
    const fnd::Value& payload, const std::function<void(int)>& handler) {
  std::fprintf(stderr, "%s\n", fnd::format("@@@@@@@@@@@@@@@@@%@", payload).c_str());
  QVPushHandler::applicationDidReceiveRemoteNotificationFetchCompletionHandler(payload, handler);
}

std::shared_ptr<QVRXNavigationController> AppDelegate::navigationController() {
  if (!navigationController_) {
    std::shared_ptr<ui::ViewController> first;
    if (startScreenMaker_) {
      first = startScreenMaker_();
    } else {
      first = std::make_shared<QVSplashViewController>();
    }
    navigationController_ = std::make_shared<QVRXNavigationController>(first);
  }
  return navigationController_;
}

void AppDelegate::resetWindowForTesting() {
  window_.reset();
  sideMenuController_.reset();
  navigationController_.reset();
  startScreenMaker_ = nullptr;
  mainTabViewController_.reset();
  showSplash_ = showBaiduSplashAd_ = showSelfSplashAd_ = false;
  baiduPublisherID_.clear();
  baiduAdUnitTagID_.clear();
  splashAdImageView_.reset();
  customSplashView_.reset();
  productIconImageView_.reset();
  skipButton_.reset();
  splash_.reset();
  splashAdItem_.reset();
  onlineConfigObserver_ = {};
  splashAdObserver_ = {};
  splashAdObserved_ = false;
  ++splashGeneration_;
}

// ---- The current screen ----

std::shared_ptr<QVRXBaseViewController> AppDelegate::lastBaseViewController() {
  auto nav = sharedAppDelegate()->navigationController_;
  if (!nav) return nullptr;
  return std::dynamic_pointer_cast<QVRXBaseViewController>(nav->visibleViewController());
}

bool AppDelegate::lastBaseViewControllerIsClass(const std::string& className) {
  auto last = lastBaseViewController();
  return last && appDelegateIsKindOf(last->className(), className);
}

bool AppDelegate::lastBaseViewControllerIsViewController(const ui::ViewController& screen) {
  return lastBaseViewControllerIsClass(screen.className());
}

void AppDelegate::setMainTabViewController(std::shared_ptr<QVMainTabViewController> tabs) {
  mainTabViewController_ = std::move(tabs);
}

void AppDelegate::revertToMainTabViewControllerWithTabIndex(long tab) {
  auto nav = navigationController();
  auto stack = nav->viewControllers();
  std::shared_ptr<ui::ViewController> tabs = mainTabViewController_;
  while (stack.size() > 1 && stack.back() != tabs) stack.pop_back();
  nav->setViewControllers(stack, false);
  if (tabs && !stack.empty() && stack.back() == tabs) {
    mainTabViewController_->dimissPresentingViewControllerAndChangeTabIndex(tab);
    return;
  }
  auto shared = QVMainTabViewController::getInstance();
  mainTabViewController_ = shared;
  shared->setInitialTabIndex(tab);
  nav->pushViewController(shared, false);
}

void AppDelegate::dismissAllViewControllersAndRevertToMainTabViewControllerWithTabIndex(long tab) {
  auto nav = navigationController();
  if (auto visible = nav->visibleViewController()) visible->dismissViewController(false);
  if (auto last = lastBaseViewController()) last->dismissViewController(false);
  revertToMainTabViewControllerWithTabIndex(tab);
}

void AppDelegate::dismissAllViewControllersAndRevertToMainTabViewControllerWithTabIndexPageIndexAnimation(
    long tab, long page, bool animated) {
  dismissAllViewControllersAndRevertToMainTabViewControllerWithTabIndex(tab);
  if (mainTabViewController_) mainTabViewController_->swichTabIndexPageIndexAnimation(tab, page, animated);
}

void AppDelegate::dismissAllViewControllersAndRevertToTimelineWithTimelineType(long pageType) {
  if (mainTabViewController_) mainTabViewController_->swichTabIndexPageIndexAnimation(0, pageType, false);
  dismissAllViewControllersAndRevertToMainTabViewControllerWithTabIndex(0);
}

std::string AppDelegate::applicationDocumentsDirectory() { return fnd::AppHome::documentsPath(); }

std::string AppDelegate::applicationCachesDirectory() { return fnd::AppHome::cachesPath(); }

std::string AppDelegate::redirectConsoleLogToDocumentFolder() {
  const std::string folder = applicationDocumentsDirectory();
  fnd::FileManager::createDirectory(folder, true);
  const std::string path = fnd::format("%@/console%@.log", folder, fnd::Value::date(fnd::now()).description());
  // Opened apart first: a failed freopen would leave no standard error at all.
  std::FILE* probe = std::fopen(path.c_str(), "w+");
  if (!probe) return "";
  std::fclose(probe);
  std::fflush(stderr);
  if (!std::freopen(path.c_str(), "w+", stderr)) return "";
  return path;
}

// ---- Splash ----

void AppDelegate::readSplashNetworkIds() {
  auto& kit = kits::OnlineConfigKit::shared();
  baiduPublisherID_ = kit.getConfigParams("BD_AppID")
                          .value_or(appDelegateSetting("RUXISplashAdPublisherID", kDefaultSplashAdPublisherID));
  baiduAdUnitTagID_ =
      kit.getConfigParams("BD_AdID").value_or(appDelegateSetting("RUXISplashAdUnitTagID", kDefaultSplashAdUnitTagID));
}

void AppDelegate::updateOnlineConfigComplete(const fnd::Notification&) { readSplashNetworkIds(); }

void AppDelegate::willShowBaiduSplashad() {
  readSplashNetworkIds();
  QVSplashViewController::decideSplash(showSplash_, showBaiduSplashAd_, showSelfSplashAd_);
  if (showBaiduSplashAd_) {
    addSplashImageView();
    loadBaiduModAdSplash();
  }
}

const std::shared_ptr<QVTImageView>& AppDelegate::splashAdImageView() {
  if (!splashAdImageView_) {
    splashAdImageView_ = std::make_shared<QVTImageView>(ui::Screen::main().bounds());
    splashAdImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    splashAdImageView_->setNeedReset(false);
  }
  return splashAdImageView_;
}

void AppDelegate::addSplashImageView() {
  const auto& image = splashAdImageView();
  if (auto name = QVSplashViewController::launchImageNameForScreenHeight(ui::Screen::main().bounds().height()))
    image->setImage(ui::Image::imageNamed(*name));
  if (window_) window_->addSubview(image);
}

void AppDelegate::loadBaiduModAdSplash() {
  readSplashNetworkIds();
  auto self = std::static_pointer_cast<AppDelegate>(shared_from_this());
  splash_ = std::make_shared<kits::SplashAdKitSplash>(self, baiduAdUnitTagID_, true);
  const ui::Rect frame = window_ ? window_->frame() : ui::Screen::main().bounds();
  customSplashView_ = std::make_shared<ui::View>(frame);
  customSplashView_->setBackgroundColor(ui::Color::clearColor());
  if (window_) window_->addSubview(customSplashView_);
  productIconImageView_ = std::make_shared<QVTImageView>(frame);
  productIconImageView_->setBackgroundColor(ui::Color::clearColor());
  customSplashView_->addSubview(productIconImageView_);
  const ui::Rect screen = ui::Screen::main().bounds();
  auto container = std::make_shared<ui::View>(RoundedRectMake(0, 0, screen.width(), screen.height()));
  customSplashView_->addSubview(container);
  splash_->loadAndDisplayUsingContainerView(container);
  // The kit sets no limit of its own: an ad that never reports leaves after ours.
  const uint64_t generation = ++splashGeneration_;
  fnd::dispatchAfter(kSplashOverlayTimeLimit, fnd::mainQueue(), [generation] {
    auto delegate = sharedAppDelegate();
    if (delegate->splashGeneration_ != generation || delegate->skipButton_) return;
    if (delegate->customSplashView_) delegate->removeSplashOverlays();
  });
}

void AppDelegate::splashSuccessPresentScreen(kits::SplashAdKitSplash&) {
  std::fprintf(stderr, "splashSuccessPresentScreen\n");
  ++splashGeneration_;  // the ad shows: it leaves by skip or dismissal
  auto button = std::make_shared<ui::Button>(RoundedRectMake(0, 25, 50, 20));
  UIViewTools::setRight(*button, ui::Screen::main().bounds().width() - 15);
  button->setBackgroundColor(ui::Color::blackColor()->withAlpha(0.4));
  button->setTitle("跳过", 0);
  button->setTitleColor(ui::Color::whiteColor(), 0);
  button->titleLabel()->setFont(ui::Font::systemFont(13));
  button->setHitTestEdgeInsets({-10, -5, -10, -5});
  UIViewVyTouch::addTargetTapAction(*button, std::static_pointer_cast<AppDelegate>(shared_from_this()),
                                    &AppDelegate::skipButtonClicked, "skipButtonClicked:");
  button->layer().setBorderWidth(1);
  button->layer().setCornerRadius(8);
  button->setClipsToBounds(true);
  skipButton_ = button;
  std::weak_ptr<ui::Button> weakButton = button;
  fnd::dispatchAfter(0.5, fnd::mainQueue(), [weakButton] {
    auto b = weakButton.lock();
    auto delegate = sharedAppDelegate();
    if (b && delegate->customSplashView_) delegate->customSplashView_->addSubview(b);
  });
}

void AppDelegate::skipButtonClicked(const fnd::ObjectRef&) { removeSplashOverlays(); }

void AppDelegate::splashlFailPresentScreenWithError(kits::SplashAdKitSplash&, int code) {
  std::fprintf(stderr, "splashlFailPresentScreen withError:%d\n", code);
  removeSplashOverlays();
}

void AppDelegate::splashDidDismissScreen(kits::SplashAdKitSplash&) {
  std::fprintf(stderr, "splashDidDismissScreen\n");
  removeSplashOverlays();
  splashAdImageView_.reset();
}

void AppDelegate::splashDidClicked(kits::SplashAdKitSplash&) { std::fprintf(stderr, "splashDidClicked\n"); }

void AppDelegate::removeSplashOverlays() {
  if (customSplashView_) customSplashView_->removeFromSuperview();
  if (splashAdImageView_) splashAdImageView_->removeFromSuperview();
  customSplashView_.reset();
  skipButton_.reset();
}

void AppDelegate::checkShouldShowSplash() {
  fnd::Value last = fnd::UserDefaults::standard().objectForKey("LastResignActiveDate");
  if (last.isDate() && fnd::now() - last.dateValue() < kSplashAgainAfter) return;
  willShowBaiduSplashad();
  if (!showSelfSplashAd_) return;
  addSplashImageView();
  // One observation, however often the application comes back.
  if (!splashAdObserved_) {
    splashAdObserved_ = true;
    splashAdObserver_ = fnd::NotificationCenter::defaultCenter().observe(kQVSplashAdNotification, this,
                                                                         &AppDelegate::reSetsplashAdItem);
  }
  QVDataHelper::getInstance()->refreshSplashInfo();
  // No reply (a failed request, nothing cached): the launch image leaves after the limit.
  const uint64_t generation = ++splashGeneration_;
  fnd::dispatchAfter(kSplashOverlayTimeLimit, fnd::mainQueue(), [generation] {
    auto delegate = sharedAppDelegate();
    if (delegate->splashGeneration_ == generation) delegate->removeOwnSplashImage();
  });
}

void AppDelegate::reSetsplashAdItem(const fnd::Notification& n) {
  if (auto item = fnd::objectCast<QVSplashAdItem>(n.object)) reloadSplashAdImageWithSplashAdItem(item);
}

void AppDelegate::reloadSplashAdImageWithSplashAdItem(const std::shared_ptr<QVSplashAdItem>& item) {
  splashAdItem_ = item;
  ++splashGeneration_;  // a reply came: the display time decides from here
  if (!item || !item->imageURL() || item->imageURL()->empty()) {
    removeOwnSplashImage();
    return;
  }
  const auto& image = splashAdImageView();
  if (NQDownloadCacheVyTools::cachedFileDidExistWithURLString(*item->imageURL())) {
    image->loadLocalImageWithImageUrl(item->imageURL());
  } else {
    image->loadImageWithImageUrl(item->imageURL());
  }
  if (item->showSeconds() == 0) {
    removeOwnSplashImage();
    return;
  }
  std::shared_ptr<QVTImageView> shown = image;
  const double growth = QVSplashViewController::kSplashGrowth;
  ui::View::animate(
      item->showSeconds(), [shown, growth] { shown->setTransform(shown->transform().scaled(growth, growth)); },
      [shown](bool) {
        shown->removeFromSuperview();
        auto delegate = sharedAppDelegate();
        if (delegate->splashAdImageView_ == shown) delegate->splashAdImageView_.reset();
      });
}

void AppDelegate::removeOwnSplashImage() {
  if (splashAdImageView_) splashAdImageView_->removeFromSuperview();
  splashAdImageView_.reset();
}

// ---- Store ----

std::shared_ptr<const store::ManagedObjectModel> AppDelegate::managedObjectModel() {
  if (!managedObjectModel_) managedObjectModel_ = ruxiManagedObjectModel();
  return managedObjectModel_;
}

std::shared_ptr<store::PersistentStoreCoordinator> AppDelegate::persistentStoreCoordinator() {
  if (persistentStoreCoordinator_) return persistentStoreCoordinator_;
  auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(managedObjectModel());
  std::string path = fnd::appendPathComponent(fnd::AppHome::documentsPath(), "RUXI.sqlite");
  fnd::ErrorRef error;
  persistentStoreError_ = nullptr;
  if (!coordinator->addSQLiteStore(path, &error)) {
    storeDidFail(StoreFailure::Open, error);
    // Only a damaged file is moved aside. A file merely locked by another
    // process or closed to us by its mode holds the user's rows: it stays where
    // it is and the failure is reported.
    if (isDamagedStore(error) && fnd::FileManager::fileExists(path)) {
      moveStoreAside(path);
      error = nullptr;
      if (!coordinator->addSQLiteStore(path, &error)) storeDidFail(StoreFailure::Open, error);
    }
    persistentStoreError_ = error;
  }
  persistentStoreCoordinator_ = coordinator;
  return persistentStoreCoordinator_;
}

std::shared_ptr<store::ManagedObjectContext> AppDelegate::managedObjectContext() {
  if (managedObjectContext_) return managedObjectContext_;
  auto coordinator = persistentStoreCoordinator();
  if (coordinator) managedObjectContext_ = store::ManagedObjectContext::make(coordinator);
  return managedObjectContext_;
}

void AppDelegate::saveContext() {
  auto context = managedObjectContext_;
  if (!context || !context->hasChanges()) return;
  fnd::ErrorRef error;
  if (!context->save(&error)) {
    storeDidFail(StoreFailure::Save, error);
    context->rollback();
  }
}

void AppDelegate::storeDidFail(StoreFailure kind, const fnd::ErrorRef& error) {
  logUnresolved(error);
  if (storeFailureHandler_) storeFailureHandler_(kind, error);
}

void AppDelegate::resetObjectStoreForTesting() {
  managedObjectContext_.reset();
  persistentStoreCoordinator_.reset();
  storeFailureHandler_ = nullptr;
}

// Back to the first state between tests.
RUXI_RESET_HOOK(AppDelegateObjectStore, 0) {
  AppDelegate::sharedAppDelegate()->resetObjectStoreForTesting();
  AppDelegate::sharedAppDelegate()->resetWindowForTesting();
}
