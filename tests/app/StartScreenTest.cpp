// The program's stand-in start screen against a loopback API: its first page
// of the public timeline becomes list rows (caption and author of each post,
// read as a guest), and a pull-down refresh of the list reads the page again.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Class/RUXI-Common/Lists/QVSubtitleCell.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/Reachability.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "app/Placeholder.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"
#include "tests/support/ApiRoutes.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test gets its own loopback server, and SetUp points the process-wide host, cache and
// reachability settings at it before a screen exists, so the first load already goes there.
class StartScreenTest : public uikittest::UIKitTest {
 protected:
  void SetUp() override {
    uikittest::UIKitTest::SetUp();
    net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    // The port is known only once the server member is built, so the host is put together here at
    // run time.
    setWSURLStringHost("127.0.0.1:" + std::to_string(server.port()));
    cache = NQDownloadCache::sharedCache();
    cache->setStoragePath(fnd::AppHome::cachesPath() + "/NQHTTPRequestCache");
    NQHTTPRequest::setDefaultCache(cache);
    auto page = fnd::FileManager::readFile(testsupport::sourceDir() + "/bench/fixtures/feed20.json");
    // A fatal failure here makes gtest skip the test body, and it keeps the next statement from
    // dereferencing an empty result.
    ASSERT_TRUE(page);
    routes.add("GET", "/api/v2/timeline/recommend",
               testsupport::RouteReply{200, std::string(page->begin(), page->end()), {}});
  }
  void TearDown() override {
    // The screen leaves the window first, while the server and cache it loads through still exist;
    // the resets below keep later tests from inheriting them.
    window->setRootViewController(nullptr);
    NQHTTPRequest::setDefaultCache(nullptr);
    setWSURLStringHost("");
    uikittest::UIKitTest::TearDown();
  }
  size_t timelineRequests() {
    size_t n = 0;
    // Searching from position 0 only makes rfind a starts-with test, and the comparison adds 1 or
    // 0. The trailing "?" leaves out a target without a query.
    for (const auto& r : server.requests()) n += r.target.rfind("/api/v2/timeline/recommend?", 0) == 0;
    return n;
  }
  // Must stay declared before server, whose initializer uses it: members are built in declaration
  // order.
  testsupport::ApiRoutes routes;
  testsupport::ScriptedServer server{testsupport::answeringFrom(routes)};
  std::shared_ptr<NQDownloadCache> cache;
};

TEST_F(StartScreenTest, ListsThePublicTimelineAndRefreshesOnPullingDown) {
  auto screen = std::dynamic_pointer_cast<QVListTableViewController>(app::makePlaceholderController());
  ASSERT_TRUE(screen);
  window->setRootViewController(std::make_shared<QVRXNavigationController>(screen));
  driver->settle();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !screen->dataSource()->empty(); }, 60));
  driver->settle();
  // Counted after settling, so a second load set off by showing the rows would appear as 2.
  EXPECT_EQ(timelineRequests(), 1u);
  EXPECT_EQ(server.requests()[0].target.find("ruxi="), std::string::npos) << "read as a guest";
  EXPECT_EQ(screen->dataSource()->size(), 20u) << "one row per post of the page";

  auto table = screen->tableView();
  auto cell = std::dynamic_pointer_cast<QVSubtitleCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->defaultTitleLabel()->text(), "录了一段吉他，献丑了 @微博好友");
  EXPECT_EQ(cell->defaultSubtitleLabel1()->text(), "木子30");

  // The list framework's pull-down refresh reads the page again.
  table->doDragDownRefresh();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return timelineRequests() == 2; }, 60));
  // The request count rises before the reply is handled, so the header's return to Normal marks
  // the end of the refresh.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil(
      [&] { return table->headerView()->state() == FWRefreshTableHeaderView::Normal; }, 60));
  // Appending the second page would give 40 rows.
  EXPECT_EQ(screen->dataSource()->size(), 20u) << "the page replaces the rows";
}

}  // namespace
