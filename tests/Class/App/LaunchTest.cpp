// The application delegate: the launch sequence (settings bridge, logger
// modules, HTTP defaults, the person map's profile fetch, the upgrade check,
// the window over the root navigation controller and its start screen) and
// becoming active, signed out and signed in, against a loopback API.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVBundleSettings.h"
#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/UserDefaults.h"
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
  // The window: black, made key, over the root navigation controller whose
  // only screen is the start screen.
  auto window = delegate->window();
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->backgroundColor());
  EXPECT_TRUE(window->backgroundColor()->isEqual(*ui::Color::blackColor()));
  EXPECT_EQ(ui::Application::shared().keyWindow(), window);
  EXPECT_EQ(window->rootViewController(), delegate->navigationController());
  ASSERT_EQ(delegate->navigationController()->viewControllers().size(), 1u);
  EXPECT_EQ(delegate->navigationController()->viewControllers()[0], start);

  delegate->applicationDidBecomeActive();
  idle(2);
  // The upgrade check ran at launch and on becoming active; nothing that
  // needs an account went out.
  EXPECT_EQ(count("GET /api/v1/extra/constants"), 2u);
  EXPECT_EQ(requests().size(), 2u) << ::testing::PrintToString(paths());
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

}  // namespace
