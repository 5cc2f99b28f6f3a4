// The gift centre and its tabs: titles and openings by person, post and tab,
// the target handed to the tabs; the received gifts (empty row, summary, rows
// of three, the reload once after a send); the givers with summary and viewer
// rows and their ranking numbers; the count list; the charm and wealth boards'
// six paths and their tab taps.
#include <gtest/gtest.h>

#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemSmallView.h"
#include "Class/Controllers/Gifts/QVGiftTopUserRootViewController.h"
#include "Class/Controllers/Gifts/QVGiftUserCountCell.h"
#include "Class/Controllers/Gifts/QVGiftUserCountViewController.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexBaseCell.h"
#include "Class/Controllers/Gifts/QVGiftUserPriceCell.h"
#include "Class/Controllers/Gifts/QVGiftUserPriceCellItem.h"
#include "Class/Controllers/Gifts/QVGiftUserPriceViewController.h"
#include "Class/Controllers/Gifts/QVGiftVisitorPriceCell.h"
#include "Class/Controllers/Gifts/QVGiftVisitorPriceCellItem.h"
#include "Class/Controllers/Gifts/QVPresentGiftListViewController.h"
#include "Class/Controllers/Gifts/QVReceivedGiftListCellItem.h"
#include "Class/Controllers/Gifts/QVReceivedGiftListViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVDoubleLabelCellItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Wraps a raw JSON value as a successful reply; the two reply builders below pass their finished
// objects through it.
std::string envelope(const std::string& response) { return R"({"meta":{"status":200},"response":)" + response + "}"; }

// n givers "g<i>" (price 100 x (n - i)), optionally the viewer's entry.
std::string giversReply(int n, const std::string& visitor = "", int users = -1) {
  // A negative users means "as many as n". For n = 3 the prices are 300, 200 and 100 with ranks 1
  // to 3, so the list arrives in ranking order.
  std::string list;
  for (int i = 1; i <= n; ++i)
    list +=
        (i > 1 ? "," : "") + fnd::format(R"({"user":{"id":"g%d","name":"送礼人%d"},"count":%d,"price":%d,"rank":%d})",
                                         i, i, i, 100 * (n - i + 1), i);
  // The visitor text is raw JSON and brings its own trailing comma, so the object stays valid with
  // or without it. hasMore is false, so the list is complete after one reply.
  return envelope(fnd::format(R"({"giftIndexes":{"list":[%@],"hasMore":false},%@"giftCount":%d,"userCount":%d})", list,
                              visitor.empty() ? std::string() : R"("visiterRank":)" + visitor + ",", n,
                              users < 0 ? n : users));
}

// Gift i has count i. The price argument is the total in hundredths of a coin: 1250 is shown as
// 12.50 and 1200 as 12. With n = 0 the list is empty but the reply is still a success.
std::string countsReply(int n, int price, bool more) {
  std::string list;
  for (int i = 1; i <= n; ++i)
    list += (i > 1 ? "," : "") +
            fnd::format(R"({"gift":{"id":"%d","name":"礼物%d","price":100},"count":%d,"price":100})", i, i, i);
  return envelope(fnd::format(R"({"giftIndexes":{"list":[%@],"hasMore":%@,"nextCursorId":"n"},"giftPrice":%d})", list,
                              more ? "true" : "false", price));
}

class GiftCentreTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    // The uid "me" decides the wording of the titles: a person with this id gets "我的", another one
    // "TA的".
    WSQVAccountItem::getInstance()->setAccessToken(std::string("token"));
    WSQVAccountItem::getInstance()->setUid(std::string("me"));
    api.route("GET", "/api/v1/user", envelope("{}"));
    // The fallback carries both an empty "gifts" and an empty "giftIndexes" list, so a
    // neighbouring tab that loads without a route of its own gets a well-formed empty page.
    api.fallback(envelope(R"({"gifts":{"list":[],"hasMore":false},"giftIndexes":{"list":[],"hasMore":false}})"));
  }
  // Gives null when the tab at that index is of another class, so the callers assert the result
  // before they use it.
  template <class T>
  std::shared_ptr<T> child(QVGiftIndexRootViewController& centre, long i) {
    return std::dynamic_pointer_cast<T>(centre.viewControllerForIndex(i));
  }
};

}  // namespace

TEST_F(GiftCentreTest, TitlesAndOpenings) {
  auto me = std::make_shared<QVPersonItem>();
  me->setQvId(std::string("me"));
  auto other = std::make_shared<QVPersonItem>();
  other->setQvId(std::string("u5"));
  auto post = std::make_shared<QVPostItem>();
  post->setQvId(std::string("p9"));
  EXPECT_EQ(QVGiftIndexRootViewController::initWithItem(me)->receivedTitle(), "我的礼物");
  EXPECT_EQ(QVGiftIndexRootViewController::initWithItem(other)->receivedTitle(), "TA的礼物");
  // This post has no author set and still counts as someone else's.
  EXPECT_EQ(QVGiftIndexRootViewController::initWithItem(post)->receivedTitle(), "TA的礼物");
  EXPECT_EQ(QVGiftIndexRootViewController::initWithItem(post)->postId(), "p9");
  EXPECT_EQ(QVGiftIndexRootViewController::initWithPersonIdType(std::string("me"), 0)->receivedTitle(), "我的礼物");
  // Albums and tags are no gift targets: the factory returns null instead of a controller, which a
  // caller has to check.
  EXPECT_FALSE(QVGiftIndexRootViewController::initWithItem(std::make_shared<QVAlbumItem>()));
  EXPECT_FALSE(QVGiftIndexRootViewController::initWithItem(std::make_shared<QVTagItem>()));
  // A centre has one target. Setting a person on a centre opened by post drops the post, so the
  // tabs are not handed both.
  auto both = QVGiftIndexRootViewController::initWithPostIdType(std::string("p1"), 0);
  both->setPersonId(std::string("u2"));
  EXPECT_FALSE(both->postId());
  EXPECT_EQ(both->personId(), "u2");
}

TEST_F(GiftCentreTest, OpenedByPostOnTheReceivedTab) {
  api.route("GET", "/api/v2/gift/post/giftcount", countsReply(2, 1250, false));
  // The second argument is the opening tab, in the order of the tab titles: 0 sends, 1 shows the
  // received gifts, 2 the wealth board.
  auto centre = QVGiftIndexRootViewController::initWithPostIdType(std::string("p9"), 1);
  host.open(centre);
  EXPECT_EQ(centre->type(), 1);
  EXPECT_EQ(centre->tabItems(), (std::vector<std::string>{"送礼物", "TA的礼物", "财富榜"}));
  EXPECT_EQ(centre->title(), "TA的礼物");
  auto received = child<QVReceivedGiftListViewController>(*centre, 1);
  ASSERT_TRUE(received);
  EXPECT_EQ(received->postId(), "p9");
  // Three rows: the summary, one row that holds both gifts, and a closing row.
  ASSERT_TRUE(host.waitFor([&] { return received->rows().cellItemsCount() == 3; }));
  auto summary = std::dynamic_pointer_cast<QVDoubleLabelCellItem>(received->rows().cellItemForRow(0));
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->leftString(), "礼物价值 12.50 Ru币");
  EXPECT_TRUE(api.requestsTo("/api/v2/gift/post/giftcount") >= 1);
  // The condition is never true, so this is a plain half-second wait that lets drawing and late
  // replies finish before the picture. The same idiom is used throughout these tests.
  host.waitFor([] { return false; }, 0.5);
  auto picture = host.render();
  picture.write("centre-received");
  // The tab strip's red bar under the middle tab.
  auto strip = centre->viewPager();
  ASSERT_TRUE(strip);
  EXPECT_GT(picture.countWhere(
                strip->convertRectToView(strip->bounds(), nullptr),
                [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 90; }),
            20u);

  // The send tab gets the post too.
  centre->switchToType(0);
  EXPECT_EQ(centre->type(), 0);
  EXPECT_EQ(centre->title(), "送礼物");
  auto send = child<QVPresentGiftListViewController>(*centre, 0);
  ASSERT_TRUE(send);
  EXPECT_EQ(send->postId(), "p9");
  EXPECT_FALSE(send->personId());
}

TEST_F(GiftCentreTest, OpenedOnTheWealthBoardThenSwitched) {
  api.route("GET", "/api/v2/gift/user/userprice", giversReply(3));
  auto centre = QVGiftIndexRootViewController::initWithPersonIdType(std::string("u5"), 2);
  host.open(centre);
  EXPECT_EQ(centre->type(), 2);
  auto wealth = child<QVGiftUserPriceViewController>(*centre, 2);
  ASSERT_TRUE(wealth);
  EXPECT_EQ(wealth->personId(), "u5");
  // Five rows: the summary, three givers and the closing row. This reply names no viewer, so there
  // is no viewer row.
  ASSERT_TRUE(host.waitFor([&] { return wealth->rows().cellItemsCount() == 5; }));
  centre->switchToType(0);
  EXPECT_EQ(centre->type(), 0);
}

TEST_F(GiftCentreTest, ReceivedGiftsRowsAndTheirReloadAfterASend) {
  api.route("GET", "/api/v2/gift/user/giftcount", countsReply(20, 1200, true));
  auto received = std::make_shared<QVReceivedGiftListViewController>();
  received->setPersonId(std::string("u5"));
  host.open(received);
  EXPECT_EQ(received->title(), "TA收到的礼物");
  // Nine rows: the summary, 20 gifts in rows of three (six full rows and one of two), and the
  // "more" row that hasMore brings.
  ASSERT_TRUE(host.waitFor([&] { return received->rows().cellItemsCount() == 9; }));
  auto rows = received->rows();
  EXPECT_EQ(std::dynamic_pointer_cast<QVDoubleLabelCellItem>(rows.cellItemForRow(0))->leftString(), "礼物价值 12 Ru币");
  for (uint64_t i = 1; i <= 6; ++i)
    EXPECT_EQ(std::dynamic_pointer_cast<QVReceivedGiftListCellItem>(rows.cellItemForRow(i))->giftIndexItems().size(),
              3u);
  EXPECT_EQ(std::dynamic_pointer_cast<QVReceivedGiftListCellItem>(rows.cellItemForRow(7))->giftIndexItems().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTableMoreCellItem>(rows.cellItemForRow(8)));
  // The count so far is the baseline, so the checks below measure just the loads that follow the
  // send.
  const size_t loads = api.requestsTo("/api/v2/gift/user/giftcount");

  // A gift sent anywhere: the next appearance reloads once.
  fnd::NotificationCenter::defaultCenter().post("GiftSendSucceed");
  // The appearance calls are made by hand, which stands for leaving the page and coming back
  // without pushing another one.
  received->viewWillDisappear(false);
  received->viewWillAppear(false);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/gift/user/giftcount") == loads + 1; }));
  // The request has gone out but its reply may still be on the way; the page is expected to be
  // fresh again after this wait.
  host.waitFor([] { return false; }, 0.5);
  EXPECT_FALSE(received->isStale());
  // A second return without a new send must not load again. The wait before the count gives a
  // wrong extra request time to arrive and be noticed.
  received->viewWillDisappear(false);
  received->viewWillAppear(false);
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(api.requestsTo("/api/v2/gift/user/giftcount"), loads + 1);
}

TEST_F(GiftCentreTest, NoReceivedGiftsLeavesTheEmptyRow) {
  api.route("GET", "/api/v2/gift/user/giftcount", countsReply(0, 0, false));
  // Replaces the uid from SetUp so that the page's person is the signed-in user, which turns the
  // title into "我收到的礼物".
  WSQVAccountItem::getInstance()->setUid(std::string("u5"));
  auto received = std::make_shared<QVReceivedGiftListViewController>();
  received->setPersonId(std::string("u5"));
  host.open(received);
  EXPECT_EQ(received->title(), "我收到的礼物");
  // The rows are empty before the reply as well as after it, so the row count cannot show that
  // loading is over. The test waits for the request and then gives the reply time to be handled.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/gift/user/giftcount") >= 1; }));
  host.waitFor([] { return false; }, 0.5);
  EXPECT_TRUE(received->rows().isEmpty());
  EXPECT_EQ(received->tableView()->emptyCellItem()->tipString(), "还没有收到礼物");
  auto picture = host.render();
  picture.write("received-empty");
  EXPECT_GT(picture.countWhere({60, 150, 255, 400}, [](uint32_t p) { return testsupport::pixels::red(p) < 200; }), 20u);
}

TEST_F(GiftCentreTest, GiversAreRankedFromOneBelowTheSummaryAndViewerRows) {
  api.route("GET", "/api/v2/gift/user/userprice",
            giversReply(12, R"({"user":{"id":"me","name":"我"},"count":0,"price":0,"rank":0})", 12));
  auto givers = std::make_shared<QVGiftUserPriceViewController>();
  givers->setPersonId(std::string("u5"));
  host.open(givers);
  // Fifteen rows: the summary, the viewer, twelve givers and the placeholder, which is therefore
  // row 14.
  ASSERT_TRUE(host.waitFor([&] { return givers->rows().cellItemsCount() == 15; }));
  auto rows = givers->rows();
  auto summary = std::dynamic_pointer_cast<QVDoubleLabelCellItem>(rows.cellItemForRow(0));
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->leftString(), "有 12 人送TA礼物");
  EXPECT_EQ(summary->rightString(), "查看总榜");
  EXPECT_TRUE(std::dynamic_pointer_cast<QVGiftVisitorPriceCellItem>(rows.cellItemForRow(1)));
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.cellItemForRow(14)));
  host.waitFor([] { return false; }, 0.5);
  auto cellAt = [&](long row) { return givers->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)); };
  auto visitor = std::dynamic_pointer_cast<QVGiftVisitorPriceCell>(cellAt(1));
  ASSERT_TRUE(visitor);
  // The viewer's entry has rank 0 and price 0: rank 0 is worded as unranked, and a zero price
  // leaves the label empty instead of showing 0 coins.
  EXPECT_EQ(visitor->visitorRankingLabel()->text(), "暂无排名");
  EXPECT_EQ(visitor->priceLabel()->text(), "");
  // Two rows stand above the givers, so a giver's rank is its row minus 1: row 2 is rank 1 and row
  // 5 is rank 4.
  auto first = std::dynamic_pointer_cast<QVGiftUserPriceCell>(cellAt(2));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->rank(), "1");
  EXPECT_EQ(first->nameLabel()->text(), "送礼人1");
  // The first of twelve givers has price 100 * (12 - 1 + 1) = 1200 hundredths, which is 12 coins.
  EXPECT_EQ(first->priceLabel()->text(), "消费12Ru币");
  EXPECT_TRUE(first->rankLabel()->textColor()->isEqual(*UIColorRUXI::ruxiRedColor()));
  auto picture = host.render();
  picture.write("givers");
  EXPECT_GT(picture.countWhere(
                first->rankLabel()->convertRectToView(first->rankLabel()->bounds(), nullptr),
                [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 100; }),
            5u);
  auto fourth = std::dynamic_pointer_cast<QVGiftUserPriceCell>(cellAt(5));
  ASSERT_TRUE(fourth);
  EXPECT_EQ(fourth->rank(), "4");
  EXPECT_TRUE(fourth->rankLabel()->textColor()->isEqual(*UIColorRUXI::ruxiDarkGrayColor()));

  // Rank labels: two digits smaller, three hidden.
  QVGiftUserPriceCell cell(0, "x", std::make_shared<QVGiftUserPriceCellItem>());
  // Two digits are wider, so the font drops from 25 to 21 points and the label starts at x 10
  // instead of 13.
  cell.setRank("10");
  EXPECT_EQ(cell.rankLabel()->font()->pointSize(), 21);
  EXPECT_EQ(cell.rankLabel()->frame().minX(), 10);
  EXPECT_FALSE(cell.rankLabel()->isHidden());
  // Going back from two digits to one has to restore the larger font and the old position, as a
  // cell may be given one rank after another.
  cell.setRank("7");
  EXPECT_EQ(cell.rankLabel()->font()->pointSize(), 25);
  EXPECT_EQ(cell.rankLabel()->frame().minX(), 13);
  cell.setRank("100");
  EXPECT_TRUE(cell.rankLabel()->isHidden());

  // A giver opens the profile; the summary the boards.
  givers->tableViewDidSelectRowAtIndexPathWithCellItem(*givers->tableView(), ui::IndexPath::forRow(2, 0),
                                                       rows.cellItemForRow(2));
  // The cast is null while another controller is on top, so this polls until the profile has been
  // pushed.
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVProfileRootViewController>(host.navigationController()->topViewController()) !=
           nullptr;
  }));
}

TEST_F(GiftCentreTest, GiversOfOneGift) {
  api.route("GET", "/api/v2/gift/user/gift/usercount", giversReply(2));
  auto rose = std::make_shared<QVGiftItem>();
  rose->setGiftId(std::string("1"));
  rose->setName(std::string("玫瑰"));
  auto list = QVGiftUserCountViewController::initWithGiftItemPersonId(rose, std::string("u5"));
  host.open(list);
  // The title is put together from the gift's name and the person, who is not the signed-in user.
  EXPECT_EQ(list->title(), "送TA玫瑰的人");
  // Two givers and the closing row; this list has no summary, so row 1 below is the second giver,
  // with count 2 and rank 2.
  ASSERT_TRUE(host.waitFor([&] { return list->rows().cellItemsCount() == 3; }));
  // Takes the latest request, which here has to be the list's own; the gift and the person both
  // travel in its query.
  auto target = api.requests().back().target;
  EXPECT_NE(target.find("gift=1"), std::string::npos) << target;
  EXPECT_NE(target.find("user=u5"), std::string::npos) << target;
  host.waitFor([] { return false; }, 0.5);
  auto cell = std::dynamic_pointer_cast<QVGiftUserCountCell>(
      list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->giftItemView()->giftCountLabel()->text(), "X 2");
  EXPECT_EQ(cell->giftItemView()->frame().maxX(), host.window().bounds().width() - 10);
  EXPECT_EQ(cell->rank(), "2");
}

TEST_F(GiftCentreTest, BoardsChooseTheirPathByTabs) {
  // All six boards answer with the same two givers, so a wrong choice shows in the requested path
  // and not in the rows.
  for (const char* path :
       {"receive/weekly", "receive/monthly", "receive/alltime", "send/weekly", "send/monthly", "send/alltime"})
    api.route("GET", std::string("/api/v2/gift/user/rank/") + path, giversReply(2));
  auto boards = std::make_shared<QVGiftTopUserRootViewController>();
  // Board and period are set before the page opens, so the first request already goes to
  // send/monthly. Set afterwards, the default receive/weekly would have been loaded first, which
  // the zero count below rules out.
  boards->setInitialType(1);
  boards->setInitialTime(QVGiftTopUserRootViewController::initialTimeWithPeriodWord("Monthly"));
  host.open(boards);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/gift/user/rank/send/monthly") >= 1; }));
  EXPECT_EQ(api.requestsTo("/api/v2/gift/user/rank/receive/weekly"), 0u) << "the default board never went out";
  EXPECT_EQ(boards->title(), "Ruxi财富榜");
  EXPECT_EQ(boards->typePager()->activeTabIndex(), 1u);
  EXPECT_EQ(boards->periodPager()->activeTabIndex(), 1u);
  // One list serves all six boards. It is fetched once here, and the steps below check that this
  // same object reloads with the new path.
  auto list = boards->visibleViewController();
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->displaySummary());
  // Two givers and the closing row, as the boards show no summary.
  ASSERT_TRUE(host.waitFor([&] { return list->rows().cellItemsCount() == 3; }));
  auto picture = host.render();
  picture.write("boards");
  // The chosen board and period in red on the two strips.
  EXPECT_GT(picture.countWhere(
                boards->topPanel()->convertRectToView(boards->topPanel()->bounds(), nullptr),
                [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 100; }),
            200u);

  // One tab tap: pager 0 is the board strip and 1 the period strip, tab is the index chosen, and
  // path is the board that must load as a result.
  struct Step {
    long pager;
    unsigned long tab;
    const char* path;
  };
  // Each step changes one strip and relies on the other keeping its choice. From send/monthly,
  // period 2 gives send/alltime, then board 0 gives receive/alltime. The six steps together reach
  // all six paths.
  const Step steps[] = {{1, 2, "send/alltime"},    {0, 0, "receive/alltime"}, {1, 0, "receive/weekly"},
                        {1, 1, "receive/monthly"}, {0, 1, "send/monthly"},    {1, 0, "send/weekly"}};
  for (const auto& step : steps) {
    const std::string path = std::string("/api/v2/gift/user/rank/") + step.path;
    // send/monthly was already loaded at the opening, so a step is judged by a growing count and
    // not by a request being there at all.
    const size_t before = api.requestsTo(path);
    auto& pager = step.pager == 0 ? *boards->typePager() : *boards->periodPager();
    boards->viewPagerDidChangeTabToIndex(pager, step.tab);
    // At once: scrolled to the top behind one loading row.
    EXPECT_EQ(list->tableView()->contentOffset().y, -list->tableView()->contentInset().top) << step.path;
    ASSERT_TRUE(list->rows().cellItemsCount() >= 1);
    if (list->rows().cellItemsCount() == 1) {
      EXPECT_TRUE(std::dynamic_pointer_cast<FWTableLoadingCellItem>(list->rows().cellItemForRow(0))) << step.path;
    }
    ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(path) > before; })) << step.path;
    // rfind with position 0 can match at the start alone, so this asks whether the path begins
    // with "send": the wealth board when it does, the charm board otherwise.
    EXPECT_EQ(boards->title(), std::string(step.path).rfind("send", 0) == 0 ? "Ruxi财富榜" : "Ruxi魅力榜");
    EXPECT_EQ(list->presentGiftPrefix(), std::string(step.path).rfind("send", 0) == 0);
  }
  // Lets the last reply arrive, so the list is shown to end with its rows and not behind the
  // loading row.
  ASSERT_TRUE(host.waitFor([&] { return list->rows().cellItemsCount() == 3; }));
}
