// The crawler over the program's screens in its real window: from each main
// tab, signed out and signed in (two windows side by side), it taps what a
// person can tap, types where a text input takes the keyboard, goes back,
// and goes on to a bounded depth and time (tests/window/Crawler.h),
// failing on a crash, a sanitizer report, a main loop that does not answer
// within 2 s, background work that never ends, text drawn beyond the window
// or a screen asked for and not drawn. It prints the screens it reached and
// those of the gallery's catalogue it did not reach.
//
// CI runs a short pass. RUXI_CRAWL_DEPTH, RUXI_CRAWL_TAPS and RUXI_CRAWL_SECONDS
// (for each start) make it longer, and RUXI_CRAWL_COMPLETE=1 makes every screen
// of the catalogue not listed below one a crawl must reach (scripts/crawl runs
// the long pass before a release).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/DevServer/DevServerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/window/Crawler.h"
#include "tests/window/Walks.h"
#include "tests/window/WindowDriver.h"

namespace {

using windowtest::CrawlReport;
using windowtest::WindowDriver;

windowtest::CrawlLimits limitsFromEnvironment() {
  windowtest::CrawlLimits limits;
  if (const char* v = std::getenv("RUXI_CRAWL_DEPTH")) limits.depth = std::atoi(v);
  if (const char* v = std::getenv("RUXI_CRAWL_TAPS")) limits.tapsPerScreen = std::atoi(v);
  if (const char* v = std::getenv("RUXI_CRAWL_BARREN")) limits.barrenTaps = std::atoi(v);
  if (const char* v = std::getenv("RUXI_CRAWL_SECONDS")) limits.seconds = std::atof(v);
  return limits;
}

// The gallery's catalogue: the group and class of every screen it draws.
std::vector<std::pair<int, std::string>> galleryCatalogue() {
  std::string out;
  testsupport::runCommand(std::string(RUXI_GALLERY_PROGRAM) + " --list 2>/dev/null", &out);
  std::vector<std::pair<int, std::string>> screens;
  std::istringstream in(out);
  int group = 0;
  std::string name;
  while (in >> group >> name) screens.emplace_back(group, name);
  return screens;
}

// The gallery's screens a person does not reach by taps from the main tabs,
// each with its reason; the report marks them so, and a screen listed here
// that a crawl reaches is a wrong entry.
const std::map<std::string, std::string>& notReachedByTaps() {
  static const std::map<std::string, std::string> reasons = {
      {"QVSplashViewController", "drawn at launch, before the main tabs a crawl starts from"},
      {"QVGuideViewController", "no flow opens it: the welcome guide's only opener has no caller"},
      {"QVHotFeedsViewController", "opened only by a push (an outside event)"},
      {"QVRSSDoubleHeadsViewController", "no flow opens it: nothing in the client makes it"},
      {"QVProfileLikeFeedsViewController", "no flow opens it: nothing in the client makes it"},
      {"QVTagRootViewController",
       "no flow opens it: nothing in the client makes it (a channel opens as "
       "QVNewTagFeatureViewController)"},
      {"QVTagHotFeedsViewController", "a page of QVTagRootViewController only, which no flow opens"},
      {"QVTagNewFeedsViewController", "a page of QVTagRootViewController only, which no flow opens"},
      {"QVInviteSinaFriendsViewController", "no flow opens it: nothing in the client makes it"},
      {"QVInviteTencentFriendsViewController", "no flow opens it: nothing in the client makes it"},
      {"QVInviteWechatFriendsViewController", "no flow opens it: nothing in the client makes it"},
      {"QVPostShareActivityViewController", "no flow opens it: nothing in the client makes it"},
      {"PhotoScrollingViewController", "no flow opens it: nothing in the client makes it"},
      {"QVPlaylistSleepModeSettingsViewController", "no flow opens it: nothing in the client makes it"},
      {"QVTermsViewController", "no flow opens it: the settings' operation that opens it is on none of their rows"},
      {"QVAppShowsViewController", "no flow opens it: the settings' operation that opens it is on none of their rows"},
      {"QVPlaylistAutoPlaySettingsViewController",
       "no flow opens it: the settings' operation that opens it is on none of their rows"},
      {"QVAtSinaPersonsViewController",
       "no flow opens it: the mention picker makes only its own people's list and its search"},
      {"QVAtTencentPersonsViewController",
       "no flow opens it: the mention picker makes only its own people's list and its search"},
      {"QVInviteComposeViewController",
       "no flow opens it: only the outside networks' invite lists, which nothing makes, open it (the address "
       "book's list sends a text message instead)"},
      {"JXEmbedURLViewController",
       "never shown as itself: it is the base of the microblog's sign-in page (QVWeiboURLViewController)"},
  };
  return reasons;
}

// The screens a person reaches only by typing what a crawl cannot know (the
// code the service sends to a new number, written to its log): the day in
// the window walks there (DayInTheWindowTest.cpp, the test named).
const std::map<std::string, std::string>& reachedByTheDay() {
  static const std::map<std::string, std::string> walks = {
      {"QVMobileBindSinaWeiboViewController", "DayInTheWindow.ANewcomerRegistersByTheMicroblogAndAPhoneNumber"},
      {"QVRegisterUserInfoViewController", "DayInTheWindow.ANewcomerRegistersByTheMicroblogAndAPhoneNumber"},
      {"QVRecommendPersonViewController", "DayInTheWindow.ANewcomerRegistersByTheMicroblogAndAPhoneNumber"},
  };
  return walks;
}

void printReport(const std::string& pass, const CrawlReport& report) {
  auto screens = galleryCatalogue();
  std::ostringstream text;
  size_t reached = 0;
  std::string notReached;
  for (const auto& [group, name] : screens) {
    if (report.reached.count(name)) {
      ++reached;
    } else {
      auto reason = notReachedByTaps().find(name);
      auto walk = reachedByTheDay().find(name);
      notReached += "\n    " + name + ": " +
                    (reason != notReachedByTaps().end() ? reason->second
                     : walk != reachedByTheDay().end()  ? "a new number's code is typed: walked by " + walk->second
                                                        : "not reached by this pass");
    }
  }
  text << "crawler (" << pass << "): reached " << reached << " of the gallery's " << screens.size() << " screens, "
       << report.taps << " taps, " << report.typed << " words typed, " << report.relaunches << " relaunches, "
       << static_cast<int>(report.seconds) << " s, starts of the program up to " << report.slowestStart
       << " s\n  reached:";
  for (const auto& name : report.reached) text << " " << name;
  text << "\n  not reached:" << notReached << "\n";
  for (const auto& [name, reason] : notReachedByTaps())
    if (report.reached.count(name)) text << "  reached, though listed as not reached by taps: " << name << "\n";
  for (const auto& unlike : report.unlikeFrames) text << "  window unlike the program's frame: " << unlike << "\n";
  text << "  the main loop's slowest answer on each screen (s):";
  for (const auto& [screen, seconds] : report.slowestAnswers) {
    char figure[32];
    std::snprintf(figure, sizeof figure, " %.2f", seconds);
    text << " " << screen << figure;
  }
  text << "\n";
  std::fputs(text.str().c_str(), stdout);
  std::fflush(stdout);
}

class WindowCrawl : public testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = new devservertest::DevServerProcess(6, 12, 7); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  // Starts the program again; counts how long it took.
  static bool started(WindowDriver& client, CrawlReport& report) {
    const bool up = client.start();
    report.slowestStart = std::max(report.slowestStart, client.startSeconds());
    return up;
  }
  // Back on the main tabs: what covers them closed, else the program relaunched.
  // A fresh installation's rating prompt over them is put off as a person does (残忍拒绝).
  static bool toMainTabs(WindowDriver& client, windowtest::Crawler& crawler, CrawlReport& report) {
    for (int i = 0; i < 4 && windowtest::tabButtons(client.screen()).size() != 3; ++i) {
      auto now = client.screen();
      const windowtest::ShownView* close = nullptr;
      for (const char* word : {windowtest::kRatingLater, "取消", "关闭", "知道了", "返回"})
        if (!close) close = now.find("", word);
      if (!close) break;
      client.tap(*close);
      if (!crawler.settleAndCheck(report, "closing " + now.controller)) return false;
    }
    if (windowtest::tabButtons(client.screen()).size() == 3) return true;
    ++report.relaunches;
    client.stopProgram();
    return started(client, report) && windowtest::waitForMainTabs(client).empty();
  }
  // Crawls from each of the main tabs in turn (0 home, 1 publish, 2 own);
  // "" or the failure. Signed out, a relaunch starts from a fresh
  // installation: a sign-in the crawl made (a social sign-in button) does not
  // carry over.
  static std::string crawlTabs(WindowDriver& client, windowtest::CrawlKnowledge& knowledge, CrawlReport& report,
                               bool signedOut, const std::vector<size_t>& tabs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(limitsFromEnvironment().seconds));
    for (size_t i = 0; i < tabs.size(); ++i) {
      const size_t tab = tabs[i];
      auto backToStart = [&client, &report, tab, signedOut] {
        client.stopProgram();
        if (signedOut) {
          std::error_code ignored;
          std::filesystem::remove_all(client.home(), ignored);
          std::filesystem::create_directories(client.home(), ignored);
        }
        return started(client, report) && windowtest::tapTab(client, tab).empty();
      };
      // A crawl over several tabs shares a start's time among them: the
      // time a tab leaves goes to those after it.
      windowtest::CrawlLimits limits = limitsFromEnvironment();
      limits.seconds =
          std::chrono::duration<double>(deadline - Clock::now()).count() / static_cast<double>(tabs.size() - i);
      windowtest::Crawler crawler(client, knowledge, limits, backToStart);
      if (signedOut && tab != tabs.front()) {
        if (!backToStart())
          return "no fresh start on tab " + std::to_string(tab) + " " + client.saveScreenshot("fresh");
      } else {
        if (!toMainTabs(client, crawler, report))
          return report.failures.empty() ? "not back on the main tabs " + client.saveScreenshot("after-tab")
                                         : report.failures.back();
        if (std::string failed = windowtest::tapTab(client, tab); !failed.empty()) return failed;
      }
      if (!crawler.settleAndCheck(report, "tab " + std::to_string(tab))) return report.failures.back();
      crawler.crawlFromHere(report);
      if (!report.failures.empty()) return report.failures.front();
    }
    return "";
  }
  // A crawl with a client of its own (its display, home and demo phone) from
  // the tabs given, signed in with the account given or signed out ("");
  // "" or the failure.
  static std::string pass(const std::string& account, const std::vector<std::string>& environment,
                          const std::vector<size_t>& tabs, windowtest::CrawlKnowledge& knowledge, CrawlReport& report) {
    const bool signedOut = account.empty();
    std::string name = signedOut ? "signed-out" : "signed-in";
    for (size_t tab : tabs) name += "-" + std::to_string(tab);
    // The demo phone, its address book allowed already: the system's prompt
    // for it, which a sign-in brings, would cover the walks to the tabs.
    std::vector<std::string> settings = {"RUXI_CONTACTS_PERMISSION=allowed"};
    settings.insert(settings.end(), environment.begin(), environment.end());
    WindowDriver client({.service = service_, .environment = settings, .name = name, .demoPhone = true});
    if (!started(client, report)) return "the program did not start:\n" + client.log();
    if (signedOut && !client.waitForShown("QVMainTabViewController"))
      return "no main tabs " + client.saveScreenshot("start");
    if (!signedOut)
      if (std::string failed = windowtest::signInByTaps(client, *service_, account, "ruxi2026"); !failed.empty())
        return "sign-in: " + failed;
    return crawlTabs(client, knowledge, report, signedOut, tabs);
  }
  static inline devservertest::DevServerProcess* service_ = nullptr;
};

// The crawls run side by side, each in a window of its own (most of a crawl
// is waiting for its program to settle): signed out, one crawl over the three
// tabs in a start's time (most of its taps end at the sign-in); signed in,
// one for each tab, sharing what they tried and explored. The home tab's
// crawl is a person who follows nobody yet (the followed timeline offers
// them people to follow); the own tab's is a phone without the microblog's
// app (binding the account opens the microblog's sign-in page).
TEST_F(WindowCrawl, EveryMainTabSignedOutAndSignedIn) {
  ASSERT_TRUE(service_->ok()) << service_->log();
  ASSERT_TRUE(
      service_->execute("DELETE FROM follows WHERE follower=(SELECT id FROM users WHERE mobile='13800000002')"));
  CrawlReport signedOut, signedInTabs[3];
  windowtest::CrawlKnowledge signedOutKnowledge, signedInKnowledge;
  std::string failures[4];
  std::vector<std::thread> crawls;
  // Signed out, the publish and own tabs offer a sign-in and little else:
  // they go first, and the time they leave goes to the home tab.
  crawls.emplace_back([&] { failures[3] = pass("", {}, {1, 2, 0}, signedOutKnowledge, signedOut); });
  const std::pair<std::string, std::vector<std::string>> people[3] = {
      {"13800000002", {}}, {"13800000001", {}}, {"13800000001", {"RUXI_WEIBO_INSTALLED=no"}}};
  for (size_t tab = 0; tab < 3; ++tab)
    crawls.emplace_back([&, tab] {
      failures[tab] = pass(people[tab].first, people[tab].second, {tab}, signedInKnowledge, signedInTabs[tab]);
    });
  for (auto& crawl : crawls) crawl.join();
  CrawlReport signedIn;
  for (const auto& tab : signedInTabs) windowtest::addTo(signedIn, tab);
  printReport("signed out", signedOut);
  printReport("signed in", signedIn);
  for (const auto& failure : failures) EXPECT_EQ(failure, "");
  EXPECT_GT(signedOut.taps, 0);
  EXPECT_GT(signedIn.taps, 0);
  // The list of screens not reached by taps holds only such screens.
  for (const auto& [name, reason] : notReachedByTaps())
    EXPECT_FALSE(signedOut.reached.count(name) || signedIn.reached.count(name))
        << name << " was reached, though listed as not reached by taps (" << reason << ")";
  // The long pass (scripts/crawl) has the time to reach every other screen;
  // CI's short pass, bounded on a loaded machine, reports what it reached.
  if (const char* complete = std::getenv("RUXI_CRAWL_COMPLETE"); complete && std::string(complete) == "1") {
    for (const auto& [group, name] : galleryCatalogue()) {
      EXPECT_TRUE(signedOut.reached.count(name) || signedIn.reached.count(name) || notReachedByTaps().count(name) ||
                  reachedByTheDay().count(name))
          << name << " (the gallery's group " << group
          << ") was not reached and is not listed as unreachable by taps or walked by the day";
    }
  }
}

}  // namespace
