// The crawler over the program's screens in its real window: from each main
// tab, signed out and then signed in, it taps what a person can tap, goes
// back, and goes on to a bounded depth and time (tests/window/Crawler.h),
// failing on a crash, a sanitizer report, a main loop that does not answer
// within 2 s, background work that never ends, text drawn beyond the window
// or a screen asked for and not drawn. It prints the screens it reached and
// those of the gallery's catalogue it did not reach.
//
// CI runs a short pass. RUXI_CRAWL_DEPTH, RUXI_CRAWL_TAPS and RUXI_CRAWL_SECONDS
// (for each start) make it longer (scripts/crawl runs the long pass before a release).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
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
  if (const char* v = std::getenv("RUXI_CRAWL_SECONDS")) limits.seconds = std::atof(v);
  return limits;
}

// The gallery's catalogue: subsystem and class of every screen it draws.
std::vector<std::pair<int, std::string>> galleryCatalogue() {
  std::string out;
  testsupport::runCommand(std::string(RUXI_GALLERY_PROGRAM) + " --list 2>/dev/null", &out);
  std::vector<std::pair<int, std::string>> screens;
  std::istringstream in(out);
  int subsystem = 0;
  std::string name;
  while (in >> subsystem >> name) screens.emplace_back(subsystem, name);
  return screens;
}

void printReport(const std::string& pass, const CrawlReport& report) {
  auto screens = galleryCatalogue();
  std::ostringstream text;
  size_t reached = 0;
  std::string notReached;
  for (const auto& [subsystem, name] : screens) {
    if (report.reached.count(name)) {
      ++reached;
    } else {
      notReached += " " + name;
    }
  }
  text << "crawler (" << pass << "): reached " << reached << " of the gallery's " << screens.size() << " screens, "
       << report.taps << " taps, " << report.relaunches << " relaunches, " << static_cast<int>(report.seconds)
       << " s\n  reached:";
  for (const auto& name : report.reached) text << " " << name;
  text << "\n  not reached:" << notReached << "\n";
  for (const auto& unlike : report.unlikeFrames) text << "  window unlike the program's frame: " << unlike << "\n";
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
  // Back on the main tabs: what covers them closed, else the program relaunched.
  static bool toMainTabs(WindowDriver& client, windowtest::Crawler& crawler, CrawlReport& report) {
    for (int i = 0; i < 4 && windowtest::tabButtons(client.screen()).size() != 3; ++i) {
      auto now = client.screen();
      const windowtest::ShownView* close = nullptr;
      for (const char* word : {"取消", "关闭", "知道了", "返回"})
        if (!close) close = now.find("", word);
      if (!close) break;
      client.tap(*close);
      if (!crawler.settleAndCheck(report, "closing " + now.controller)) return false;
    }
    if (windowtest::tabButtons(client.screen()).size() == 3) return true;
    ++report.relaunches;
    client.stopProgram();
    return client.start() && client.waitFor([&] { return windowtest::tabButtons(client.screen()).size() == 3; });
  }
  // Crawls from each main tab in turn (its button in the tab bar, left to right).
  static void crawlEveryTab(WindowDriver& client, CrawlReport& report) {
    for (size_t tab = 0; tab < 3; ++tab) {
      auto backToStart = [&client, tab] {
        client.stopProgram();
        return client.start() && windowtest::tapTab(client, tab).empty();
      };
      windowtest::Crawler crawler(client, limitsFromEnvironment(), backToStart);
      ASSERT_TRUE(toMainTabs(client, crawler, report))
          << (report.failures.empty() ? "back on the main tabs " + client.saveScreenshot("after-tab")
                                      : report.failures.back());
      ASSERT_EQ(windowtest::tapTab(client, tab), "");
      ASSERT_TRUE(crawler.settleAndCheck(report, "tab " + std::to_string(tab))) << report.failures.back();
      crawler.crawlFromHere(report);
      if (!report.failures.empty()) return;
    }
  }
  static inline devservertest::DevServerProcess* service_ = nullptr;
};

TEST_F(WindowCrawl, EveryMainTabSignedOutAndSignedIn) {
  ASSERT_TRUE(service_->ok()) << service_->log();
  WindowDriver client({.service = service_});
  ASSERT_TRUE(client.start());
  ASSERT_TRUE(client.waitForShown("QVMainTabViewController")) << client.log();
  CrawlReport signedOut;
  crawlEveryTab(client, signedOut);
  printReport("signed out", signedOut);
  ASSERT_TRUE(signedOut.failures.empty()) << signedOut.failures.front();
  EXPECT_GT(signedOut.taps, 0);

  // Signed in, from a fresh start (the same home, so the session stays).
  client.stopProgram();
  ASSERT_TRUE(client.start());
  ASSERT_EQ(windowtest::signInByTaps(client, *service_, "13800000001", "ruxi2026"), "");
  CrawlReport signedIn;
  crawlEveryTab(client, signedIn);
  printReport("signed in", signedIn);
  EXPECT_TRUE(signedIn.failures.empty()) << signedIn.failures.front();
  EXPECT_GT(signedIn.taps, 0);
}

}  // namespace
