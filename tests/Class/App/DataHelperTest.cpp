// The data hub: the counter reload (sign-in test, 0.4 s throttle, reuse of a
// running reload), the counter rules and notifications, the upgrade check and
// its report, the clean-up after an upgrade, and the update badges and prompts
// driven by the server constants.
#include <gtest/gtest.h>

#include "Class/App/QVAdItems.h"
#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Kits/MusicPlayerManager.h"
#include "Platform/Net/Reachability.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenHost.h"

using namespace endpointtest;

namespace {

// Reads the short version string from the running bundle, so the expectations below follow
// whatever version the build carries and need no edit when it changes.
std::string dataHelperRunning() { return fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey); }

// The hub and the counters are shared instances reached through getInstance, so what a test sets
// on them is visible through every other holder. The fixture adds a notification count and helpers
// that wait on the request slots instead of on fixed delays.
class DataHelperTest : public EndpointFixture {
 protected:
  void SetUp() override {
    EndpointFixture::SetUp();
    ui::AlertView::resetForTesting();
    hub = QVDataHelper::getInstance();
    counters = QVUnreadCounters::getInstance();
    // The fixture's address is the observer key and the lambda writes to a member, so TearDown has
    // to remove the observer before the fixture is destroyed. Otherwise a later post would call
    // into a dead object.
    fnd::NotificationCenter::defaultCenter().addObserver(this, kQVMessageCountUpdatedNotification,
                                                         [this](const fnd::Notification&) { ++posted; });
    reply(apitest::envelope("{}"));
  }
  void TearDown() override {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    ui::AlertView::resetForTesting();
    EndpointFixture::TearDown();
  }
  // Requests to a path seen so far.
  std::vector<Sent> sentTo(const std::string& path) {
    std::vector<Sent> out;
    for (const auto& r : requests()) {
      Sent s = readSent(r);
      // The match is exact on the path, with the query held apart in Sent, so callers pass the
      // path without "/api/". The whole request list is read again on each call: the counts add up
      // over a test, and a second reload gives 2, not 1.
      if (s.path == "/api/" + path) out.push_back(s);
    }
    return out;
  }
  // Runs the loop until the counter reload has ended.
  void finishCount() {
    // The end of a reload is seen by its model slot becoming empty, whether the reply was accepted
    // or failed. An ASSERT inside a helper returns from the helper alone, so the test body goes on
    // after a timeout.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !counters->countRequestModel(); }, 60));
  }
  void finishConstants() {
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !hub->constantsRequestModel(); }, 60));
    // Work may still be queued on the main loop when the slot empties; draining it lets that work
    // run before the test looks at settings, requests or prompts.
    fnd::RunLoop::main().drain();
  }
  std::shared_ptr<QVDataHelper> hub;
  // The counters a row below the hub, called directly as the screens do.
  std::shared_ptr<QVUnreadCounters> counters;
  // Counts message-count notifications since SetUp. Tests that measure a single step set it back
  // to 0 first.
  int posted = 0;
};

TEST_F(DataHelperTest, CounterReloadNeedsATokenAndIsThrottled) {
  counters->updateMessageCount();
  idle(1);
  EXPECT_TRUE(requests().empty()) << "nobody signed in";
  EXPECT_EQ(counters->lastUpdateTime(), 0) << "the time is not taken without a token";

  home_.signIn("u1");
  auto account = WSQVAccountItem::getInstance();
  // Set before the reload because the request carries it: "lf9" is expected back as
  // activityFeedId.
  account->setLatestLikeFeedId("lf9");
  route("GET", "/api/v1/countEx", apitest::envelope("{\"pm\":1}"));
  counters->updateMessageCount();
  finishCount();
  ASSERT_EQ(sentTo("v1/countEx").size(), 1u);
  Sent first = sentTo("v1/countEx")[0];
  EXPECT_EQ(valueOf(first.query, "feedId"), "0") << "no latest feed yet";
  EXPECT_EQ(valueOf(first.query, "activityFeedId"), "lf9");
  // A count of 0 means the parameter is left out of the query altogether, not sent with an empty
  // value.
  EXPECT_EQ(countOf(first.query, "rssLastUpdateTimestamp"), 0u);

  // 0.2 s later, then 0.3 s after that: each within 0.4 s of the previous call.
  time_.clock().advanceBy(0.2);
  counters->updateMessageCount();
  time_.clock().advanceBy(0.3);
  // This call comes at least 0.5 s after the one that was sent, yet it is still dropped. The 0.4 s
  // are therefore measured from the last call, and a dropped call starts the wait again.
  counters->updateMessageCount();
  idle(1);
  EXPECT_EQ(sentTo("v1/countEx").size(), 1u);
  time_.clock().advanceBy(0.5);
  counters->updateMessageCount();
  finishCount();
  EXPECT_EQ(sentTo("v1/countEx").size(), 2u) << "after 0.5 s of quiet";
}

TEST_F(DataHelperTest, CounterReplyAppliesPrivateMessagesBeforeNotifications) {
  home_.signIn("u1");
  route("GET", "/api/v1/countEx",
        apitest::envelope("{\"pm\":2,\"message\":1,\"follower\":3,\"suggest\":4,\"timeline\":5,"
                          "\"activitytimeline\":0,\"gift\":9}"));
  counters->updateMessageCount();
  finishCount();
  EXPECT_EQ(counters->pmCount(), 2u);
  EXPECT_EQ(counters->messageCount(), 1u);
  // The mark takes three values here: 0 for notifications, 1 for private messages and 2 for
  // neither. Both counts went up in this reply, so the mark shows which was applied last.
  EXPECT_EQ(counters->latestMessageType(), 0u) << "notifications were applied last";
  EXPECT_EQ(posted, 3) << "private messages, notifications, final";
  EXPECT_EQ(QVUnreadCounters::totalMessageCount(), 3u);
  // Type 1 selects the private messages, 2 of the total of 3.
  EXPECT_EQ(QVUnreadCounters::messageCountWithMessageType(1), 2u);
  EXPECT_EQ(QVUnreadCounters::timelineCount(), 5u);
  EXPECT_EQ(QVUnreadCounters::suggestCount(), 4);
  EXPECT_EQ(WSQVAccountItem::getInstance()->followerMessageCount(), 3);

  // The same counters again: only the final notification.
  time_.clock().advanceBy(1);
  posted = 0;
  // The clock was moved 1 s first so that the throttle lets this call through. The reply repeats
  // pm 2 and message 1, so neither count changes and neither adds a post of its own.
  counters->updateMessageCount();
  finishCount();
  EXPECT_EQ(posted, 1);

  // A zero clears only its own kind's mark.
  struct Case {
    uint64_t latest;
    bool notifications;
    uint64_t expected;
  } cases[] = {{1, true, 1}, {0, true, 2}, {0, false, 0}, {1, false, 2}};
  for (const auto& c : cases) {
    counters->setMessageCount(3);
    counters->setPmCount(3);
    // The mark is set after the two counts because raising a count moves the mark as well. With
    // the order reversed, the row's starting value would be overwritten.
    counters->setLatestMessageType(c.latest);
    if (c.notifications) {
      // For example, the row {0, true, 2} starts with notifications as the latest kind, and
      // clearing them leaves no mark. In {1, true, 1} the mark belongs to private messages and
      // survives.
      counters->setMessageCount(0);
    } else {
      counters->setPmCount(0);
    }
    EXPECT_EQ(counters->latestMessageType(), c.expected) << c.latest << " " << c.notifications;
  }

  posted = 0;
  counters->clearMessage();
  EXPECT_EQ(QVUnreadCounters::totalMessageCount(), 0u);
  EXPECT_EQ(QVUnreadCounters::timelineCount(), 0u);
  EXPECT_EQ(counters->latestMessageType(), 2u);
  EXPECT_EQ(WSQVAccountItem::getInstance()->followerMessageCount(), 0);
  // Only a lower bound is checked, since clearing touches several counters and the number of posts
  // is not part of the rule.
  EXPECT_GE(posted, 1);
}

TEST_F(DataHelperTest, ARunningReloadIsSentAgainAndAFailureKeepsTheCounters) {
  home_.signIn("u1");
  route("GET", "/api/v1/countEx", apitest::envelope("{\"pm\":4}"));
  counters->updateMessageCount();
  auto running = counters->countRequestModel();
  ASSERT_TRUE(running);
  time_.clock().advanceBy(0.5);
  // The 0.5 s step puts this call past the throttle. Without it the call would be dropped, and
  // finding the same model in the slot would say nothing about reuse.
  counters->updateMessageCount();
  EXPECT_EQ(counters->countRequestModel(), running) << "the running model is reused";
  finishCount();
  EXPECT_EQ(counters->pmCount(), 4u);

  route("GET", "/api/v1/countEx", apitest::envelope("{}", 500, "boom"));
  time_.clock().advanceBy(1);
  counters->updateMessageCount();
  finishCount();
  EXPECT_EQ(counters->pmCount(), 4u) << "a failed reload changes nothing";

  // A memory warning during a reload: the next call makes a new model.
  time_.clock().advanceBy(1);
  counters->updateMessageCount();
  auto dropped = counters->countRequestModel();
  // The warning is given to the hub but has to reach the counters' slot too, so that the next call
  // past the throttle does not pick up the model taken just before.
  hub->didReceiveMemoryWarning();
  time_.clock().advanceBy(1);
  counters->updateMessageCount();
  EXPECT_NE(counters->countRequestModel(), dropped);
  finishCount();
}

TEST_F(DataHelperTest, FirstLaunchRecordsTheUpgradeAndReportsItOnceSignedIn) {
  const std::string documents = fnd::AppHome::documentsPath();
  ASSERT_TRUE(fnd::FileManager::createDirectory(documents + "/weather", true));
  auto settings = WSQVUserSettings::getInstance();
  // The recorded "from" is the stored version, so the test depends on starting at 1.0.0.
  ASSERT_EQ(settings->appVersion(), "1.0.0");
  route("GET", "/api/v1/extra/constants", apitest::envelope("{\"latest_version\":\"1.0.0\"}"));
  hub->checkAppUpdate();
  finishConstants();
  // The stored version moves up to the running one during the check. A later check then compares
  // equal versions, which makes no new record.
  EXPECT_EQ(settings->appVersion(), dataHelperRunning());
  fnd::Value record = settings->appUpdateInfo();
  EXPECT_EQ(record["from"], fnd::Value("1.0.0"));
  EXPECT_EQ(record["to"], fnd::Value(dataHelperRunning()));
  EXPECT_FALSE(fnd::FileManager::fileExists(documents + "/weather")) << "the retired folders of before 4.1.0 go";
  EXPECT_EQ(sentTo("v1/update/app").size(), 0u) << "nobody signed in: the record waits";
  EXPECT_EQ(sentTo("v1/extra/constants").size(), 1u);
  EXPECT_EQ(sentTo("v2/bind").size(), 0u) << "the bindings are read only while signed in";

  // A failed report keeps the record for later.
  home_.signIn("u1");
  route("POST", "/api/v1/update/app", apitest::envelope("{}", 500, "busy"));
  hub->reportAppUpdate();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return sentTo("v1/update/app").size() == 1; }, 60));
  // The wait above ends when the request is seen, not when it is answered. This pause lets the 500
  // reply arrive before the record is checked.
  idle(1);
  EXPECT_TRUE(settings->appUpdateInfo().isDict());

  // An accepted report clears it and reads the server-side settings.
  route("POST", "/api/v1/update/app", apitest::envelope("{}"));
  route("GET", "/api/v1/config", apitest::envelope("{\"push_like\":true,\"private_message_setting\":2}"));
  // Turned on beforehand, because the config reply has no value for it. The NO found afterwards
  // can then only come from the reload writing it.
  settings->setConfigPushComment(true);
  hub->reportAppUpdate();
  // Two waits are needed: the config request starts only after the report is accepted, so the slot
  // could still be empty at first. Once the request has been seen, an empty slot means that the
  // reply was handled.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return sentTo("v1/config").size() == 1; }, 60));
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !hub->configKeysRequestModel(); }, 60));
  auto reports = sentTo("v1/update/app");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].method, "POST");
  EXPECT_EQ(valueOf(reports[1].form, "from"), "1.0.0");
  EXPECT_EQ(valueOf(reports[1].form, "to"), dataHelperRunning());
  EXPECT_TRUE(settings->appUpdateInfo().isNil());
  EXPECT_TRUE(settings->configPushLike());
  EXPECT_FALSE(settings->configPushComment()) << "a missing value is stored as NO";
  EXPECT_EQ(settings->configPMState(), 2u);
  EXPECT_EQ(sentTo("v1/update/app").size(), 2u) << "the settings reload finds no record to report";
}

TEST_F(DataHelperTest, VersionsCompareByNumericComponent) {
  auto settings = WSQVUserSettings::getInstance();
  struct Case {
    const char* from;
    const char* to;
    bool recorded;
  } cases[] = {{"4.9.0", "4.10.0", true},  {"4.10.0", "4.9.0", false}, {"5.0.3", "5.1.0", true},
               {"5.1.0", "5.0.3", false},  {"5.1", "5.1", false},      {"5.1", "5.1.0", false},
               {"10.0.0", "9.9.9", false}, {"1.0.0", "4.0.5", true},   {"5.2.1", "5.2.1.1", true}};
  for (const auto& c : cases) {
    // Clears the previous row's record, so that a dictionary found after the call was written for
    // this row.
    settings->setAppUpdateInfo(fnd::Value());
    hub->checkAppUpdateWithFromTo(c.from, c.to);
    EXPECT_EQ(settings->appUpdateInfo().isDict(), c.recorded) << c.from << " -> " << c.to;
  }
  // Against the outside reference: the order of integer tuples, on random versions.
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto next = [&seed] {
    // A xorshift step on a fixed seed, so each run tests the same 500 pairs. The state must not be
    // 0, because 0 maps to itself.
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    return seed;
  };
  for (int i = 0; i < 500; ++i) {
    std::vector<uint64_t> a(3), b(3);
    std::string va, vb;
    for (int k = 0; k < 3; ++k) {
      // Components run from 0 to 12, which mixes one-digit and two-digit numbers. One time in
      // three b copies a, so leading components often tie and the later ones decide; independent
      // draws would tie only once in 13.
      a[k] = next() % 13, b[k] = (next() % 3 == 0) ? a[k] : next() % 13;
      va += (k ? "." : "") + std::to_string(a[k]);
      vb += (k ? "." : "") + std::to_string(b[k]);
    }
    // Vectors compare element by element from the front, so {4, 9, 0} is below {4, 10, 0} and
    // gives -1.
    const int expected = a < b ? -1 : (b < a ? 1 : 0);
    EXPECT_EQ(QVDataHelper::compareVersions(va, vb), expected) << va << " vs " << vb;
  }
}

TEST_F(DataHelperTest, UpgradeCleanUpKeepsThePlayedProgressAndThePlayHistory) {
  home_.signIn("u7");
  const std::string documents = fnd::AppHome::documentsPath();
  // A log file's name is a kind followed by the user id, as in "seoul" + "u7". "seoulxu7" and
  // "draftsu7" end with the id too, but what stands before it is not a known kind.
  for (const char* name : {"veveredorodu7", "seoulu7", "veveredorodu8", "draftsu7", "seoulxu7"}) {
    ASSERT_TRUE(fnd::FileManager::writeFile(documents + "/" + name, std::string_view("x"), true));
  }
  ASSERT_TRUE(QVDataHelper::writeDataToCachesLogFile(fnd::Value::data(fnd::Bytes{1, 2}), "oxford"));
  ASSERT_TRUE(QVDataHelper::writeDataToCachesLogFile(fnd::Value::data(fnd::Bytes{3}), "nearby"));
  // 4.0.5 lies before 4.1.0, so the wider clean-up applies: "veveredorodu7" and the "nearby" cache
  // go, while "seoulu7" and the "oxford" cache stay.
  QVDataHelper::clearPreviousVersionCachesWithVersion("4.0.5");
  EXPECT_FALSE(fnd::FileManager::fileExists(documents + "/veveredorodu7"));
  EXPECT_TRUE(fnd::FileManager::fileExists(documents + "/seoulu7"));
  EXPECT_TRUE(fnd::FileManager::fileExists(documents + "/veveredorodu8")) << "another user's file";
  EXPECT_TRUE(fnd::FileManager::fileExists(documents + "/draftsu7"))
      << "no log file of ours, though it ends with the id";
  EXPECT_TRUE(fnd::FileManager::fileExists(documents + "/seoulxu7"));
  EXPECT_EQ(QVDataHelper::dataReadFromCachesLogFile("oxford"), (fnd::Bytes{1, 2}));
  EXPECT_FALSE(QVDataHelper::dataReadFromCachesLogFile("nearby"));

  // From 4.2.0 only the normal clear; forced, the user's Documents log files go too.
  ASSERT_TRUE(fnd::FileManager::writeFile(documents + "/veveredorodu7", std::string_view("x"), true));
  QVDataHelper::clearPreviousVersionCachesWithVersion("4.2.0");
  EXPECT_TRUE(fnd::FileManager::fileExists(documents + "/veveredorodu7"));
  // Forcing widens the clear to both of u7's log files, including "seoulu7", which the upgrade
  // clean-up had kept. The kind and id rule still protects the other names.
  QVDataHelper::clearCacheForced(true);
  EXPECT_FALSE(fnd::FileManager::fileExists(documents + "/seoulu7"));
  EXPECT_FALSE(fnd::FileManager::fileExists(documents + "/veveredorodu7"));
  EXPECT_TRUE(fnd::FileManager::fileExists(documents + "/veveredorodu8"));
  EXPECT_TRUE(fnd::FileManager::fileExists(documents + "/draftsu7"));
}

// The music service's player is cleared first: a song playing stops, the engine forgets its songs' sound.
class CacheRecordingMusicEngine : public kits::MusicPlayerManager::Engine {
 public:
  // The address is ignored and nothing sounds; the flag alone stands for a playing song, so the
  // test needs no network or audio.
  void play(const std::string&) override { playing = true; }
  void stop() override {
    playing = false;
    ++stops;
  }
  bool isPlaying() const override { return playing; }
  double duration() const override { return 0; }
  void cleanCache() override { ++cleans; }
  bool playing = false;
  int stops = 0;
  int cleans = 0;
};

TEST_F(DataHelperTest, AClearEmptiesTheMusicPlayersCacheFirst) {
  auto engine = std::make_shared<CacheRecordingMusicEngine>();
  kits::MusicPlayerManager::shared().setEngine(engine);
  kits::MusicPlayerManager::shared().play(kits::MusicSong{7, "歌", "人", "http://127.0.0.1:1/song.mp3"});
  ASSERT_TRUE(engine->playing);
  QVDataHelper::clearCacheForced(false);
  EXPECT_EQ(engine->cleans, 1);
  EXPECT_FALSE(engine->playing) << "the song stops before its sound is forgotten";
  QVDataHelper::clearCacheForced(false);
  EXPECT_EQ(engine->cleans, 2);
  // The second clear finds the player idle, so the cache is cleaned again (2) without another stop
  // (1).
  EXPECT_EQ(engine->stops, 1) << "nothing plays: nothing to stop";
}

TEST_F(DataHelperTest, AForcedClearKeepsFilesThatOnlyEndWithTheUserId) {
  // User "1" keeps the publish jobs' folder; user "21" keeps user 121's played progress.
  const std::string documents = fnd::AppHome::documentsPath();
  // This folder's name ends with "1", the id of the user signed in below, so a test on the ending
  // alone would delete the publish jobs.
  ASSERT_TRUE(fnd::FileManager::createDirectory(documents + "/RUXI_Publish_v1/17", true));
  ASSERT_TRUE(fnd::FileManager::writeFile(documents + "/seoul121", std::string_view("x"), true));
  ASSERT_TRUE(fnd::FileManager::writeFile(documents + "/seoul1", std::string_view("x"), true));
  ASSERT_TRUE(fnd::FileManager::createDirectory(documents + "/veveredorod1", true));
  home_.signIn("1");
  QVDataHelper::clearCacheForced(true);
  EXPECT_TRUE(fnd::FileManager::isDirectory(documents + "/RUXI_Publish_v1/17"));
  EXPECT_FALSE(fnd::FileManager::fileExists(documents + "/seoul1"));
  EXPECT_TRUE(fnd::FileManager::isDirectory(documents + "/veveredorod1")) << "a folder is no log file";
  home_.signIn("21");
  QVDataHelper::clearCacheForced(true);
  // "seoul121" has been through both clears. Without the id it leaves "seoul12" for user "1" and
  // "seoul1" for user "21", and neither is a known kind.
  EXPECT_TRUE(fnd::FileManager::fileExists(documents + "/seoul121"));
}

// The prompts are read as the window draws them and answered by taps on
// their drawn buttons.
TEST_F(DataHelperTest, ConstantsRaiseTheBadgesOnceAndPromptByTheirRules) {
  testsupport::ScreenHost host;
  auto settings = WSQVUserSettings::getInstance();
  // Every prompt rule below compares the server's versions with this 5.0.0.
  settings->setAppVersion(std::string("5.0.0"));
  // The reply is routed before the check asks for it, and the host settles last so that a raised
  // prompt has been drawn when the test reads the window.
  auto constants = [&](const std::string& body) {
    route("GET", "/api/v1/extra/constants", apitest::envelope(body));
    hub->checkConstants();
    finishConstants();
    host.settle();
  };
  // A newer published version on Wi-Fi: both badges and the optional prompt.
  constants("{\"latest_version\":\"5.2.0\",\"least_version\":\"4.0.0\",\"update_content\":\"新功能\"}");
  EXPECT_TRUE(settings->shouldShowTabUpdateBadge());
  EXPECT_TRUE(settings->shouldShowMainSettingUpdateBadge());
  EXPECT_EQ(settings->shouldShowTabAppVersion(), "5.2.0");
  EXPECT_TRUE(testsupport::alertSays(host, "发现新版本", "新功能", {"立即升级", "忽略"}));
  // Taken before the tap because the list of opened addresses is kept on the shared application;
  // the test compares sizes and does not expect an empty list.
  const size_t opened = ui::Application::shared().openedURLs().size();
  ASSERT_TRUE(testsupport::tapAlertButton(host, "忽略"));
  EXPECT_EQ(ui::Application::shared().openedURLs().size(), opened) << "忽略 opens nothing";

  // The same day: no second optional prompt; the badges stay down once lowered.
  settings->setShouldShowTabUpdateBadge(false);
  // These 8 hours and the 16 further down add up to 24 hours after the first prompt, which is when
  // the optional one may return.
  time_.clock().advanceBy(8 * 3600);
  constants("{\"latest_version\":\"5.2.0\",\"update_content\":\"新功能\"}");
  EXPECT_FALSE(testsupport::alertDrawn(host.window()));
  EXPECT_FALSE(settings->shouldShowTabUpdateBadge());
  // A day after the first prompt: shown again.
  time_.clock().advanceBy(16 * 3600);
  constants("{\"latest_version\":\"5.2.0\",\"update_content\":\"新功能\"}");
  EXPECT_TRUE(testsupport::alertSays(host, "发现新版本", "新功能", {"立即升级", "忽略"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "忽略"));

  // Below the least version: the forced prompt with one button, every time;
  // its button opens the store page.
  constants(
      "{\"latest_version\":\"5.2.0\",\"least_version\":\"5.1.0\",\"update_content\":\"必须升级\","
      "\"update_url\":\"https://store.example/app\"}");
  // 5.0.0 is below the least version 5.1.0. No time has passed since the last optional prompt, so
  // the daily limit does not hold back the forced one.
  EXPECT_TRUE(testsupport::alertSays(host, "发现新版本", "必须升级", {"立即升级"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "立即升级"));
  ASSERT_FALSE(ui::Application::shared().openedURLs().empty());
  EXPECT_EQ(ui::Application::shared().openedURLs().back(), "https://store.example/app");

  // A recalled version: the recall prompt, even without a newer version.
  constants(
      "{\"latest_version\":\"5.0.0\",\"recall_version\":\"5\\\\.0\\\\..*\",\"recall_update_content\":\"请更新\"}");
  // After C++ and JSON unescaping the pattern is 5\.0\..*, which matches 5.0.0. The latest version
  // equals the current one, so the recall rule alone can raise this prompt.
  EXPECT_TRUE(testsupport::alertSays(host, "发现新版本", "请更新", {"立即升级", "忽略"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "忽略"));

  // Away from Wi-Fi: no prompt at all, though the condition holds.
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWWAN);
  // On Wi-Fi a least version of 9.0.0 would force the prompt for 5.0.0, so its absence comes from
  // the network type.
  constants("{\"least_version\":\"9.0.0\",\"update_content\":\"必须升级\"}");
  EXPECT_FALSE(testsupport::alertDrawn(host.window()));
}

}  // namespace

namespace {

// The splash reply: posted with its item; a reply read from the response cache
// is posted at once and followed 10 s later by the network's, posted again.
TEST_F(DataHelperTest, ASplashReplyFromTheCacheIsFollowedByTheNetworksTenSecondsLater) {
  std::vector<std::shared_ptr<QVSplashAdItem>> items;
  fnd::NotificationCenter::defaultCenter().addObserver(
      &items, kQVSplashAdNotification,
      [&items](const fnd::Notification& n) { items.push_back(fnd::objectCast<QVSplashAdItem>(n.object)); });
  route("GET", "/api/v2/ad/start", apitest::envelope("{\"showSeconds\":2.5,\"preDownload\":[]}"));
  hub->refreshSplashInfo();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !hub->splashAdRequestModel(); }, 60));
  ASSERT_EQ(items.size(), 1u);
  ASSERT_TRUE(items[0]);
  EXPECT_DOUBLE_EQ(items[0]->showSeconds(), 2.5);
  EXPECT_FALSE(items[0]->imageURL());
  EXPECT_EQ(sentTo("v2/ad/start").size(), 1u);

  // The next launch: the stored reply at once, the network's after 10 s.
  route("GET", "/api/v2/ad/start", apitest::envelope("{\"showSeconds\":4}"));
  // The routed answer now says 4 while the stored one says 2.5, so the value in each posted item
  // tells which source it came from.
  hub->refreshSplashInfo();
  // The waits count posted items instead of watching the slot, because the cached reply does not
  // end the refresh.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return items.size() == 2; }, 60));
  const double cachedAt = fnd::now();
  EXPECT_DOUBLE_EQ(items[1]->showSeconds(), 2.5);
  EXPECT_EQ(sentTo("v2/ad/start").size(), 1u) << "the cached reply needs no request";
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return items.size() == 3; }, 60));
  // The small allowance covers floating-point rounding in the difference of two times.
  EXPECT_GE(fnd::now() - cachedAt, 10 - 1e-6);
  EXPECT_DOUBLE_EQ(items[2]->showSeconds(), 4);
  EXPECT_EQ(sentTo("v2/ad/start").size(), 2u);
  fnd::RunLoop::main().drain();
  EXPECT_FALSE(hub->splashAdRequestModel()) << "the slot is cleared after the network's reply";

  fnd::NotificationCenter::defaultCenter().removeObserver(&items);
}

TEST_F(DataHelperTest, AFailedSplashReplyPostsNothing) {
  int splash = 0;
  fnd::NotificationCenter::defaultCenter().addObserver(&splash, kQVSplashAdNotification,
                                                       [&splash](const fnd::Notification&) { ++splash; });
  // The payload is an array where a splash reply is a dictionary, so there is no item to post.
  route("GET", "/api/v2/ad/start", apitest::envelope("[1]"));
  hub->refreshSplashInfo();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !hub->splashAdRequestModel(); }, 60));
  idle(1);
  EXPECT_EQ(splash, 0);
  fnd::NotificationCenter::defaultCenter().removeObserver(&splash);
}

TEST_F(DataHelperTest, PushUnbindingAndTheMemoryWarningKeepTheirSlots) {
  hub->apnUnbind();
  EXPECT_TRUE(WSQVUserSettings::getInstance()->apnUnBindFailed()) << "no push token stored";
  idle(1);
  EXPECT_TRUE(sentTo("v1/extra/push/unbind").empty());

  home_.signIn("u1");
  hub->refreshSplashInfo();
  counters->refreshMyselfPersonInfoWithSuccessBlockFailureBlock(nullptr, nullptr);
  // Checks that the person request is really under way; without this, the empty slot after the
  // warning would prove nothing.
  ASSERT_TRUE(counters->personInfoRequestModel());
  hub->didReceiveMemoryWarning();
  EXPECT_TRUE(hub->splashAdRequestModel()) << "the splash slot is kept";
  // A signed-in account always holds its own person (made from the store's row).
  EXPECT_FALSE(counters->personInfoRequestModel());
  EXPECT_FALSE(counters->countRequestModel());
}

}  // namespace

namespace {

// A QQ sign-up, and an account's first QQ binding, follow the product's own QQ
// microblog account only when the server's constants ask for it (each asks
// for its own case); no constants yet, no follow.
TEST_F(DataHelperTest, QQSignUpsAndFirstBindingsFollowTheProductsAccountWhenAsked) {
  route("POST", "/qq/relation/add_idol", R"({"ret":0})");
  QVSocialSettings::setQqAPIBase("http://" + api_.host() + "/qq/");
  QVSocialSettings::setQqOwnAccountOpenId("00112233445566778899AABBCCDDEEFF");
  // Matches the start of the target, so a query string after the path does not matter, and other
  // requests to the same test server are left out.
  auto follows = [this] {
    size_t n = 0;
    for (const auto& r : requests()) n += r.target.rfind("/qq/relation/add_idol", 0) == 0 ? 1 : 0;
    return n;
  };
  // With no constants neither call may follow. A follow sent here would push the count above what
  // the rows expect.
  WSQVUserSettings::getInstance()->setConstantItem(nullptr);
  hub->tencentAccountDidRegister();
  hub->tencentAccountDidBind();
  // The expected result is onRegister for a sign-up and onBind for a binding; the other flag must
  // have no effect. In {true, false, false, false} a binding is not followed although sign-ups
  // are.
  struct Row {
    bool onRegister, onBind, registering, follows;
  } const rows[] = {
      {true, false, true, true},   {false, true, true, false},  {false, true, false, true},
      {true, false, false, false}, {false, false, true, false}, {true, true, false, true},
  };
  size_t expected = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.onRegister << row.onBind << row.registering);
    // Built from an empty dictionary, so the two flags set next are what differs from row to row.
    auto constants = QVRawItem::createWithDict<QVConstantItem>(fnd::Value(fnd::Dictionary()));
    constants->setQqFollowOnRegister(row.onRegister);
    constants->setQqFollowOnBind(row.onBind);
    WSQVUserSettings::getInstance()->setConstantItem(constants);
    if (row.registering) {
      hub->tencentAccountDidRegister();
    } else {
      hub->tencentAccountDidBind();
    }
    if (row.follows) ++expected;
    // In a row without a follow this condition already holds and the wait ends at once. An
    // unwanted follow that arrives later still shows up in a later row or in the total after
    // settle, where three of the six rows follow.
    fnd::RunLoop::main().runUntil([&] { return follows() >= expected; }, 30);
    EXPECT_EQ(follows(), expected);
  }
  settle();
  EXPECT_EQ(follows(), 3u);
  for (const auto& r : requests()) {
    if (r.target.rfind("/qq/relation/add_idol", 0) != 0) continue;
    EXPECT_EQ(r.method, "POST");
    EXPECT_NE(r.body.find("fopenids=00112233445566778899AABBCCDDEEFF"), std::string::npos) << r.body;
  }
}

}  // namespace
