// The play history against the local service's posts: the saved history most
// recent first (the file read back by Python's plistlib), "全部清空" asking
// first and then emptying and saving it, the empty list filling the screen
// below the bars with the button disabled, compact rows without a swipe menu
// or cache button, and rows rebuilt only when the screen loads; what is drawn
// is checked by pixels.
#include <gtest/gtest.h>

#include <httplib.h>

#include <cmath>
#include <string>
#include <vector>

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Feeds/QVHistoryFeedsViewController.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVHistoryList.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"
#include "tests/support/client/AlertTaps.h"

namespace {

class HistoryTest : public feedstest::FeedsServiceTest {
 protected:
  // The service's first n hot posts as items.
  static std::vector<std::shared_ptr<QVPostItem>> servicePosts(size_t n) {
    httplib::Client client("127.0.0.1", service_->httpPort());
    auto res = client.Get(("/api/v2/timeline/recommend?count=" + std::to_string(n)).c_str());
    std::vector<std::shared_ptr<QVPostItem>> posts;
    if (!res) return posts;
    auto body = fnd::parseJson(res->body);
    if (const fnd::Array* feeds = body["response"]["feeds"]["list"].arrayPtr())
      for (const auto& feed : *feeds)
        if (auto post = QVPostItemFactory::getInstance()->postItemWithInfo(feed["post"])) posts.push_back(post);
    return posts;
  }
  static std::string pythonHistoryIds() {
    std::string out;
    testsupport::runCommand(
        "python3 -c \"import plistlib,sys; print(','.join(str(d['id']) for d in "
        "plistlib.load(open(sys.argv[1],'rb'))))\" '" +
            QVDataHelper::cachesLogFilePath(kQVHistoryListFileName) + "'",
        &out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  static std::vector<std::string> rowIds(const QVHistoryFeedsViewController& screen) {
    std::vector<std::string> ids;
    for (const auto& item : screen.rows())
      if (auto row = std::dynamic_pointer_cast<QVPostFeedCellItem>(item))
        ids.push_back(row->postItem()->qvId().value_or(""));
    return ids;
  }
};

TEST_F(HistoryTest, ShowsTheSavedHistoryMostRecentFirstAndClearsItAfterAsking) {
  auto posts = servicePosts(3);
  ASSERT_EQ(posts.size(), 3u);
  auto history = QVTFeedPlayer::getInstance()->historyList();
  // Played in order 0, 1, 2, then 0 again.
  for (size_t i : {0u, 1u, 2u, 0u}) history->appendPlayingObject(QVFeedPlayingPlaceHolder(posts[i]));
  const std::string id0 = *posts[0]->qvId(), id1 = *posts[1]->qvId(), id2 = *posts[2]->qvId();
  EXPECT_EQ(pythonHistoryIds(), id0 + "," + id2 + "," + id1);

  auto screen = host.open<QVHistoryFeedsViewController>();
  EXPECT_EQ(screen->title(), "播放历史");
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{id0, id2, id1}));
  ASSERT_TRUE(screen->clearAllItem());
  EXPECT_TRUE(screen->clearAllItem()->isEnabled());
  for (const auto& item : screen->rows()) {
    auto row = std::dynamic_pointer_cast<QVPostFeedCellItem>(item);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->postFeedCellStyle(), 5u);
    EXPECT_TRUE(row->cacheButtonHidden());
    EXPECT_FALSE(row->titleHidden());
    EXPECT_TRUE(row->closeSwipeAction());
  }
  // The rows' photos are drawn once loaded.
  const ui::Rect rowsArea{0, 64, 375, 200};
  ASSERT_TRUE(host.waitFor([&] { return host.render().countWhere(rowsArea, feedstest::colourful) > 2000; }));
  auto full = host.render();
  full.write("history");
  // "全部清空" is drawn in full red while enabled.
  EXPECT_GT(full.countWhere(ui::Rect{250, 20, 125, 44},
                            [](uint32_t rgba) {
                              return testsupport::pixels::red(rgba) > 200 && testsupport::pixels::green(rgba) < 80;
                            }),
            20u);

  // Played meanwhile: not shown until the screen is opened again.
  auto more = servicePosts(4);
  history->appendPlayingObject(QVFeedPlayingPlaceHolder(more[3]));
  screen->viewDidAppear(false);
  EXPECT_EQ(rowIds(*screen).size(), 3u);

  // "全部清空": cancelling keeps everything, confirming empties and saves.
  screen->clearAllButtonPressed(nullptr);
  EXPECT_TRUE(testsupport::alertSays(host, "", "确定要清空播放历史吗？", {"取消", "确定"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "取消"));
  EXPECT_EQ(rowIds(*screen).size(), 3u);
  screen->clearAllButtonPressed(nullptr);
  ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
  EXPECT_TRUE(rowIds(*screen).empty());
  EXPECT_EQ(pythonHistoryIds(), "");
  EXPECT_FALSE(screen->clearAllItem()->isEnabled());
  host.settle();
  auto picture = host.render();
  picture.write("history-empty");
  EXPECT_EQ(picture.countWhere(rowsArea, feedstest::colourful), 0u);
  // The empty tip's grey text is drawn in the middle of the screen, nothing above it.
  auto grey = [](uint32_t rgba) { return testsupport::pixels::red(rgba) < 215 && !feedstest::colourful(rgba); };
  EXPECT_GT(picture.countWhere(ui::Rect{100, 350, 175, 30}, grey), 50u);
  EXPECT_EQ(picture.countWhere(ui::Rect{0, 70, 375, 250}, grey), 0u);
  // The disabled "全部清空" is drawn dimmed: no full red left in the bar.
  EXPECT_EQ(picture.countWhere(ui::Rect{250, 20, 125, 44},
                               [](uint32_t rgba) {
                                 return testsupport::pixels::red(rgba) > 200 && testsupport::pixels::green(rgba) < 80;
                               }),
            0u);
}

TEST_F(HistoryTest, AnEmptyOrDamagedHistoryDisablesTheButtonAndShowsTheTip) {
  ASSERT_TRUE(QVDataHelper::writeDataToCachesLogFile(fnd::Value(fnd::Dictionary{}), kQVHistoryListFileName));
  auto screen = host.open<QVHistoryFeedsViewController>();
  EXPECT_TRUE(rowIds(*screen).empty());
  EXPECT_FALSE(screen->clearAllItem()->isEnabled());
  auto empty = screen->tableView()->emptyCellItem();
  EXPECT_EQ(empty->tipString(), std::string("最近还没有播放过Ruxi"));
  EXPECT_DOUBLE_EQ(empty->cellHeight(), std::floor(UIDeviceFWAdditions::screenHeightWithNavigationBarHidden(false)));
  // Nothing loads: the tip is drawn at once, a line of grey text across the
  // middle, not the first-load spinner (a small wheel there).
  host.settle();
  auto picture = host.render();
  picture.write("history-empty-at-open");
  auto grey = [](uint32_t rgba) { return testsupport::pixels::red(rgba) < 215 && !feedstest::colourful(rgba); };
  int columns = 0;
  for (double x = 0; x < 375; x += 1)
    if (picture.countWhere(ui::Rect{x, 330, 1, 70}, grey) > 0) ++columns;
  EXPECT_GT(columns, 100) << "the tip, not a spinner";
}

}  // namespace
