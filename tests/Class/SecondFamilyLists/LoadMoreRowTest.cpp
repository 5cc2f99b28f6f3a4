// The second list family's load-more row on a real list, the recommended
// music over the loopback API: the person scrolls to the end of the first
// page, the next page fails, and the row stops spinning and says
// "点击加载更多..." (drawn), as the first family's row does; it asks nothing
// more by itself, and a tap on it asks for the page again, which then comes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Class/Controllers/Publish/JXOneMusicCellItem.h"
#include "Class/Controllers/Publish/JXRecommendMusicListViewController.h"
#include "Class/Controllers/RUXI-Common/JXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Lists/QVEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "Class/RUXI-Common/Lists/QVMoreCell.h"
#include "Class/RUXI-Common/Lists/QVMoreCellItem.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"
#include "Class/RUXI-network/WebServicesCore/JXBaseRequestModel.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/ScreenTest.h"

namespace {

constexpr const char* kMusicPath = "/api/v2/post/music/selected";

// A page of the service's selected music: songs from..from+n-1.
std::string musicPage(int from, int n, bool more) {
  std::string list;
  for (int i = from; i < from + n; ++i) {
    const std::string id = std::to_string(i);
    list += (list.empty() ? "" : ",") + std::string(R"({"id":"m)") + id + R"(","name":"歌)" + id +
            R"(","artist":"人","audio":{"id":"m)" + id + R"(","url":"http://127.0.0.1:9/a/)" + id +
            R"(.mp3","length":30}})";
  }
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"musics":{"list":[)" + list + R"(],"hasMore":)" +
         (more ? "true" : "false") + R"(,"nextCursorId":"c)" + std::to_string(from + n) + R"("}}})";
}

class SecondFamilyLoadMoreRowTest : public testsupport::ScreenTest {
 protected:
  std::shared_ptr<JXRecommendMusicListViewController> openList() {
    auto list = std::make_shared<JXRecommendMusicListViewController>();
    // In the compose flow's own navigation controller, as the publish home pushes it.
    host.open<JXBaseViewController>();
    compose = std::make_shared<JXNavigationController>(list);
    host.navigationController()->presentViewController(compose, false);
    host.settle();
    return list;
  }
  // The load-more row of the list and its cell when on screen.
  static std::shared_ptr<QVMoreCellItem> moreRow(JXRecommendMusicListViewController& list) {
    return std::dynamic_pointer_cast<QVMoreCellItem>(list.dataSource()->lastCellItem());
  }
  static std::shared_ptr<QVMoreCell> moreCell(JXRecommendMusicListViewController& list) {
    auto table = list.tableView();
    const long last = table->numberOfRowsInSection(0) - 1;
    return std::dynamic_pointer_cast<QVMoreCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(last, 0)));
  }
  // Drags the list up as a finger does until its last row is on screen.
  void scrollToTheEnd(JXRecommendMusicListViewController& list) {
    for (int stroke = 0; stroke < 20 && !moreCell(list); ++stroke) {
      host.driver().dragWithVelocity({187, 560}, {187, 160}, 0, 10);
      host.driver().advanceFrames(60);
      host.settle();
    }
  }
  std::shared_ptr<JXNavigationController> compose;
};

TEST_F(SecondFamilyLoadMoreRowTest, AFailedNextPageLeavesTheRowForATapThatAsksAgain) {
  api.route("GET", kMusicPath, musicPage(1, 20, true));
  auto list = openList();
  ASSERT_TRUE(host.waitFor([&] { return list->musicRows().size() == 20; }));
  ASSERT_NE(moreRow(*list), nullptr);

  // The next page fails.
  api.route("GET", kMusicPath, R"({"meta":{"status":500,"msg":"服务器出错了"},"response":{}})", 500);
  scrollToTheEnd(*list);
  ASSERT_TRUE(api.runMainLoopUntilRequestsTo(kMusicPath, 2));
  ASSERT_TRUE(host.waitFor([&] { return !list->requestModel()->inProgress(); }));
  host.waitFor([] { return false; }, 2);
  ASSERT_TRUE(host.finishAnimations());
  EXPECT_EQ(list->musicRows().size(), 20u);
  auto row = moreRow(*list);
  ASSERT_NE(row, nullptr) << "the load-more row stays";
  auto cell = moreCell(*list);
  ASSERT_NE(cell, nullptr);
  host.render().write("music-next-page-failed");
  EXPECT_FALSE(cell->spinner()->isAnimating()) << "the row stops spinning";
  EXPECT_FALSE(cell->titleButton()->isHidden());
  EXPECT_EQ(cell->titleButton()->titleForState(ui::ControlState::Normal), "点击加载更多...");
  EXPECT_TRUE(testsupport::titleDrawnWhole(host, *cell->titleButton())) << "the row says so";
  // Shown again, the row asks nothing by itself.
  host.driver().dragWithVelocity({187, 300}, {187, 450}, 0, 10);
  host.driver().advanceFrames(60);
  scrollToTheEnd(*list);
  host.waitFor([] { return false; }, 2);
  EXPECT_EQ(api.requestsTo(kMusicPath), 2u);

  // A tap asks again; the page comes and the list ends in its footer.
  api.route("GET", kMusicPath, musicPage(21, 6, false));
  cell = moreCell(*list);
  ASSERT_NE(cell, nullptr);
  host.driver().tapView(*cell);
  ASSERT_TRUE(host.waitFor([&] { return list->musicRows().size() == 26; }));
  EXPECT_EQ(api.requestsTo(kMusicPath), 3u);
  EXPECT_NE(std::dynamic_pointer_cast<QVEmptyCellItem>(list->dataSource()->lastCellItem()), nullptr);
}

}  // namespace
