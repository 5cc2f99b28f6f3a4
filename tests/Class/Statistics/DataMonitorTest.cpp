/*
 * Checks that the data monitor passes start-up, page views, events and counters on to two
 * analytics kits, and that events and counters also land in the current statistics session. The
 * kits, the application and the statistics object are shared singletons, so the fixture resets the
 * kits and the application and adds a fresh session before each test body. Page views are driven
 * either by swapping the root controller of a visible window or by calling the monitor directly.
 * The tests then read back the calls the kits recorded, by name, order and argument.
 */
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVHJBaseViewController.h"
#include "Class/RUXI-Common/Statistics/QVDataMonitor.h"
#include "Class/RUXI-Common/Statistics/QVHJSessionItem.h"
#include "Class/RUXI-Common/Statistics/QVHJStat.h"
#include "Class/RUXI-Common/Statistics/UIViewController+Tools.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Platform/Kits/SecondAnalyticsKit.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

using fnd::Value;

class QVFeedListViewController : public QVHJBaseViewController {
 public:
  // The reported page name is built from this text: "QVFeedListViewController" appears as
  // "FeedList" in the expected calls, without its prefix and its ViewController ending.
  std::string className() const override { return "QVFeedListViewController"; }
};

class DataMonitorTest : public ::testing::Test {
 protected:
  // The members time and home are constructed before this body runs, so the log is loaded and the
  // session added with both already in place.
  DataMonitorTest() {
    fnd::Bundle::main().setResourcePath(testsupport::sourceDir() + "/resources");
    ui::Application::shared().resetForTesting();
    first().resetForTesting();
    second().resetForTesting();
    QVHJStat::getInstance()->loadGatherLogFromFile();
    // EventsAndCounters dereferences currentSession() without a check, so a session has to exist
    // before any test body starts.
    QVHJStat::getInstance()->addNewSessionWithLastCrashed(std::nullopt);
  }
  // Runs before the members are destroyed, so the application is reset while home and time still
  // exist.
  ~DataMonitorTest() override { ui::Application::shared().resetForTesting(); }
  static kits::FirstAnalyticsKit& first() { return kits::FirstAnalyticsKit::shared(); }
  static kits::SecondAnalyticsKit& second() { return kits::SecondAnalyticsKit::shared(); }
  // Keeps the recording order and repeated names, so comparing the result with a whole vector also
  // fails on an extra, missing or swapped call.
  static std::vector<std::string> callNames(const kits::RecordingKit& kit) {
    std::vector<std::string> names;
    for (const auto& c : kit.calls()) names.push_back(c.name);
    return names;
  }

  // Declared before home, therefore built before it and destroyed after it.
  testsupport::VirtualTime time;
  testsupport::TempAppHome home;
};

TEST_F(DataMonitorTest, StartsBothServices) {
  QVDataMonitor::getInstance()->starMonitoring();
  EXPECT_EQ(callNames(first()), std::vector<std::string>{"startSession"});
  EXPECT_EQ(first().sessionKey(), QVDataMonitor::analyticsAPIKey());
  // The order counts here: the shared configuration and the version have to be set before the
  // start call.
  EXPECT_EQ(callNames(second()), (std::vector<std::string>{"setSharedConfig", "setAppVersion", "startWithConfig"}));
  EXPECT_TRUE(second().started());
  EXPECT_EQ(second().sharedConfig().appKey, QVDataMonitor::analyticsAppKey());
  EXPECT_EQ(second().sharedConfig().channelId, "App Store");
  EXPECT_EQ(second().appVersion(), "5.6.1");
  // The keys have the services' forms.
  EXPECT_EQ(QVDataMonitor::analyticsAPIKey().size(), 20u);
  EXPECT_EQ(QVDataMonitor::analyticsAppKey().size(), 24u);
}

TEST_F(DataMonitorTest, SecondFamilyPageViewsReachBothServices) {
  auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
  window->makeKeyAndVisible();
  auto screen = std::make_shared<QVFeedListViewController>();
  screen->setTitle("动态");
  // Setting the root of a visible window makes the screen appear, and replacing it with null makes
  // it disappear. The two swaps produce the begin and end calls without the test touching the
  // monitor.
  window->setRootViewController(screen);
  window->setRootViewController(nullptr);

  EXPECT_EQ(callNames(first()), (std::vector<std::string>{"logPageView", "beginTimedEvent", "endTimedEvent"}));
  // The name joins the shortened class name and the title with a bar.
  EXPECT_EQ(first().callsNamed("beginTimedEvent")[0].arguments.get("name").string(), "FeedList|动态");
  EXPECT_EQ(first().callsNamed("endTimedEvent")[0].arguments.get("parameters").count(), 0u);
  EXPECT_EQ(callNames(second()), (std::vector<std::string>{"beginLogPageView", "endLogPageView"}));
  EXPECT_EQ(second().callsNamed("endLogPageView")[0].arguments.get("pageName").string(), "FeedList|动态");
}

TEST_F(DataMonitorTest, OtherScreensAreReportedAsUIVC) {
  ui::ViewController plain;
  // A controller outside the screen family is handed to the monitor directly, without a window.
  // Its page name is the fixed text "UIVC", with no title part.
  QVDataMonitor::getInstance()->logViewWillAppearWithViewController(plain);
  QVDataMonitor::getInstance()->logViewWillDisappearWithViewController(plain);
  EXPECT_EQ(first().callsNamed("beginTimedEvent")[0].arguments.get("name").string(), "UIVC");
  EXPECT_EQ(second().callsNamed("beginLogPageView")[0].arguments.get("pageName").string(), "UIVC");
  EXPECT_EQ(second().callsNamed("endLogPageView")[0].arguments.get("pageName").string(), "UIVC");
}

TEST_F(DataMonitorTest, AnUnloggedScreenReportsNothing) {
  auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
  window->makeKeyAndVisible();
  auto screen = std::make_shared<QVFeedListViewController>();
  // Must be set before the screen becomes the root, because appearing is already a reported step.
  UIViewControllerTools::setGatherLogEnable(*screen, false);
  window->setRootViewController(screen);
  window->setRootViewController(nullptr);
  EXPECT_TRUE(first().calls().empty());
  EXPECT_TRUE(second().calls().empty());
}

TEST_F(DataMonitorTest, EventsAndCounters) {
  auto monitor = QVDataMonitor::getInstance();
  monitor->onEvent("shareBegin");
  monitor->onIncreasingCounterWithEventName("playCount");
  // An event, or a counter given by name alone, goes to the session and not to the kits.
  EXPECT_TRUE(first().calls().empty());
  EXPECT_TRUE(second().calls().empty());

  // The last argument decides whether the kits hear of the counter. With true both receive it
  // under "WY|" plus the name; with false only the session counts it.
  monitor->onIncreasingCounterWithEventName("playCount", {{"tag", "音乐"}}, true);
  monitor->onIncreasingCounterWithEventName("quietCount", {{"tag", "x"}}, false);
  ASSERT_EQ(first().callsNamed("logEvent").size(), 1u);
  EXPECT_EQ(first().callsNamed("logEvent")[0].arguments.get("name").string(), "WY|playCount");
  EXPECT_EQ(first().callsNamed("logEvent")[0].arguments.get("parameters")["tag"].string(), "音乐");
  ASSERT_EQ(second().callsNamed("event").size(), 1u);
  EXPECT_EQ(second().callsNamed("event")[0].arguments.get("eventId").string(), "WY|playCount");

  // The handlers are called directly, so nothing has to be posted. They add "onRegister" and
  // "onLogin" to the session's events.
  monitor->handleDidRegister(fnd::Notification{"QVRUXIDidRegisterNotification", nullptr, {}});
  monitor->handleDidLogin(fnd::Notification{"QVRUXIDidLoginNotification", nullptr, {}});
  auto session = QVHJStat::getInstance()->currentSession();
  EXPECT_EQ(session->events(), Value::array({"shareBegin", "onRegister", "onLogin"}));
  // Two, because the earlier call that was not sent and the later one that was both count in the
  // session.
  EXPECT_EQ(session->eventCounter()["playCount"].int64Value(), 2);
  EXPECT_EQ(session->eventCounter()["quietCount"].int64Value(), 1);
}

}  // namespace
