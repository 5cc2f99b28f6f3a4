/*
 * Drives two analytics kits and a tracking kit, which record calls in memory and write them to a
 * text log, then compares both with what was called. The kits are shared objects, so the fixture
 * resets them before each test and gives them virtual time and a temporary home. The tests look at
 * what a record keeps and what the log masks, at ping results arriving through the main loop, and
 * at how the memory window and the pair of log files stay bounded.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Platform/Kits/SecondAnalyticsKit.h"
#include "Platform/Kits/TrackingKit.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

// A file that cannot be opened reads as an empty string, so a test that needs the log to exist has
// to look for some text in it or check that it is not empty.
std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class KitsTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so the resets already happen under the virtual
  // clock and inside the temporary home.
  KitsTest() {
    kits::FirstAnalyticsKit::shared().resetForTesting();
    kits::SecondAnalyticsKit::shared().resetForTesting();
    kits::TrackingKit::shared().resetForTesting();
  }
  testsupport::VirtualTime time;
  testsupport::TempAppHome home;
};

TEST_F(KitsTest, AnalyticsCallsAreRecordedAndLoggedOneLineEach) {
  auto& first = kits::FirstAnalyticsKit::shared();
  first.startSession("ABCDEFGHIJKLMNOPQRST");
  first.beginTimedEvent("Feeds|首页");
  first.endTimedEvent("Feeds|首页");
  // The line break inside the value is the point: four calls must still give exactly four line
  // ends in the log.
  first.logEvent("WY|shareCount", {{"channel", "a\nb"}});
  ASSERT_EQ(first.calls().size(), 4u);
  EXPECT_EQ(first.sessionKey(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(first.callsNamed("beginTimedEvent")[0].arguments.get("name").string(), "Feeds|首页");

  std::string log = readText(first.logPath());
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4);
  EXPECT_NE(log.find("beginTimedEvent name=Feeds|首页"), std::string::npos) << log;
  // The key is kept whole in memory but not written out.
  EXPECT_EQ(log.find("ABCDEFGHIJKLMNOPQRST"), std::string::npos) << log;
  // The first four characters stay readable and the rest is masked.
  EXPECT_NE(log.find("apiKey=ABCD****"), std::string::npos) << log;
  EXPECT_TRUE(fnd::hasPrefix(first.logPath(), home.path()));
}

TEST_F(KitsTest, SecondKitKeepsItsConfiguration) {
  auto& second = kits::SecondAnalyticsKit::shared();
  second.setSharedConfig({"0123456789abcdef01234567", "App Store"});
  second.setAppVersion("5.6.1");
  // The configuration is stored first and then read back to start the kit, so this also passes the
  // stored copy through.
  second.startWithConfig(second.sharedConfig());
  second.beginLogPageView("UIVC");
  EXPECT_TRUE(second.started());
  EXPECT_EQ(second.sharedConfig().channelId, "App Store");
  EXPECT_EQ(second.appVersion(), "5.6.1");
  EXPECT_EQ(second.callsNamed("beginLogPageView").size(), 1u);
  EXPECT_EQ(readText(second.logPath()).find("0123456789abcdef01234567"), std::string::npos);
}

TEST_F(KitsTest, PingsAreRecordedNotSent) {
  auto& tracking = kits::TrackingKit::shared();
  std::vector<bool> results;
  tracking.sendPing("http://track.example/p?idfa=X", [&](bool ok) { results.push_back(ok); });
  tracking.sendPing("javascript:alert(1)", [&](bool ok) { results.push_back(ok); });
  EXPECT_TRUE(results.empty()) << "completions run on the main loop, not inline";
  // Both completions must come before the wait gives up. Their order is checked next: true for the
  // http address, then false for the script one.
  fnd::RunLoop::main().runUntil([&] { return results.size() == 2; }, 5);
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  // The refused address is missing from this list but still leaves a line in the log.
  EXPECT_EQ(tracking.pingedUrls(), std::vector<std::string>{"http://track.example/p?idfa=X"});
  EXPECT_NE(readText(tracking.logPath()).find("refusedPing url=javascript:alert(1)"), std::string::npos);
}

TEST_F(KitsTest, MemoryKeepsARecentWindowAndTheLogRotates) {
  auto& first = kits::FirstAnalyticsKit::shared();
  // Each line carries a 1000-character parameter: the log passes its limit
  // after about a thousand calls.
  const std::string filler(1000, 'x');
  // With 500 calls more than the window holds, e0 to e499 fall out and e500 becomes the oldest one
  // kept.
  const size_t total = kits::RecordingKit::kCallWindow + 500;
  for (size_t i = 0; i < total; ++i) first.logEvent("e" + std::to_string(i), {{"p", filler}});

  auto calls = first.calls();
  ASSERT_EQ(calls.size(), kits::RecordingKit::kCallWindow);
  EXPECT_EQ(calls.front().arguments.get("name").string(), "e500");
  EXPECT_EQ(calls.back().arguments.get("name").string(), "e" + std::to_string(total - 1));

  std::string current = readText(first.logPath());
  std::string previous = readText(first.previousLogPath());
  EXPECT_LE(current.size(), kits::RecordingKit::kLogLimit);
  EXPECT_LE(previous.size(), kits::RecordingKit::kLogLimit);
  ASSERT_FALSE(previous.empty());
  // The newest call ends the current log; the previous log ends where the
  // current one begins.
  EXPECT_NE(current.find("name=e" + std::to_string(total - 1) + " "), std::string::npos);
  auto firstLine = current.substr(0, current.find('\n'));
  auto at = firstLine.find("name=e");
  ASSERT_NE(at, std::string::npos);
  // Skips the six characters of "name=e"; stoi then reads digits up to the space.
  int firstInCurrent = std::stoi(firstLine.substr(at + 6));
  // The space after the number keeps e12 from matching e123. Finding the number just before the
  // current log's first one shows that no call was lost at the rotation.
  EXPECT_NE(previous.find("name=e" + std::to_string(firstInCurrent - 1) + " "), std::string::npos);
  // Logs live in the application home, readable by the user alone.
  for (const std::string& path : {first.logPath(), first.previousLogPath()}) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    // The mask drops the file type bits, leaving 0600: read and write for the owner, nothing for
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
  }
}

}  // namespace
