/*
 * Exercises the usage-statistics centre from outside: notifications or direct calls open and close
 * sessions, records go in by type number, and the results are read back from the strategy's
 * sessions, the log file or the upload text. Tests start on a virtual clock and a temporary app
 * home, so session lengths and file contents can be compared exactly. The usual path is launch,
 * add records, advance the clock, resign active or terminate, then inspect. A restart is imitated
 * by building a second centre over the same home. The centre, application, bundle, user settings
 * and reachability state are shared by the process, so tests put back what they change there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-Common/Statistics/FWStatMultiMediaRecordItem.h"
#include "Class/RUXI-Common/Statistics/FWStatNormalSession.h"
#include "Class/RUXI-Common/Statistics/FWStatNormalStrategy.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/TimeZone.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Net/Reachability.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

using fnd::Value;

constexpr const char* kDidFinishLaunching = "UIApplicationDidFinishLaunchingNotification";

// Members are built in declaration order: the clock and the home exist before the centre is
// touched, and the fixture's reference to the centre goes first at teardown. The constructor body
// runs after that, so the bundle's resource path is set once the members are ready but before any
// test body launches.
class FWStatTest : public ::testing::Test {
 protected:
  FWStatTest() { fnd::Bundle::main().setResourcePath(testsupport::sourceDir() + "/resources"); }

  // Posts the two notifications of a cold start in their real order. Tests expect the pair to open
  // one session, not two.
  static void launch() {
    fnd::NotificationCenter::defaultCenter().post(kDidFinishLaunching);
    fnd::NotificationCenter::defaultCenter().post(fnd::kApplicationDidBecomeActiveNotification);
  }
  // Posts only the activation, as on a return from the background. After a closed session this
  // opens a new one, so current() then refers to the new session.
  static void returnToForeground() {
    fnd::NotificationCenter::defaultCenter().post(fnd::kApplicationDidBecomeActiveNotification);
  }
  // The cast result is used unchecked, so call this only while the strategy is the normal one.
  // After a return to the foreground it no longer gives the closed session; take that from
  // sessions().front() instead.
  std::shared_ptr<FWStatNormalSession> current() {
    return std::dynamic_pointer_cast<FWStatNormalStrategy>(stat->strategy())->lastNormalSession();
  }

  // A fixed start second makes expected values exact: a session opened before the clock moves has
  // start time 1700000000.
  testsupport::VirtualTime time{1.7e9};
  testsupport::TempAppHome home;
  // The shared centre, back to its first state for each test.
  std::shared_ptr<FWStat> stat = [] {
    // The instance outlives a single test. Setting the strategy name again leaves a strategy with
    // no sessions, and clearing the flag removes what an earlier launch may have left.
    auto s = FWStat::getInstance();
    s->setStrategyName("normal");
    s->setSessionBeginsFromLaunch(false);
    return s;
  }();
};

TEST_F(FWStatTest, LaunchAndFirstBecomeActiveOpenOneSession) {
  launch();
  ASSERT_TRUE(stat->strategy());
  EXPECT_EQ(stat->strategy()->sessions().size(), 1u);
  EXPECT_FALSE(stat->sessionBeginsFromLaunch());

  stat->addStatObjectForType("audioNormalPlayCount", 14);
  EXPECT_EQ(current()->countInfo()["audioNormalPlayCount"].int64Value(), 1);

  // Closing after 30 seconds and activating again must give a second session, while the first
  // keeps its length of 30.
  time.clock().advanceBy(30);
  stat->appWillResignActive();
  returnToForeground();
  EXPECT_EQ(stat->strategy()->sessions().size(), 2u);
  EXPECT_DOUBLE_EQ(stat->strategy()->sessions().front()->sessionLength(), 30);
}

// Same expectation as with hand-posted notifications, but driven by the application object itself.
// That object is shared, so it is reset before and after.
TEST_F(FWStatTest, TheApplicationsLaunchOpensOneSession) {
  auto& app = ui::Application::shared();
  app.resetForTesting();
  app.finishLaunching();
  ASSERT_TRUE(stat->strategy());
  EXPECT_EQ(stat->strategy()->sessions().size(), 1u);
  EXPECT_FALSE(stat->sessionBeginsFromLaunch());
  app.resetForTesting();
}

// No launch happens here, so there is no session to take the record. Termination must still write
// the log file and store the resign date.
TEST_F(FWStatTest, WithoutAnOpenSessionRecordsAreDroppedButCloseStillWrites) {
  stat->addStatObjectForType("audioNormalPlayCount", 14);
  EXPECT_TRUE(stat->strategy()->sessions().empty());
  stat->appWillTerminate();
  EXPECT_TRUE(fnd::FileManager::fileExists(stat->logPath()));
  EXPECT_DOUBLE_EQ(fnd::UserDefaults::standard().objectForKey("LastResignActiveDate").dateValue(), time.now());
}

TEST_F(FWStatTest, CloseRecordsLengthDateAndFile) {
  launch();
  time.clock().advanceBy(12.5);
  stat->appWillResignActive();
  EXPECT_DOUBLE_EQ(current()->sessionLength(), 12.5);
  // No base screen is on top: no screen view.
  EXPECT_EQ(current()->viewControllerCounts().count(), 0u);
  Value date = fnd::UserDefaults::standard().objectForKey("LastResignActiveDate");
  ASSERT_TRUE(date.isDate());
  EXPECT_DOUBLE_EQ(date.dateValue(), time.now());
  EXPECT_EQ(stat->logPath(), home.path() + "/Documents/missuk");
  EXPECT_TRUE(fnd::FileManager::fileExists(stat->logPath()));
}

// The records mix nested dictionaries, a null, a boolean, fractions and non-ASCII text, so that
// the round trip through the file covers the different value kinds.
TEST_F(FWStatTest, LogFileSurvivesARestart) {
  launch();
  stat->addStatObjectForType(Value::dict({{"name", "Feeds"}, {"time", 2.5}, {"title", "首页"}}), 0);
  stat->addStatObjectForType(
      Value::dict({{"aps", Value::dict({{"alert", "新消息"}, {"badge", 3}})}, {"k", Value::null()}}), 7);
  stat->addStatObjectForType(
      Value::dict({{"mediaType", "image"}, {"network", "wifi"}, {"failed", false}, {"timeSpent", 0.7}}), 10);
  stat->addStatObjectForType(Value::dict({{"type", "apiwifi"}, {"time", 0.25}, {"size", 1.5}}), 13);
  stat->addStatObjectForType("forceLogoutCount", 14);
  time.clock().advanceBy(5);
  stat->appWillTerminate();
  // Taken before the clock moves and before the fixture lets go of the centre, because current()
  // reads through stat.
  Value before = current()->formatRecord();

  // A new process: a fresh centre reads the file back at launch.
  time.clock().advanceBy(3600);
  auto next = std::make_shared<FWStat>();
  // From here on stat is null, so neither it nor current() may be used in the rest of the test.
  stat.reset();
  next->appDidLaunch();
  auto strategy = next->strategy();
  ASSERT_TRUE(strategy);
  // One session comes from the file and one is opened by this launch. The restored one is at the
  // front and must format exactly as before.
  ASSERT_EQ(strategy->sessions().size(), 2u);
  EXPECT_EQ(strategy->name(), "normal");
  auto old = std::dynamic_pointer_cast<FWStatNormalSession>(strategy->sessions().front());
  ASSERT_TRUE(old);
  EXPECT_EQ(old->formatRecord(), before);
  EXPECT_DOUBLE_EQ(old->startTime(), 1.7e9);
  EXPECT_TRUE(old->pushInfo()["k"].isNull());
  EXPECT_DOUBLE_EQ(strategy->lastSession()->startTime(), time.now());
}

TEST_F(FWStatTest, AnUnreadableLogFileStartsFresh) {
  ASSERT_TRUE(fnd::FileManager::writeFile(stat->logPath(), std::string_view("not an archive"), true));
  launch();
  EXPECT_EQ(stat->strategy()->sessions().size(), 1u);
}

TEST_F(FWStatTest, AVersionChangeDropsTheOldSessions) {
  launch();
  stat->appWillResignActive();
  returnToForeground();
  stat->appWillResignActive();

  // Changing the stored version makes the next launch look like the first one after an update. The
  // two sessions already on file are then dropped, leaving just the one that launch opens.
  WSQVUserSettings::getInstance()->setAppVersion("5.0.0");
  auto next = std::make_shared<FWStat>();
  next->appDidLaunch();
  EXPECT_EQ(next->strategy()->sessions().size(), 1u);
}

// A fresh install stores the running version at its first launch, so later
// launches of that version keep the sessions of earlier runs.
TEST_F(FWStatTest, RelaunchesOfOneVersionKeepTheirSessions) {
  const std::string running = fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey);
  ASSERT_FALSE(running.empty());
  EXPECT_EQ(WSQVUserSettings::getInstance()->appVersion(), "1.0.0");  // nothing stored yet
  launch();
  stat->addStatObjectForType("forceLogoutCount", 14);
  stat->appWillTerminate();
  EXPECT_EQ(WSQVUserSettings::getInstance()->appVersion(), running);
  // Each run reads the earlier sessions and adds its own, so run 2 ends with two and run 3 with
  // three. The front one stays the very first, recognised by its logout count.
  for (size_t run = 2; run <= 3; ++run) {
    auto next = std::make_shared<FWStat>();
    next->appDidLaunch();
    next->appWillTerminate();
    ASSERT_EQ(next->strategy()->sessions().size(), run);
    auto first = std::dynamic_pointer_cast<FWStatNormalSession>(next->strategy()->sessions().front());
    EXPECT_EQ(first->countInfo()["forceLogoutCount"].int64Value(), 1);
  }
}

// A record the file or the upload cannot carry is left out and logged; the
// session's other records are written and uploaded.
TEST_F(FWStatTest, ABadRecordIsLeftOutAndTheRestKept) {
  // Wraps a string in depth arrays, one inside the other: nested(2) gives [["bottom"]].
  auto nested = [](int depth) {
    Value v("bottom");
    for (int i = 0; i < depth; ++i) v = Value(fnd::Array{v});
    return v;
  };
  struct Case {
    const char* name;
    Value record;
    int64_t type;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Values can be bad as numbers or as text. "1e999" overflows a double to infinity, while "1e39"
  // is a finite double but lies beyond the largest float, about 3.4e38. The depth cases sit well
  // above the 20 levels that the loop below expects to be accepted.
  const Case cases[] = {
      {"not-a-number media time",
       Value::dict({{"mediaType", "image"}, {"network", "wifi"}, {"failed", false}, {"timeSpent", std::nan("")}}), 10},
      {"infinite usage time", Value::dict({{"type", "apiwifi"}, {"time", inf}, {"size", 1.5}}), 13},
      {"infinite screen time", Value::dict({{"name", "Feeds"}, {"time", -inf}, {"title", "t"}}), 0},
      {"non-finite inside a failed request", Value::dict({{"name", "x"}, {"statusCode", Value(fnd::Array{inf})}}), 4},
      {"usage size as text reading as infinity", Value::dict({{"type", "apiwifi"}, {"time", 0.25}, {"size", "1e999"}}),
       13},
      {"usage time as text reading as minus infinity",
       Value::dict({{"type", "apiwifi"}, {"time", "-1e999"}, {"size", 1.5}}), 13},
      {"usage size past the largest float", Value::dict({{"type", "apiwifi"}, {"time", 0.25}, {"size", "1e39"}}), 13},
      {"media time as text reading as infinity",
       Value::dict({{"mediaType", "image"}, {"network", "wifi"}, {"failed", false}, {"timeSpent", "1e999"}}), 10},
      {"upload log nested 300 deep", nested(300), 12},
      {"push payload nested 40 deep", Value::dict({{"aps", nested(40)}}), 7},
  };
  // The destructor puts the info level back even when an ASSERT leaves the test early, so the
  // changed level does not leak into later tests.
  struct ErrorLevel {
    ErrorLevel() { LOG::sharedLOG()->setLogLevel(LOG::kLevelError); }
    ~ErrorLevel() { LOG::sharedLOG()->setLogLevel(LOG::kLevelInfo); }
  } errorLevel;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty start: with the previous case's file or sessions still there, the
    // launch would carry them over and the session count of 1 below would fail.
    fnd::FileManager::removeItem(stat->logPath());
    stat->setStrategyName("normal");
    stat->setSessionBeginsFromLaunch(false);
    launch();
    // Good records on both sides of the bad one show that neither what came before it nor what
    // came after it is lost.
    stat->addStatObjectForType("beforeCount", 14);
    stat->addStatObjectForType(c.record, c.type);
    stat->addStatObjectForType("afterCount", 14);
    stat->addStatObjectForType(nested(20), 12);  // deep but fine
    stat->appWillResignActive();

    // Reads the file without launching, so no new session opens and the single one found is the
    // session just closed.
    auto reread = std::make_shared<FWStat>();
    reread->readStatDataFromFile();
    ASSERT_TRUE(reread->strategy());
    ASSERT_EQ(reread->strategy()->sessions().size(), 1u);
    auto session = std::dynamic_pointer_cast<FWStatNormalSession>(reread->strategy()->sessions().front());
    EXPECT_EQ(session->countInfo()["beforeCount"].int64Value(), 1);
    EXPECT_EQ(session->countInfo()["afterCount"].int64Value(), 1);
    // The one upload log is the 20-deep record. In the 300-deep case a count of 2 would mean that
    // the bad record got through.
    EXPECT_EQ(session->uploadLogs().count(), 1u);
    EXPECT_EQ(session->multiMediaRecord("image_wifi")->totalSuccessCount(), 0);
    EXPECT_EQ(session->usageInfo().count(), 0u);
    EXPECT_EQ(session->viewControllerCounts().count(), 0u);
    EXPECT_EQ(session->failedRequests().count(), 0u);
    EXPECT_TRUE(session->pushInfo().isNil());
    // The leaving out was logged (the logger files its line as an error log).
    ASSERT_EQ(session->errorLogs().count(), 1u);
    EXPECT_NE(session->errorLogs()[0].string().find("left out"), std::string::npos) << session->errorLogs()[0].string();

    // Opens a new session, so the one holding the bad record is a finished one when the upload
    // text is built.
    returnToForeground();
    EXPECT_TRUE(stat->stringOfFormatStatInfo());
  }
}

// Operations 1 to 6 each add one failure counter at launch; 0 and 7 lie just outside that range
// and add none. The operation has to be set before appDidLaunch, since the counting happens there,
// and the launch leaves its value unchanged.
TEST_F(FWStatTest, AStepLeftRunningIsCountedAtLaunch) {
  struct Case {
    int64_t operation;
    const char* counter;
  };
  const Case cases[] = {{1, "openCameraFailureCount"},
                        {2, "takeCaptureFailureCount"},
                        {3, "processPictureFailureCount"},
                        {4, "selectPhotoFailureCount"},
                        {5, "usePhotoFailureCount"},
                        {6, "commitFailureCount"},
                        {0, nullptr},
                        {7, nullptr}};
  for (const Case& c : cases) {
    fnd::FileManager::removeItem(stat->logPath());
    auto fresh = std::make_shared<FWStat>();
    fresh->setLastOperation(c.operation);
    fresh->appDidLaunch();
    auto session = std::dynamic_pointer_cast<FWStatNormalStrategy>(fresh->strategy())->lastNormalSession();
    if (c.counter) {
      EXPECT_EQ(session->countInfo().count(), 1u) << c.operation;
      EXPECT_EQ(session->countInfo()[c.counter].int64Value(), 1) << c.operation;
    } else {
      EXPECT_EQ(session->countInfo().count(), 0u) << c.operation;
    }
    EXPECT_EQ(fresh->lastOperation(), c.operation);
  }
}

// The quotes in the title and the line break in the log line check escaping. An independent JSON
// parser reads the result, so a mistake in the writer cannot be hidden by a matching one in a
// reader of our own.
TEST_F(FWStatTest, UploadRecordIsJsonWithTheListedFields) {
  launch();
  stat->addStatObjectForType(Value::dict({{"name", "Feeds"}, {"time", 2.5}, {"title", "首页 \"热门\""}}), 0);
  stat->addStatObjectForType("[ERROR] [Net] line\nbreak", 9);
  stat->addStatObjectForType("玫瑰", 15);
  time.clock().advanceBy(7.25);
  stat->appWillResignActive();
  // Two sessions now exist, but the script expects one in the upload: the closed one, with length
  // 7.25 written as '7.250'.
  returnToForeground();
  std::optional<std::string> gather = stat->stringOfFormatStatInfo();
  ASSERT_TRUE(gather);
  const std::string& text = *gather;

  testsupport::TempDir dir;
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("gather.json"), text, false));
  // Each assert ends Python with a non-zero status when it fails. The last two loops separate
  // fields that must be present, even if empty, from fields kept in the session that must stay out
  // of the upload.
  std::string script =
      "import json,sys\n"
      "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
      "assert d['apiVer']=='v1' and d['platform']=='iPhone', d\n"
      "assert d['appVer']=='5.6.1' and d['model'] and d['systemVer'], d\n"
      "assert len(d['sessions'])==1, d['sessions']\n"
      "s=d['sessions'][0]\n"
      "assert s['startTime']=='1700000000' and s['length']=='7.250', s\n"
      "assert s['viewControllers']['Feeds']=={'count':1,'time':2.5}, s\n"
      "assert s['viewControllers']['首页 \"热门\"']['count']==1, s\n"
      "assert s['errorLogs']==['[ERROR] [Net] line\\nbreak'], s\n"
      "assert s['gift']=={'viewed':{'玫瑰':1},'present':{}}, s\n"
      "assert set(s['multiMedia'])=={'image_wifi','image_notwifi','audio_wifi','audio_notwifi'}, s\n"
      "assert s['multiMedia']['image_wifi']['timeSlots'][0]=={'start':0,'end':500,'count':0}, s\n"
      "for k in ('loginErrors','imageFilterCounts','audioFilterCounts','weatherTemplateCounts','failedRequests'): "
      "assert k in s, k\n"
      "for k in ('pushInfo','statistics','cdnLogs','uploadLogs','usageInfo','countInfo'): assert k not in s, k\n"
      "print('ok')\n";
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("check.py"), script, false));
  std::string out;
  // Error output is merged into out, so a failing assert's message appears in the test report
  // beside the JSON text.
  EXPECT_EQ(testsupport::runCommand("python3 " + dir.file("check.py") + " " + dir.file("gather.json") + " 2>&1", &out),
            0)
      << out << "\n"
      << text;
}

// An unknown name gives no strategy, so launching and adding records must be harmless and there is
// no upload text. Going back to "normal" starts empty: the record added in between was not kept
// for later.
TEST_F(FWStatTest, AnUnknownStrategyDropsEverything) {
  stat->setStrategyName("weekly");
  launch();
  stat->addStatObjectForType("x", 14);
  EXPECT_EQ(stat->strategy(), nullptr);
  EXPECT_FALSE(stat->stringOfFormatStatInfo());
  stat->setStrategyName("normal");
  ASSERT_TRUE(stat->strategy());
  EXPECT_TRUE(stat->strategy()->sessions().empty());
}

TEST_F(FWStatTest, LocalDatesPrintTheCalendarYear) {
  fnd::TimeZone::setLocalIdentifier("UTC");
  // Monday 31 December 2018 belongs to the first week of 2019.
  const long dates[] = {1546257600, 1700000000, 946684799};
  std::string expected;
  // The script needs a real line break inside the quotes, because Python does not accept a for
  // statement after "import time;" on the same line.
  ASSERT_EQ(testsupport::runCommand("python3 -c \"import time\nfor d in (1546257600, 1700000000, 946684799): "
                                    "print(time.strftime('%d/%m/%Y-%H:%M:%S', time.gmtime(d)))\"",
                                    &expected),
            0);
  std::string actual;
  for (long d : dates) actual += FWStat::localDateStringWithDate(static_cast<double>(d)) + "\n";
  // Python prints no zone name, so ",UTC" is put in before each line end to match the centre's
  // format.
  EXPECT_EQ(actual, fnd::replaceAll(expected, "\n", ",UTC\n"));
  EXPECT_EQ(FWStat::localDateStringWithDate(1546257600), "31/12/2018-12:00:00,UTC");
  fnd::TimeZone::setLocalIdentifier("");
}

// The class name decides the key under which the screen is counted: without the leading "QV" and
// the trailing "ViewController" it becomes "FeedDetail".
class QVFeedDetailViewController : public QVRXBaseViewController {
 public:
  std::string className() const override { return "QVFeedDetailViewController"; }
};

// A titled screen is recorded twice, under its class-derived key and under its title, with the
// same count and time.
TEST_F(FWStatTest, TheTopBaseScreenIsCountedWhenTheSessionCloses) {
  ui::Application::shared().resetForTesting();
  auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
  window->makeKeyAndVisible();
  launch();
  auto screen = std::make_shared<QVFeedDetailViewController>();
  screen->setTitle("详情");
  // Becoming the root makes the screen appear, which stamps willAppearDate with the virtual time.
  // The 8 seconds below are measured from that stamp.
  window->setRootViewController(screen);
  ASSERT_EQ(screen->willAppearDate(), time.now());
  time.clock().advanceBy(8);
  stat->appWillResignActive();
  Value counts = current()->viewControllerCounts();
  EXPECT_EQ(counts["FeedDetail"], Value::dict({{"count", 1}, {"time", 8.0}}));
  EXPECT_EQ(counts["详情"], Value::dict({{"count", 1}, {"time", 8.0}}));

  // Back in the foreground the screen's time starts again.
  time.clock().advanceBy(600);
  returnToForeground();
  EXPECT_EQ(screen->willAppearDate(), time.now());
  time.clock().advanceBy(2);
  // The record goes to the session opened on return, so its time is 2 seconds; the 600 spent in
  // the background are not included.
  window->setRootViewController(nullptr);  // the screen leaves: its own record
  EXPECT_EQ(current()->viewControllerCounts()["FeedDetail"], Value::dict({{"count", 1}, {"time", 2.0}}));
  ui::Application::shared().resetForTesting();
}

TEST_F(FWStatTest, InANavigationStackTheVisibleScreenIsCounted) {
  ui::Application::shared().resetForTesting();
  auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
  window->makeKeyAndVisible();
  auto root = std::make_shared<QVFeedDetailViewController>();
  auto navigation = std::make_shared<ui::NavigationController>(root);
  window->setRootViewController(navigation);
  // The session must be open before the push: the root's record is made when it gets covered, and
  // without a session it would be dropped.
  launch();
  auto top = std::make_shared<QVRXBaseViewController>();
  // The clock has not moved since the root appeared, so the root's time is 0.0, while the pushed
  // screen collects the 4 seconds that follow.
  navigation->pushViewController(top, false);
  time.clock().advanceBy(4);
  stat->appWillTerminate();
  Value counts = current()->viewControllerCounts();
  // The pushed screen is counted at the close; the root was counted when it
  // was covered.
  EXPECT_EQ(counts["RXBase"], Value::dict({{"count", 1}, {"time", 4.0}}));
  EXPECT_EQ(counts["FeedDetail"], Value::dict({{"count", 1}, {"time", 0.0}}));
  window->setRootViewController(nullptr);
  ui::Application::shared().resetForTesting();
}

// Each forced status must give both the long text and the one-digit form.
TEST_F(FWStatTest, NetworkClassFollowsTheApiHostMonitor) {
  struct Case {
    std::optional<net::NetworkStatus> status;
    const char* text;
    const char* abbr;
  };
  const Case cases[] = {{net::NetworkStatus::ReachableViaWiFi, "Wifi", "1"},
                        {net::NetworkStatus::ReachableViaWWAN, "Phone", "2"},
                        {net::NetworkStatus::NotReachable, "NotReachable", "0"}};
  for (const Case& c : cases) {
    net::Reachability::forceStatusForTesting(c.status);
    EXPECT_EQ(stat->networkStatus(), c.text);
    EXPECT_EQ(stat->networkStatusAbbr(), c.abbr);
  }
  // Removes the forced status and resets the shared monitor, so that later tests do not inherit
  // the last case's NotReachable.
  net::Reachability::forceStatusForTesting(std::nullopt);
  Ru_Reachability_rx::resetForTesting();
}

}  // namespace
