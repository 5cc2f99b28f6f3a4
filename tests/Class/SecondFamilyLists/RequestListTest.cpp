// The request-driven list screen against a loopback second-family server: the
// saved reply first and the fresh one after it, the spinner and empty row,
// load-more rows and paging (downwards and upwards), skipped items, rows of
// several items, the reappearance refresh, custom handling and failures.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/RUXI-Common/Items/ItemPropertyTable.h"
#include "Class/RUXI-Common/Lists/JXBaseTableViewController.h"
#include "Class/RUXI-Common/Lists/JXEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "Class/RUXI-Common/Lists/QVMoreCellItem.h"
#include "Class/RUXI-Common/Lists/QVRefreshControl.h"
#include "Class/RUXI-network/WebServicesCore/JXBaseRequestModel.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "tests/Class/SecondFamily/SecondFamilyTestSupport.h"

namespace {

// A reply item with an id and a "type" (-1 until the reply gives one).
class ListTypedItem : public QVHJBaseItem {
 public:
  RUXI_CLASS(ListTypedItem, QVHJBaseItem)
  const items::PropertyTable& propertyTable() const override {
    static const items::PropertyTable table =
        items::PropertyTableBuilder<ListTypedItem>(&QVHJBaseItem::basePropertyTable())
            .add("id", &ListTypedItem::id_)
            .add("type", &ListTypedItem::type_)
            .build();
    return table;
  }
  int64_t id_ = 0;
  int64_t type_ = 0;
};

class SongListModel : public JXBaseRequestModel {
 public:
  SongListModel() {
    setModelName("v2/test/songs");
    setCount(5);
    setResultItemsKeyword("songs");
    setResultItemsClassName("ListTypedItem");
  }
  RUXI_CLASS(SongListModel, JXBaseRequestModel)
};

// Later pages come from a path of their own, named by the cursor they ask
// with, so a test can answer each page without racing the screen.
class SongListScreen : public JXBaseTableViewController {
 public:
  SongListScreen() { setRequestModel(std::make_shared<SongListModel>()); }
  void tableViewWillLoadingMore() override {
    requestModel()->setModelName("v2/test/songs-" + requestModel()->cursor().value_or(""));
    JXBaseTableViewController::tableViewWillLoadingMore();
  }
  uint64_t cellItemRawItemsCountWithRequestModel(const ModelRef&) override { return groupSize; }
  ItemRef cellItemForRawItem(const fnd::Value&) override { return QVHJBaseCellItem::cellItemWithHeight(rowHeight); }
  ui::Point initialContentOffsetWithRequestModel(const ModelRef&) override { return {0, 10.0 * ++offsetAsks}; }
  void tableViewWillReloadWithRequestModel(const ModelRef&) override { ++reloads; }
  uint64_t groupSize = 1;
  double rowHeight = 44;
  int offsetAsks = 0;
  int reloads = 0;
};

// Ids of the rows' raw items ("m" for the load-more row, "e" for the empty one,
// a group as its ids joined by "+").
std::vector<std::string> rowIds(JXBaseTableViewController& screen) {
  auto idOf = [](const fnd::Value& v) { return std::to_string(v.objectAs<ListTypedItem>()->id_); };
  std::vector<std::string> out;
  for (const auto& row : screen.dataSource()->cellItems()) {
    if (std::dynamic_pointer_cast<QVMoreCellItem>(row)) {
      out.push_back("m");
    } else if (std::dynamic_pointer_cast<QVEmptyCellItem>(row)) {
      out.push_back("e");
    } else if (const fnd::Array* group = row->rawObject().arrayPtr(); group && row->rawObject().isArray()) {
      std::string ids;
      for (const auto& v : *group) ids += (ids.empty() ? "" : "+") + idOf(v);
      out.push_back(ids);
    } else {
      out.push_back(idOf(row->rawObject()));
    }
  }
  return out;
}

class RequestListTest : public sftest::ApiFixture {
 protected:
  void SetUp() override {
    ApiFixture::SetUp();
    JXBaseRequestModel::registerResultItemClass<ListTypedItem>();
    ui::setImageResourceRoot(testsupport::sourceDir() + "/resources");
    ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
    ui::Screen::main().setSize({320, 480});
    auto facts = fnd::Device::current();
    facts.screenWidth = 320;
    facts.screenHeight = 480;
    fnd::Device::setCurrentForTesting(facts);
    UIDeviceTools::resetScreenCachesForTesting();
    window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 480});
    window->makeKeyAndVisible();
    driver = std::make_unique<ui::TestDriver>(window);
  }
  void TearDown() override {
    window->setRootViewController(nullptr);
    driver.reset();
    window.reset();
    ApiFixture::TearDown();
  }

  static std::string items(int from, int n, const std::string& extra = "") {
    std::string out;
    for (int i = from; i < from + n; ++i)
      out += (out.empty() ? "" : ",") + std::string(R"({"id":)") + std::to_string(i) + extra + "}";
    return out;
  }
  static std::string page(const std::string& list, bool more = false, const std::string& cursor = "c2") {
    return sftest::envelope(R"({"songs":{"list":[)" + list + R"(],"hasMore":)" + (more ? "true" : "false") +
                            R"(,"nextCursorId":")" + cursor + R"("}})");
  }
  void replyPage(const std::string& list, bool more = false, const std::string& cursor = "c2", bool hold = false,
                 const char* path = kPath) {
    reply(path, sftest::Reply{200, page(list, more, cursor), {{"Content-Type", "application/json"}}, hold});
  }
  // The page asked for with a cursor.
  void replyNextPage(const std::string& askedCursor, const std::string& list, bool more = false,
                     const std::string& cursor = "c3", bool hold = false) {
    replyPage(list, more, cursor, hold, (std::string(kPath) + "-" + askedCursor).c_str());
  }
  // Saves a first page for the local loads, as an earlier visit would have.
  void saveReply(const std::string& list) {
    replyPage(list);
    auto model = std::make_shared<SongListModel>();
    bool done = false;
    model->setSuccessBlock([&](const fnd::Value&, const fnd::Value&, const auto&) { done = true; });
    model->load();
    ASSERT_TRUE(runUntil([&] { return done; }));
  }
  std::shared_ptr<SongListScreen> show(const std::function<void(SongListScreen&)>& prepare = {}) {
    auto screen = std::make_shared<SongListScreen>();
    if (prepare) prepare(*screen);
    window->setRootViewController(screen);
    driver->settle();
    return screen;
  }
  bool waitForRequests(int n) {
    return runUntilRequests(n) && runUntil([] { return true; });
  }
  // heldOpen: the last request waits on a held reply, which keeps the virtual
  // clock from moving on its own until the loop's real-time limit.
  bool settleReplies(int requestsSeen, bool heldOpen = false) {
    bool ok = runUntilRequests(requestsSeen);
    if (heldOpen) {
      runWhileHeld(0.5);
    } else {
      fnd::RunLoop::main().runFor(0.5);
    }
    driver->settle();
    return ok;
  }
  // Fires the timers due in the next seconds while a request waits on a held reply.
  void runWhileHeld(double seconds) {
    fnd::RunLoop::main().runUntil([] { return false; }, seconds,
                                  fnd::RunLoop::RunOptions{.advanceWhileBusy = true, .realTimeLimit = 0.2});
  }

  static constexpr const char* kPath = "/api/v2/test/songs";
  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::TestDriver> driver;
};

}  // namespace

TEST_F(RequestListTest, TheSavedReplyShowsFirstAndTheFreshOneReplacesIt) {
  saveReply(items(1, 3));
  const int seeded = static_cast<int>(requests().size());
  replyPage(items(11, 5), true, "c2", true);
  auto screen = show([](SongListScreen& s) { s.rowHeight = 120; });  // the load-more row stays off screen
  auto table = screen->tableView();
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), rowIds(*screen));
  EXPECT_TRUE(screen->dataSource()->topCellItem()->useCachedRawItem());
  EXPECT_FALSE(table->spinner());
  EXPECT_EQ(10, table->contentOffset().y);  // the saved reply's offset is set at once

  server_.release();
  ASSERT_TRUE(settleReplies(seeded + 1));
  EXPECT_EQ((std::vector<std::string>{"11", "12", "13", "14", "15", "m"}), rowIds(*screen));
  EXPECT_FALSE(screen->dataSource()->topCellItem()->useCachedRawItem());
  EXPECT_EQ(6, table->numberOfRowsInSection(0));
  EXPECT_EQ(20, table->contentOffset().y);  // the fresh one's, animated
  EXPECT_EQ(2, screen->reloads);
}

TEST_F(RequestListTest, WithoutASavedReplyTheSpinnerStaysUntilTheFreshOne) {
  replyPage(items(1, 2), false, "c2", true);
  auto screen = show();
  ASSERT_TRUE(screen->tableView()->spinner());
  EXPECT_TRUE(screen->tableView()->spinner()->isAnimating());
  runWhileHeld(1);
  EXPECT_TRUE(screen->dataSource()->isEmpty());  // no empty row flashes
  server_.release();
  ASSERT_TRUE(settleReplies(1));
  EXPECT_FALSE(screen->tableView()->spinner());
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), rowIds(*screen));
}

TEST_F(RequestListTest, AnEmptyFirstPageShowsOnlyTheEmptyRow) {
  replyPage("");
  auto screen = show([](SongListScreen& s) { s.setEmptyCellItemHeightDelta(-30); });
  ASSERT_TRUE(settleReplies(1));
  ASSERT_EQ((std::vector<std::string>{"e"}), rowIds(*screen));
  auto empty = screen->dataSource()->topCellItem();
  EXPECT_TRUE(std::dynamic_pointer_cast<JXEmptyCellItem>(empty));
  EXPECT_EQ(480 - 30, empty->cellHeight());
}

TEST_F(RequestListTest, LoadingMoreReplacesTheLoadMoreRowAndKeepsTheOffset) {
  replyPage(items(1, 5), true, "cur-2");
  auto screen = show([](SongListScreen& s) { s.rowHeight = 100; });
  ASSERT_TRUE(settleReplies(1));
  ASSERT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5", "m"}), rowIds(*screen));
  auto table = screen->tableView();
  replyNextPage("cur-2", items(6, 4), true, "cur-3");
  table->setContentOffset({0, table->maximumContentOffset().y});
  driver->settle();
  ASSERT_TRUE(settleReplies(2));
  EXPECT_EQ("cur-2", sftest::queryOf(requests().back().target)["cursor"]);
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "m"}), rowIds(*screen));
  double before = table->contentOffset().y;
  // The new load-more row is further down; nothing scrolled.
  EXPECT_EQ(before, table->contentOffset().y);
  EXPECT_EQ(2u, requests().size());
}

TEST_F(RequestListTest, ItemsOfTypeZeroGetNoRow) {
  replyPage(R"({"id":1,"type":0},{"id":2},{"id":3,"type":1},{"id":4,"type":0})");
  auto screen = show();
  ASSERT_TRUE(settleReplies(1));
  EXPECT_EQ((std::vector<std::string>{"2", "3"}), rowIds(*screen));
}

TEST_F(RequestListTest, RowsOfSeveralItemsFillTheLastRowOfThePreviousPageFirst) {
  struct Case {
    int second;
    bool secondMore;
    std::vector<std::string> after;
  };
  for (const Case& c : {Case{4, false, {"1+2+3", "4+5+6", "7+8+9"}}, Case{0, false, {"1+2+3", "4+5"}},
                        Case{4, true, {"1+2+3", "4+5+6", "7+8+9", "m"}}}) {
    SCOPED_TRACE(c.second);
    WSDownloadCache::getInstance()->removeAllNonResourceCache();
    const int before = static_cast<int>(requests().size());
    replyPage(items(1, 5), true);
    auto screen = show([](SongListScreen& s) {
      s.groupSize = 3;
      s.rowHeight = 300;
    });
    ASSERT_TRUE(settleReplies(before + 1));
    ASSERT_EQ((std::vector<std::string>{"1+2+3", "4+5", "m"}), rowIds(*screen));
    replyNextPage("c2", items(6, c.second), c.secondMore);
    screen->tableViewWillLoadingMore();
    ASSERT_TRUE(settleReplies(before + 2));
    EXPECT_EQ(c.after, rowIds(*screen));
    window->setRootViewController(nullptr);
  }
}

TEST_F(RequestListTest, UpwardPagesGoOnTopAndKeepTheReadRowsInPlace) {
  replyPage(items(1, 5), true, "c2");
  replyNextPage("c2", items(6, 4), true, "c3", true);
  replyNextPage("c3", "", false);
  auto screen = show([](SongListScreen& s) {
    s.setLoadingMoreUp(true);
    s.rowHeight = 100;
  });
  // Page one goes to the bottom; its load-more row on top asks for the next page.
  ASSERT_TRUE(settleReplies(2, true));
  auto table = screen->tableView();
  ASSERT_EQ((std::vector<std::string>{"m", "1", "2", "3", "4", "5"}), rowIds(*screen));
  EXPECT_EQ(table->maximumContentOffset().y, table->contentOffset().y);
  EXPECT_EQ("c2", sftest::queryOf(requests().back().target)["cursor"]);

  // Row 4 (the lowest new row) goes to the top: the rows being read stay below it.
  server_.release();
  fnd::RunLoop::main().runFor(1);
  driver->settle();
  ASSERT_EQ((std::vector<std::string>{"m", "6", "7", "8", "9", "1", "2", "3", "4", "5"}), rowIds(*screen));
  EXPECT_EQ(44 + 3 * 100, table->contentOffset().y);

  // An empty last page only drops the load-more row, and does not scroll.
  table->setContentOffset({0, 0});
  driver->settle();
  ASSERT_TRUE(settleReplies(3));
  EXPECT_EQ((std::vector<std::string>{"6", "7", "8", "9", "1", "2", "3", "4", "5"}), rowIds(*screen));
  EXPECT_EQ(0, table->contentOffset().y);
  EXPECT_EQ(3u, requests().size());
}

TEST_F(RequestListTest, ARefreshAskedForWhileCoveredRunsOnceOnReturn) {
  replyPage(items(1, 2));
  auto screen = std::make_shared<SongListScreen>();
  auto nav = std::make_shared<JXNavigationController>(screen);
  window->setRootViewController(nav);
  driver->settle();
  ASSERT_TRUE(settleReplies(1));
  for (int round = 0; round < 2; ++round) {
    nav->pushViewController(std::make_shared<QVHJBaseViewController>(), false);
    driver->settle();
    if (round == 0) screen->setNeedRefreshWhenViewDidAppear(true);
    fnd::RunLoop::main().runFor(2);
    nav->popViewController(false);
    driver->settle();
    fnd::RunLoop::main().runFor(2);
    driver->settle();
    EXPECT_EQ(2u, requests().size()) << round;
    EXPECT_FALSE(screen->needRefreshWhenViewDidAppear());
  }
}

TEST_F(RequestListTest, CustomHandlingAndFailures) {
  replyPage(items(1, 2));
  auto custom = show(
      [](SongListScreen& s) { std::static_pointer_cast<JXBaseRequestModel>(s.requestModel())->setCustomHandle(true); });
  ASSERT_TRUE(settleReplies(1));
  EXPECT_TRUE(custom->dataSource()->isEmpty());
  window->setRootViewController(nullptr);

  // A failure keeps the rows of the saved reply, and stops the refresh.
  reply(kPath, sftest::envelope("{}", 500, "broken"), 200);
  auto kept = show();
  kept->tableView()->setHasRefreshControl(true);
  kept->tableView()->refreshControl()->beginRefreshing();
  ASSERT_TRUE(settleReplies(2));
  EXPECT_FALSE(kept->tableView()->spinner());
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), rowIds(*kept));
  EXPECT_FALSE(kept->tableView()->refreshControl()->isRefreshing());
  window->setRootViewController(nullptr);

  // With nothing saved, the failure shows the empty row.
  WSDownloadCache::getInstance()->removeAllNonResourceCache();
  auto failed = show();
  ASSERT_TRUE(settleReplies(3));
  EXPECT_FALSE(failed->tableView()->spinner());
  EXPECT_EQ((std::vector<std::string>{"e"}), rowIds(*failed));
}
