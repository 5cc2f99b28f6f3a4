// The channel grid base through the channel's newest posts ("最新") on loopback
// routes: posts repeated within a page and across pages listed once (the
// accepted posts in order, each stamped with the channel), a pull-down starting
// afresh, the empty and filler rows sized for a channel screen, a failed
// load-more keeping its rows over a 100-point spacer and a failed first page
// showing the full-screen empty row (also for a channel without a name, which
// asks nothing and does not beat); the now-playing button's place; the heartbeat on the virtual clock (every
// 180 s from activation, none after resign-active, a popped page beating on
// until then and let go after it); the grid drawn, checked by pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVNewTagNewFeedsViewController.h"
#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/client/ScreenTest.h"

namespace channelgridtest {

constexpr const char* kNewestPath = "/api/v2/timeline/tag/new_new";
constexpr const char* kBeatPath = "/api/v2/channelol/beat";
constexpr double kUsable = 667 - 64;

std::string envelope(const std::string& response) {
  return R"({"meta":{"status":200,"msg":"OK"},"response":)" + response + "}";
}

// A page of the channel's newest posts with these ids (pictures and sounds on the loopback host).
std::string newestPage(const std::string& host, const std::vector<std::string>& ids, bool hasMore) {
  std::string list;
  for (const auto& id : ids)
    list += std::string(list.empty() ? "" : ",") + R"({"type":"Post","createTime":1418000000000,"post":{"id":")" + id +
            R"(","caption":"帖子)" + id + R"(","author":{"id":"a1","name":"作者"},"image":{"urlPattern":"http://)" +
            host + "/i/" + id + R"(/{w}x{h}.png"},"audio":{"url":"http://)" + host + "/a/" + id +
            R"(.caf","length":5}}})";
  return envelope(R"({"discoveries":{"list":[)" + list + R"(],"hasMore":)" + (hasMore ? "true" : "false") +
                  R"(,"nextCursorId":"c1"}})");
}

std::vector<std::string> numbered(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back("p" + std::to_string(i));
  return out;
}

// The form of a request body as Python's parse_qs reads it: "key=value" lines, sorted.
std::vector<std::string> formFields(const std::string& body) {
  testsupport::TempDir dir;
  const std::string path = dir.file("body");
  EXPECT_TRUE(fnd::FileManager::writeFile(path, fnd::Bytes(body.begin(), body.end()), true));
  std::string out;
  EXPECT_EQ(testsupport::runCommand("python3 -c \"import sys,urllib.parse as u\n"
                                    "for k, vs in sorted(u.parse_qs(open(sys.argv[1]).read()).items()):\n"
                                    "  [print(k + '=' + v) for v in vs]\" " +
                                        path,
                                    &out),
            0);
  std::vector<std::string> lines;
  for (const auto& line : fnd::split(out, "\n"))
    if (!line.empty() && line.rfind("Device-Id=", 0) != 0 && line.rfind("Accept-Language=", 0) != 0 &&
        line.rfind("User-Agent=", 0) != 0)
      lines.push_back(line);
  return lines;
}

class ChannelGridTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    // Pictures (and anything else no route names) are a blue square.
    api.fallback(testsupport::pixels::solidPng(0x2060D0), 200, {{"Content-Type", "image/png"}});
    api.route("POST", kBeatPath, envelope("{}"));
  }
  static std::shared_ptr<QVTagItem> channel(const std::string& name, bool hot = false, bool cover = false) {
    auto tag = std::make_shared<QVTagItem>();
    tag->setTag(name);
    tag->setHot(hot);
    if (cover) tag->setImageUrlCover(std::string("http://127.0.0.1:9/cover.jpg"));
    tag->setSubscribeCount(42);
    return tag;
  }
  static std::shared_ptr<QVNewTagNewFeedsViewController> newestPageOf(std::shared_ptr<QVTagItem> tag) {
    auto page = std::make_shared<QVNewTagNewFeedsViewController>();
    page->setTagItem(std::move(tag));
    return page;
  }
  // The grid's rows as lists of post ids.
  static std::vector<std::vector<std::string>> gridRows(const QVNewTagNewFeedsViewController& page) {
    std::vector<std::vector<std::string>> out;
    for (const auto& item : page.rows()) {
      auto row = std::dynamic_pointer_cast<QVHalfFeedCellItem>(item);
      if (!row) continue;
      std::vector<std::string> ids;
      for (const auto& entry : row->entries()) ids.push_back(entry->postItem()->qvId().value_or(""));
      out.push_back(ids);
    }
    return out;
  }
  static std::vector<std::string> accepted(const QVNewTagNewFeedsViewController& page) {
    std::vector<std::string> out;
    for (const auto& post : page.playListArray()) out.push_back(post->qvId().value_or(""));
    return out;
  }
  static FWTableCellItemRef lastRow(const QVNewTagNewFeedsViewController& page) {
    auto rows = page.rows();
    return rows.isEmpty() ? nullptr : rows.cellItemForRow(rows.cellItemsCount() - 1);
  }
  static double totalHeight(const QVNewTagNewFeedsViewController& page) {
    double total = 0;
    for (const auto& row : page.rows()) total += row->cellHeight();
    return total;
  }
  // Waits until the page's request is done and `requests` replies of its path were asked for.
  bool loadedAfter(QVNewTagNewFeedsViewController& page, size_t requests) {
    return host.waitFor([&] {
      return api.requestsTo(kNewestPath) >= requests && page.requestModel() && !page.requestModel()->inProgress();
    });
  }
  // The channel names of the heartbeats sent so far, in order.
  std::vector<std::string> beats() const {
    std::vector<std::string> out;
    for (const auto& r : api.requests())
      if (r.method == "POST" && r.target.rfind(kBeatPath, 0) == 0) out.push_back(r.body);
    return out;
  }
  void passSeconds(double seconds) {
    host.waitFor([] { return false; }, seconds);
  }
};

TEST_F(ChannelGridTest, RepeatsAreListedOnceEveryPostCarriesTheChannelAndAPullDownStartsAfresh) {
  // Page one repeats p3 within itself; eight posts keep the load-more row below the screen.
  auto first = numbered(1, 7);
  first.push_back("p3");
  api.route("GET", kNewestPath, newestPage(api.host(), first, true));
  auto page = newestPageOf(channel("夜听"));
  host.open(page);
  ASSERT_TRUE(loadedAfter(*page, 1));
  EXPECT_EQ(page->title(), "最新");
  EXPECT_EQ(gridRows(*page), (std::vector<std::vector<std::string>>{{"p1", "p2"}, {"p3", "p4"}, {"p5", "p6"}, {"p7"}}));
  EXPECT_EQ(accepted(*page), numbered(1, 7));
  EXPECT_EQ(page->postItemSet().size(), 7u);
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTableMoreCellItem>(lastRow(*page)));
  EXPECT_NE(api.requests().back().target.find("tag=%E5%A4%9C%E5%90%AC"), std::string::npos);

  // A load-more of nothing but repeats: no row, no empty or filler row, the load-more row again.
  api.route("GET", kNewestPath, newestPage(api.host(), {"p2", "p7"}, true));
  const size_t rowsBefore = page->rows().cellItemsCount();
  page->moreItemsWillLoadWithTableView(*page->tableView());
  ASSERT_TRUE(loadedAfter(*page, 2));
  EXPECT_EQ(page->rows().cellItemsCount(), rowsBefore);
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTableMoreCellItem>(lastRow(*page)));
  EXPECT_EQ(accepted(*page), numbered(1, 7));

  // The last page: its repeats take no place, the half row takes the first new post; below rows
  // taller than the screen only the grid's own end spacer, no channel filler.
  api.route("GET", kNewestPath, newestPage(api.host(), {"p7", "p3", "p8", "p9"}, false));
  page->moreItemsWillLoadWithTableView(*page->tableView());
  ASSERT_TRUE(loadedAfter(*page, 3));
  EXPECT_EQ(gridRows(*page),
            (std::vector<std::vector<std::string>>{{"p1", "p2"}, {"p3", "p4"}, {"p5", "p6"}, {"p7", "p8"}, {"p9"}}));
  EXPECT_EQ(accepted(*page), numbered(1, 9));
  auto end = std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(lastRow(*page));
  ASSERT_TRUE(end);
  EXPECT_EQ(end->cellHeight(), QVDoubleFeedsTableViewController::kEndSpacerExtraHeight);
  EXPECT_TRUE(
      std::dynamic_pointer_cast<QVHalfFeedCellItem>(page->rows().cellItemForRow(page->rows().cellItemsCount() - 2)));
  for (const auto& post : page->playListArray()) {
    EXPECT_EQ(post->myReferTag(), "夜听") << post->qvId().value_or("");
    EXPECT_EQ(post->myReferTagSubscribeCount(), 42);
  }

  // A pull-down: page one anew, posts shown before accepted again, and a filler row makes the
  // content reach exactly the bottom of the screen.
  api.route("GET", kNewestPath, newestPage(api.host(), {"p9", "p1", "p9"}, false));
  page->itemsWillReloadWithTableView(*page->tableView());
  ASSERT_TRUE(loadedAfter(*page, 4));
  EXPECT_EQ(gridRows(*page), (std::vector<std::vector<std::string>>{{"p9", "p1"}}));
  EXPECT_EQ(accepted(*page), (std::vector<std::string>{"p9", "p1"}));
  EXPECT_EQ(page->postItemSet().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(lastRow(*page)));
  EXPECT_DOUBLE_EQ(totalHeight(*page), kUsable);
}

struct EmptyRow {
  bool hot;
  bool cover;
  double height;
};

TEST_F(ChannelGridTest, AnEmptyFirstPageShowsAnEmptyRowSizedForTheChannel) {
  const std::vector<EmptyRow> table = {
      {false, false, kUsable},
      {true, false, kUsable - 60},
      {false, true, kUsable - 150},
      {true, true, kUsable - 60 - 150},
  };
  api.route("GET", kNewestPath, newestPage(api.host(), {}, false));
  size_t requests = 0;
  for (const auto& row : table) {
    SCOPED_TRACE(std::to_string(row.hot) + std::to_string(row.cover));
    auto page = newestPageOf(channel("空频道" + std::to_string(requests), row.hot, row.cover));
    host.open(page);
    ASSERT_TRUE(loadedAfter(*page, ++requests));
    std::shared_ptr<FWTableEmptyCellItem> empty;
    size_t empties = 0;
    for (const auto& item : page->rows())
      if (auto e = std::dynamic_pointer_cast<FWTableEmptyCellItem>(item)) empty = e, ++empties;
    ASSERT_EQ(empties, 1u);
    EXPECT_DOUBLE_EQ(empty->cellHeight(), row.height);
    EXPECT_DOUBLE_EQ(empty->cellWidth(), 375);
    EXPECT_EQ(empty->tipString(), page->tableView()->emptyCellItem()->tipString());
    EXPECT_EQ(empty->tipString(), "这里什么都没有");
    EXPECT_TRUE(gridRows(*page).empty());
    // The empty row first (the grid's spacer went with the trailing rows); short of the screen, a
    // filler row makes up the rest.
    EXPECT_EQ(page->rows().cellItemForRow(0), empty);
    EXPECT_DOUBLE_EQ(totalHeight(*page), kUsable);
    EXPECT_EQ(page->rows().cellItemsCount(), row.height < kUsable ? 2u : 1u);
  }
}

TEST_F(ChannelGridTest, AFailedLoadMoreKeepsItsRowsOverA100PointSpacerAndAFailedFirstPageIsEmpty) {
  api.route("GET", kNewestPath, newestPage(api.host(), numbered(1, 8), true));
  auto page = newestPageOf(channel("夜听"));
  host.open(page);
  ASSERT_TRUE(loadedAfter(*page, 1));
  const auto rowsBefore = gridRows(*page);
  ASSERT_EQ(rowsBefore.size(), 4u);

  api.route("GET", kNewestPath, R"({"meta":{"status":500,"msg":"服务器错误"},"response":{}})", 500);
  page->moreItemsWillLoadWithTableView(*page->tableView());
  ASSERT_TRUE(loadedAfter(*page, 2));
  host.waitFor([] { return false; }, 1);  // the list's delayed reload
  EXPECT_EQ(gridRows(*page), rowsBefore);
  auto spacer = std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(lastRow(*page));
  ASSERT_TRUE(spacer);
  EXPECT_EQ(spacer->cellHeight(), 100);
  size_t more = 0;
  for (const auto& item : page->rows())
    if (std::dynamic_pointer_cast<FWTableMoreCellItem>(item)) ++more;
  EXPECT_EQ(more, 0u);
  EXPECT_EQ(accepted(*page), numbered(1, 8));

  // Drawn: the tiles' pictures and, below the last row, the spacer (scrolled to the end).
  auto table = page->tableView();
  table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().size.height)});
  host.settle();
  auto picture = host.render();
  picture.write("failed-load-more");
  EXPECT_GT(picture.countWhere({0, 64, 375, 500},
                               [](uint32_t rgba) {
                                 return testsupport::pixels::blue(rgba) > 180 && testsupport::pixels::red(rgba) < 60;
                               }),
            10000u);
  // The spacer's 100 points at the bottom hold no picture.
  EXPECT_EQ(picture.countWhere({0, 667 - 95, 375, 90},
                               [](uint32_t rgba) {
                                 return testsupport::pixels::blue(rgba) > 180 && testsupport::pixels::red(rgba) < 60;
                               }),
            0u);

  // A failed first page on an empty grid: the full-screen empty row with the table's tip.
  auto failed = newestPageOf(channel("晨读"));
  host.open(failed);
  ASSERT_TRUE(loadedAfter(*failed, 3));
  host.waitFor([] { return false; }, 1);
  auto empty = std::dynamic_pointer_cast<FWTableEmptyCellItem>(lastRow(*failed));
  ASSERT_TRUE(empty);
  EXPECT_EQ(failed->rows().cellItemsCount(), 1u);
  EXPECT_DOUBLE_EQ(empty->cellHeight(), kUsable);
  EXPECT_EQ(empty->tipString(), "这里什么都没有");
}

TEST_F(ChannelGridTest, ANamelessChannelAsksNothingAndTheNowPlayingButtonSits75PointsAboveTheBottom) {
  // No name: the request refuses before sending (it asked the service about a channel called ""
  // before) and the page shows its full-screen empty row.
  auto page = newestPageOf(std::make_shared<QVTagItem>());
  host.open(page);
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(api.requestsTo(kNewestPath), 0u);
  auto empty = std::dynamic_pointer_cast<FWTableEmptyCellItem>(lastRow(*page));
  ASSERT_TRUE(empty);
  EXPECT_EQ(page->rows().cellItemsCount(), 1u);
  EXPECT_DOUBLE_EQ(empty->cellHeight(), kUsable);
  // Nor does it beat for a channel called "".
  host.driver().enterBackground();
  host.driver().enterForeground();
  passSeconds(200);
  EXPECT_TRUE(beats().empty());
  host.driver().enterBackground();
  // The floating now-playing button, placed on every appearance.
  auto wave = UINavigationControllerMusicWave::musicWaveView(*host.navigationController());
  ASSERT_TRUE(wave);
  EXPECT_DOUBLE_EQ(wave->frame().y(), 667 - 75);
}

TEST_F(ChannelGridTest, TheHeartbeatRunsEvery180SecondsFromActivationUntilResignActive) {
  api.route("GET", kNewestPath, newestPage(api.host(), numbered(1, 4), false));
  auto page = newestPageOf(channel("夜听"));
  host.open(page);
  ASSERT_TRUE(loadedAfter(*page, 1));
  // The newest page beats only once the application becomes active.
  passSeconds(400);
  EXPECT_TRUE(beats().empty());

  host.driver().enterBackground();
  host.driver().enterForeground();
  ASSERT_TRUE(host.waitFor([&] { return beats().size() == 1; }, 1));
  EXPECT_EQ(formFields(beats().front()), (std::vector<std::string>{"channelname=夜听"}));
  passSeconds(179);
  EXPECT_EQ(beats().size(), 1u);
  passSeconds(2);
  EXPECT_EQ(beats().size(), 2u);
  passSeconds(180);
  EXPECT_EQ(beats().size(), 3u);

  // Resign-active ends the cycle; activation sends one at once and the next 180 s later.
  host.driver().enterBackground();
  passSeconds(900);
  EXPECT_EQ(beats().size(), 3u);
  host.driver().enterForeground();
  ASSERT_TRUE(host.waitFor([&] { return beats().size() == 4; }, 1));
  passSeconds(179);
  EXPECT_EQ(beats().size(), 4u);
  passSeconds(2);
  EXPECT_EQ(beats().size(), 5u);
  // A failed beat is ignored: the next one is still due.
  api.route("POST", kBeatPath, "{}", 500);
  passSeconds(180);
  EXPECT_EQ(beats().size(), 6u);
  passSeconds(180);
  EXPECT_EQ(beats().size(), 7u);
  host.driver().enterBackground();
}

TEST_F(ChannelGridTest, APoppedPageBeatsOnUntilResignActiveAndIsThenLetGo) {
  api.route("GET", kNewestPath, newestPage(api.host(), numbered(1, 4), false));
  host.open(std::make_shared<ui::ViewController>());
  std::weak_ptr<QVNewTagNewFeedsViewController> weak;
  {
    auto page = newestPageOf(channel("夜听"));
    weak = page;
    host.navigationController()->pushViewController(page, false);
    ASSERT_TRUE(loadedAfter(*page, 1));
  }
  host.driver().enterBackground();
  host.driver().enterForeground();
  ASSERT_TRUE(host.waitFor([&] { return beats().size() == 1; }, 1));
  host.navigationController()->popViewController(false);
  host.settle();
  ASSERT_EQ(host.navigationController()->viewControllers().size(), 1u);

  // Off the stack and held by nobody but its pending beat: the channel still counts the user.
  for (size_t n = 2; n <= 4; ++n) {
    passSeconds(180);
    EXPECT_EQ(beats().size(), n);
  }
  EXPECT_FALSE(weak.expired());
  EXPECT_EQ(formFields(beats().back()), (std::vector<std::string>{"channelname=夜听"}));

  // Resign-active: no more beats, and the page goes.
  host.driver().enterBackground();
  passSeconds(600);
  EXPECT_EQ(beats().size(), 4u);
  EXPECT_TRUE(weak.expired());
  host.driver().enterForeground();
  passSeconds(200);
  EXPECT_EQ(beats().size(), 4u);
}

}  // namespace channelgridtest
