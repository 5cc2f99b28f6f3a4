// The application delegate: the launch sequence (settings bridge, logger
// modules, HTTP defaults, the person map's profile fetch, the upgrade check,
// the window over the root navigation controller and its start screen) and
// becoming active, signed out and signed in, against a loopback API.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVBundleSettings.h"
#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"
#include "Class/RUXI-Common/Statistics/QVDataMonitor.h"
#include "Platform/Kits/CrashReportKit.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Platform/Kits/OnlineConfigKit.h"
#include "Platform/Kits/SecondAnalyticsKit.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Kits/WeiboKit.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/SideMenuController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Media/NowPlayingInfoCenter.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"

using namespace endpointtest;

namespace {

class LaunchTest : public EndpointFixture {
 protected:
  void SetUp() override {
    EndpointFixture::SetUp();
    reply(apitest::envelope("{}"));
    delegate = AppDelegate::sharedAppDelegate();
    start = std::make_shared<ui::ViewController>();
    delegate->setStartScreenMaker([this] { return start; });
  }
  std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (const auto& r : requests()) out.push_back(readSent(r).method + " " + readSent(r).path);
    return out;
  }
  size_t count(const std::string& entry) {
    auto all = paths();
    return static_cast<size_t>(std::count(all.begin(), all.end(), entry));
  }
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<ui::ViewController> start;
};

TEST_F(LaunchTest, SignedOutLaunchBuildsTheWindowAndAsksOnlyForTheConstants) {
  auto& defaults = fnd::UserDefaults::standard();
  defaults.setBool(true, QVBundleSettings::kClearCacheKey);
  ui::Application::shared().setApplicationIconBadgeNumber(5);
  EXPECT_TRUE(delegate->applicationDidFinishLaunching());

  // The settings bridge cleared once and wrote the version text.
  EXPECT_FALSE(defaults.boolForKey(QVBundleSettings::kClearCacheKey));
  EXPECT_EQ(defaults.stringForKey(QVBundleSettings::kVersionNumberKey),
            fnd::format("v-%@(0)", fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey)));
  EXPECT_EQ(LOG::sharedLOG()->logModules(), (std::vector<std::string>{"Audio", "NewPost"}));
  EXPECT_FALSE(WSQVUserSettings::getInstance()->innerNet());
  EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
  // The window: black, made key, its root a side-menu container with nothing
  // on the left, the album side panel on the right and in front the root
  // navigation controller, whose only screen is the start screen.
  auto window = delegate->window();
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->backgroundColor());
  EXPECT_TRUE(window->backgroundColor()->isEqual(*ui::Color::blackColor()));
  EXPECT_EQ(ui::Application::shared().keyWindow(), window);
  auto menu = delegate->sideMenuController();
  ASSERT_TRUE(menu);
  EXPECT_EQ(window->rootViewController(), menu);
  EXPECT_EQ(menu->frontViewController(), delegate->navigationController());
  EXPECT_FALSE(menu->rearViewController());
  EXPECT_TRUE(std::dynamic_pointer_cast<QVPostAlbumRightViewController>(menu->rightViewController()));
  EXPECT_FALSE(menu->isRightPanelOpen());
  EXPECT_EQ(ui::sideMenuController(*start), menu) << "a screen of the root stack reaches the container";
  // Remote notifications asked for with badge, sound and alert.
  EXPECT_TRUE(ui::Application::shared().isRegisteredForRemoteNotifications());
  EXPECT_EQ(ui::Application::shared().registeredUserNotificationTypes(), 7);
  ASSERT_EQ(delegate->navigationController()->viewControllers().size(), 1u);
  EXPECT_EQ(delegate->navigationController()->viewControllers()[0], start);

  // The launch's check has reached the service before becoming active starts
  // the next (a new check drops the running one, sent or not).
  ASSERT_TRUE(server_.runMainLoopUntilRequests(1));
  delegate->applicationDidBecomeActive();
  idle(2);
  // The upgrade check ran at launch and on becoming active; nothing that
  // needs an account went out.
  EXPECT_EQ(count("GET /api/v1/extra/constants"), 2u);
  EXPECT_EQ(requests().size(), 2u) << ::testing::PrintToString(paths());
}

// The outside kits hear the launch in its order: both analytics services
// (step 3), the online parameters (4), crash reports (8), the launch-key
// session (9), then the sign-in kits (14); each under its key.
TEST_F(LaunchTest, TheKitsHearTheLaunchStepsInOrder) {
  EXPECT_TRUE(delegate->applicationDidFinishLaunching());
  std::vector<kits::KitCall> calls;
  for (kits::RecordingKit* kit : std::initializer_list<kits::RecordingKit*>{
           &kits::FirstAnalyticsKit::shared(), &kits::SecondAnalyticsKit::shared(), &kits::OnlineConfigKit::shared(),
           &kits::CrashReportKit::recorder(), &kits::WeiboKit::shared(), &kits::WeChatKit::recorder()}) {
    for (auto& call : kit->calls()) {
      call.name = kit->kitName() + "." + call.name;
      calls.push_back(std::move(call));
    }
  }
  std::sort(calls.begin(), calls.end(), [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
  std::vector<std::string> names;
  for (const auto& call : calls) names.push_back(call.name);
  EXPECT_EQ(names, (std::vector<std::string>{"FirstAnalyticsKit.startSession", "SecondAnalyticsKit.setSharedConfig",
                                             "SecondAnalyticsKit.setAppVersion", "SecondAnalyticsKit.startWithConfig",
                                             "OnlineConfigKit.updateOnlineConfig", "CrashReportKit.startWithAPIKey",
                                             "FirstAnalyticsKit.startSession", "WeiboKit.enableDebugMode",
                                             "WeiboKit.registerApp", "WeChatKit.registerApp"}));
  ASSERT_EQ(calls.size(), 10u);
  EXPECT_EQ(calls[0].arguments.get("apiKey").string(), QVDataMonitor::analyticsAPIKey());
  EXPECT_EQ(calls[3].arguments.get("appKey").string(), QVDataMonitor::analyticsAppKey());
  EXPECT_EQ(calls[4].arguments.get("appKey").string(), QVDataMonitor::analyticsAppKey());
  // The crash-report key: 40 hexadecimal digits; the launch session's key: 20
  // upper-case letters and digits.
  const std::string crashKey = calls[5].arguments.get("apiKey").string();
  EXPECT_EQ(crashKey, kits::CrashReportKit::apiKey());
  EXPECT_EQ(crashKey.size(), 40u);
  EXPECT_EQ(crashKey.find_first_not_of("0123456789abcdef"), std::string::npos) << crashKey;
  const std::string sessionKey = calls[6].arguments.get("apiKey").string();
  EXPECT_EQ(sessionKey.size(), 20u);
  EXPECT_EQ(sessionKey.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << sessionKey;
  // The crash-report log keeps the key shortened.
  auto bytes = fnd::FileManager::readFile(kits::CrashReportKit::recorder().logPath());
  ASSERT_TRUE(bytes);
  const std::string log(bytes->begin(), bytes->end());
  EXPECT_NE(log.find("startWithAPIKey"), std::string::npos);
  EXPECT_EQ(log.find(crashKey), std::string::npos) << log;
}

TEST_F(LaunchTest, SignedInActivationReloadsCountersReportsTheUpgradeAndReadsTheAccountState) {
  home_.signIn("u1");
  route("GET", "/api/v1/countEx", apitest::envelope("{\"pm\":3}"));
  EXPECT_TRUE(delegate->applicationDidFinishLaunching());
  idle(2);
  // The launch's upgrade check: constants, the bindings, the first run's report.
  EXPECT_EQ(count("GET /api/v1/extra/constants"), 1u);
  EXPECT_EQ(count("GET /api/v2/bind"), 1u);
  EXPECT_EQ(count("POST /api/v1/update/app"), 1u);
  EXPECT_EQ(count("GET /api/v1/config"), 1u) << "an accepted report reads the server-side settings";

  delegate->applicationDidBecomeActive();
  idle(2);
  EXPECT_EQ(count("GET /api/v2/editor/info_v2"), 1u);
  EXPECT_EQ(count("GET /api/v1/countEx"), 1u);
  EXPECT_EQ(QVDataHelper::messageCountWithMessageType(1), 3u);
  EXPECT_EQ(count("POST /api/v1/update/app"), 1u) << "the record was cleared by the accepted report";
  EXPECT_EQ(count("GET /api/v1/extra/constants"), 2u);
  EXPECT_EQ(count("GET /api/v2/bind"), 2u);

  // A person the map does not know is fetched by the profile request.
  QVPersonItemFactory::getInstance()->fetchPersonInfoWithPersonId("p42");
  idle(2);
  EXPECT_EQ(count("GET /api/v2/profile"), 1u);
}

}  // namespace

#include "Class/App/QVMainTabViewController.h"
#include "Class/App/QVSplashViewController.h"
#include "Class/Controllers/Discovery/QVTLocationManager.h"
#include "Platform/Services/Location.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Kits/OnlineConfigKit.h"
#include "Platform/Kits/SplashAdKit.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Screen.h"

namespace {

class SplashLaunchTest : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    delegate->setStartScreenMaker(nullptr);
  }
  void parameters(fnd::Dictionary d) {
    fnd::FileManager::createDirectory(fnd::AppHome::libraryPath(), true);
    ASSERT_TRUE(fnd::writePropertyListFile(kits::OnlineConfigKit::parametersPath(), fnd::Value(std::move(d))));
  }
  bool onWindow(const std::shared_ptr<ui::View>& v) const {
    return v && delegate->window() && v->superviewPtr() == delegate->window().get();
  }
};

TEST_F(SplashLaunchTest, TheLaunchStartsOnTheSplashAndTheNetworkAdLeavesWhenItFails) {
  parameters({{"showSplash", fnd::Value("1")}, {"showSelf", fnd::Value("1")}, {"BD_AppID", fnd::Value("ab12cd34")}});
  // The parameters come with the launch's update; the decision reads them.
  ASSERT_TRUE(delegate->applicationDidFinishLaunching());
  ASSERT_EQ(delegate->navigationController()->viewControllers().size(), 1u);
  EXPECT_TRUE(
      std::dynamic_pointer_cast<QVSplashViewController>(delegate->navigationController()->viewControllers()[0]));
  EXPECT_TRUE(delegate->showBaiduSplashAd());
  EXPECT_EQ(delegate->baiduPublisherID(), "ab12cd34");
  EXPECT_TRUE(onWindow(delegate->customSplashView()));
  EXPECT_TRUE(onWindow(delegate->splashAdImageView()));
  // No ad network on this machine: the kit fails and both overlays go.
  fnd::RunLoop::main().runFor(0.5);
  EXPECT_FALSE(delegate->customSplashView());
  EXPECT_FALSE(onWindow(delegate->splashAdImageView()));
}

TEST_F(SplashLaunchTest, AShownNetworkAdGetsItsSkipButtonHalfASecondLater) {
  kits::SplashAdKit::shared().setOutcomeForTesting(kits::SplashAdKit::Outcome::Show);
  parameters({{"showSplash", fnd::Value("1")}, {"showSelf", fnd::Value("1")}});
  ASSERT_TRUE(delegate->applicationDidFinishLaunching());
  fnd::RunLoop::main().runFor(kits::SplashAdKit::kReportDelay + 0.1);
  ASSERT_TRUE(delegate->skipButton());
  EXPECT_FALSE(delegate->skipButton()->superviewPtr()) << "not before 0.5 s";
  fnd::RunLoop::main().runFor(0.5);
  ASSERT_TRUE(delegate->skipButton()->superviewPtr());
  EXPECT_EQ(delegate->skipButton()->frame().width(), 50);
  EXPECT_EQ(delegate->skipButton()->frame().x() + 50, ui::Screen::main().bounds().width() - 15);
  delegate->skipButtonClicked(nullptr);
  EXPECT_FALSE(delegate->customSplashView());
  EXPECT_FALSE(onWindow(delegate->splashAdImageView()));
  // The ad stays while shown: no time limit removes it.
  fnd::RunLoop::main().runFor(AppDelegate::kSplashOverlayTimeLimit + 1);
}

TEST_F(SplashLaunchTest, AnAdThatNeverReportsLeavesAfterTheTimeLimit) {
  kits::SplashAdKit::shared().setOutcomeForTesting(kits::SplashAdKit::Outcome::Silent);
  parameters({{"showSplash", fnd::Value("1")}, {"showSelf", fnd::Value("1")}});
  ASSERT_TRUE(delegate->applicationDidFinishLaunching());
  fnd::RunLoop::main().runFor(AppDelegate::kSplashOverlayTimeLimit - 0.5);
  EXPECT_TRUE(onWindow(delegate->customSplashView()));
  fnd::RunLoop::main().runFor(1);
  EXPECT_FALSE(delegate->customSplashView());
  EXPECT_FALSE(onWindow(delegate->splashAdImageView()));
}

TEST_F(SplashLaunchTest, TheForegroundSplashNeedsAnHourAndLeavesWithoutAReply) {
  ASSERT_TRUE(delegate->applicationDidFinishLaunching());
  fnd::RunLoop::main().runFor(1);
  parameters({{"showSplash", fnd::Value("1")}, {"showSelf", fnd::Value("0")}});
  auto& defaults = fnd::UserDefaults::standard();
  defaults.setObject(fnd::Value::date(fnd::now() - 3599), "LastResignActiveDate");
  delegate->applicationWillEnterForeground();
  EXPECT_FALSE(onWindow(delegate->splashAdImageView())) << "3599 s: nothing";

  // 3600 s: the own splash; the reply holds no image, so the launch image goes.
  route("GET", "/api/v2/ad/start", apitest::envelope("{\"showSeconds\":2}"));
  defaults.setObject(fnd::Value::date(fnd::now() - 3600), "LastResignActiveDate");
  delegate->applicationWillEnterForeground();
  EXPECT_TRUE(delegate->showSelfSplashAd());
  EXPECT_TRUE(onWindow(delegate->splashAdImageView()));
  idle(2);
  EXPECT_FALSE(onWindow(delegate->splashAdImageView()));

  // A failing splash request: the launch image leaves after the time limit.
  route("GET", "/api/v2/ad/start", apitest::envelope("[]"));
  defaults.setObject(fnd::Value::date(fnd::now() - 7200), "LastResignActiveDate");
  delegate->applicationWillEnterForeground();
  auto shown = delegate->splashAdImageView();
  EXPECT_TRUE(onWindow(shown));
  fnd::RunLoop::main().runFor(AppDelegate::kSplashOverlayTimeLimit + 0.5);
  EXPECT_FALSE(shown->superviewPtr());
}

// The launched program's main tabs locate the user at their first display
// through the shared location service (the stand-in's default world: a
// position by the lake, permission not yet asked, the prompt allowing), stop
// the updates at the fix, then compare the address book.
TEST_F(SplashLaunchTest, TheMainTabsFirstDisplayLocatesThenComparesTheAddressBook) {
  const uint64_t starts = svc::LocationManager::startCount();
  ASSERT_TRUE(delegate->applicationDidFinishLaunching());
  std::shared_ptr<QVMainTabViewController> tabs;
  for (int i = 0; i < 100 && !(tabs && tabs->didAddressBookService()); ++i) {
    fnd::RunLoop::main().runFor(0.1);
    tabs = delegate->mainTabViewController();
  }
  ASSERT_TRUE(tabs);
  ASSERT_EQ(delegate->navigationController()->viewControllers().size(), 1u);
  EXPECT_EQ(delegate->navigationController()->viewControllers()[0], tabs);
  auto service = QVTLocationManager::getInstance();
  EXPECT_EQ(service->delegate(), tabs);
  // The tabs' start, and the restart at the prompt's answer.
  EXPECT_EQ(svc::LocationManager::startCount(), starts + 2);
  EXPECT_EQ(svc::LocationManager::authorizationStatus(), svc::LocationAuthorizationStatus::AuthorizedWhenInUse);
  EXPECT_TRUE(service->didUpdateLocation());
  ASSERT_TRUE(service->currentLocation());
  EXPECT_DOUBLE_EQ(service->currentLocation()->coordinate().latitude, 30.25);
  EXPECT_FALSE(service->locationManager()->isUpdatingLocation());
  EXPECT_TRUE(tabs->didAddressBookService());
}

TEST_F(SplashLaunchTest, ReturningToTheMainTabsDropsTheScreensAboveThem) {
  ASSERT_TRUE(delegate->applicationDidFinishLaunching());
  auto nav = delegate->navigationController();
  // No main tabs on the stack: the shared one is pushed over the one screen left.
  auto a = std::make_shared<ui::ViewController>();
  nav->pushViewController(a, false);
  delegate->revertToMainTabViewControllerWithTabIndex(2);
  auto shared = QVMainTabViewController::getInstance();
  EXPECT_EQ(delegate->mainTabViewController(), shared);
  EXPECT_EQ(shared->currentTabIndex(), 2);
  // Pushed over the one screen left, then alone on the stack from its first display.
  ASSERT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(nav->viewControllers()[0], shared);
  // [tabs, A, B] leaves [.., tabs] and keeps the same main tab object.
  nav->pushViewController(std::make_shared<ui::ViewController>(), false);
  nav->pushViewController(std::make_shared<ui::ViewController>(), false);
  delegate->revertToMainTabViewControllerWithTabIndex(0);
  ASSERT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(nav->viewControllers()[0], shared);
  EXPECT_EQ(shared->currentTabIndex(), 0);
  EXPECT_TRUE(delegate->applicationOpenURL("file:///tmp/x.caf", ""));
  // A microblog URL its wrapper rejects, and an "oauth" URL WeChat rejects, fall
  // through to the QQ kit; its rejection answers NO and marks the QQ sign-on failed.
  TencentEngine::getInstance()->setQqSSOFailed(false);
  EXPECT_FALSE(delegate->applicationOpenURL("sinaweibosso.unknown://response?x=1", kits::WeiboKit::kAppIdentifier));
  EXPECT_TRUE(TencentEngine::getInstance()->qqSSOFailed());
  TencentEngine::getInstance()->setQqSSOFailed(false);
  EXPECT_FALSE(delegate->applicationOpenURL("wxunknown://oauth?code=1", ""));
  EXPECT_TRUE(TencentEngine::getInstance()->qqSSOFailed());

  // A presented screen goes too, and the tab and page follow.
  shared->presentViewController(std::make_shared<ui::ViewController>(), false);
  delegate->dismissAllViewControllersAndRevertToMainTabViewControllerWithTabIndexPageIndexAnimation(2, 1, false);
  EXPECT_EQ(shared->presentedViewController(), nullptr);
  EXPECT_EQ(shared->currentTabIndex(), 2);
  delegate->dismissAllViewControllersAndRevertToTimelineWithTimelineType(2);
  EXPECT_EQ(shared->currentTabIndex(), 0);
  EXPECT_EQ(AppDelegate::applicationDocumentsDirectory(), fnd::AppHome::documentsPath());
}

}  // namespace

#include "Platform/Kits/CrashReportKit.h"
#include "Platform/Kits/SecondAnalyticsKit.h"
#include "Platform/Store/ManagedObjectContext.h"

namespace {

// A damaged store file: the one failure handler hears of it, the file is moved
// aside and an empty store is started; the process goes on.
TEST_F(LaunchTest, AnUnopenableStoreGoesThroughTheFailureHandlerAndAnEmptyOneStarts) {
  const std::string store = fnd::AppHome::documentsPath() + "/RUXI.sqlite";
  fnd::FileManager::createDirectory(fnd::AppHome::documentsPath(), true);
  ASSERT_TRUE(fnd::FileManager::writeFile(store, std::string(4096, 'x'), true));
  delegate->resetObjectStoreForTesting();
  std::vector<AppDelegate::StoreFailure> failures;
  delegate->setStoreFailureHandler([&failures](AppDelegate::StoreFailure kind, const fnd::ErrorRef& error) {
    EXPECT_TRUE(error);
    failures.push_back(kind);
  });
  ASSERT_TRUE(delegate->managedObjectContext());
  EXPECT_EQ(failures, std::vector<AppDelegate::StoreFailure>{AppDelegate::StoreFailure::Open});
  EXPECT_FALSE(delegate->persistentStoreError()) << "an empty store was started";
  auto names = fnd::FileManager::contentsOfDirectory(fnd::AppHome::documentsPath());
  ASSERT_TRUE(names);
  size_t aside = 0;
  for (const auto& name : *names) aside += name.find("RUXI.sqlite.unreadable-") == 0;
  EXPECT_EQ(aside, 1u);
}

TEST_F(LaunchTest, BecomingActiveNamesTheSignedInUserToTheCrashReportsAndAnalytics) {
  delegate->applicationDidBecomeActive();
  EXPECT_EQ(kits::CrashReportKit::userIdentifier(), "") << "nobody signed in";
  home_.signIn("u9");
  delegate->applicationDidBecomeActive();
  EXPECT_EQ(kits::CrashReportKit::userIdentifier(), "u9");
  EXPECT_EQ(kits::SecondAnalyticsKit::shared().userId(), "u9");
  idle(1);
}

TEST_F(LaunchTest, RemoteControlButtonsReachTheFeedPlayer) {
  auto& application = ui::Application::shared();
  application.setDelegate(delegate);
  auto post = std::make_shared<QVPostItem>();
  post->setQvId("p1");
  auto audio = std::make_shared<QVAudioItem>();
  audio->setUrl("http://127.0.0.1:9/p1.mp3");
  audio->setLength(30);
  post->setAudioItem(audio);
  auto player = QVTFeedPlayer::getInstance();
  // Loaded on the feed level and reported playing (no stream is needed to follow the buttons).
  player->playObject(std::make_shared<QVFeedPlayingPlaceHolder>(post));
  ASSERT_EQ(player->audioPlayerForLevel(kQVPlayerLevelFeed)->state(), QVTAudioPlayer::Playing);
  application.sendRemoteControlEvent(media::kRemoteControlTogglePlayPause);
  EXPECT_EQ(player->audioPlayerForLevel(kQVPlayerLevelFeed)->state(), QVTAudioPlayer::Paused);
  application.sendRemoteControlEvent(media::kRemoteControlPlay);
  EXPECT_EQ(player->audioPlayerForLevel(kQVPlayerLevelFeed)->state(), QVTAudioPlayer::Playing);
  application.sendRemoteControlEvent(media::kRemoteControlPause);
  EXPECT_EQ(player->audioPlayerForLevel(kQVPlayerLevelFeed)->state(), QVTAudioPlayer::Paused);
  application.sendRemoteControlEvent(media::kRemoteControlStop);
  EXPECT_FALSE(player->isPlayingWithPlayerLevel(kQVPlayerLevelFeed));
  EXPECT_EQ(player->audioPlayerForLevel(kQVPlayerLevelFeed)->state(), QVTAudioPlayer::Stopped);
  application.setDelegate(nullptr);
}

}  // namespace

#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/Controllers/RUXI-Common/QVIntroModalView.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/TestDriver.h"

namespace {

// The modal picture overlay: over the launched window, faded in at once (its
// delay unused), drawn as its picture, left only through its hit area, and
// the block runs after the fade out.
TEST_F(LaunchTest, TheModalPictureOverlayCoversTheWindowUntilItsHitAreaIsTapped) {
  EXPECT_TRUE(delegate->applicationDidFinishLaunching());
  auto window = delegate->window();
  ASSERT_TRUE(window);
  ui::TestDriver driver(window);
  driver.settle();
  auto overlay = std::make_shared<QVIntroModalView>(window->bounds());
  QVIntroManager::getInstance()->setIntroModalView(overlay);
  int finished = 0;
  overlay->showIntroViewWithButtonFameAfterDelayBgImageNameFinishBlock({100, 300, 120, 44}, 5, "Default.png",
                                                                       [&finished] { ++finished; });
  EXPECT_EQ(overlay->superviewPtr(), window.get());
  fnd::RunLoop::main().runFor(0.25);
  EXPECT_DOUBLE_EQ(overlay->alpha(), 1);

  // Drawn: the picture fills the window, its middle at the window's middle.
  auto picture = ui::Image::imageNamed("Default.png");
  ASSERT_TRUE(picture);
  auto shot = ui::FrameBuffer::renderFull(*window, 1);
  ASSERT_TRUE(shot);
  const ui::Rect b = window->bounds();
  for (auto [fx, fy] : {std::pair{0.5, 0.5}, std::pair{0.25, 0.8}, std::pair{0.9, 0.1}}) {
    uint32_t want =
        picture->rgbaAt(static_cast<int>(fx * picture->pixelWidth()), static_cast<int>(fy * picture->pixelHeight()));
    uint32_t got = shot->rgbaAt(static_cast<int>(fx * b.width()), static_cast<int>(fy * b.height()));
    for (int shift : {24, 16, 8}) {
      EXPECT_NEAR(static_cast<int>((want >> shift) & 0xFF), static_cast<int>((got >> shift) & 0xFF), 12)
          << fx << "," << fy;
    }
  }

  // A tap outside the hit area leaves it; one inside fades it out, then the block runs.
  driver.tap({20, 40});
  fnd::RunLoop::main().runFor(0.5);
  EXPECT_EQ(overlay->superviewPtr(), window.get());
  EXPECT_EQ(finished, 0);
  driver.tap({160, 322});
  EXPECT_EQ(finished, 0);
  fnd::RunLoop::main().runFor(0.25);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(overlay->superviewPtr());
}

}  // namespace
