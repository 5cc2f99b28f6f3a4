// The gifts to send: rows of three refilled across pages, the blank row after
// the last page, the cached list replaced by the network's; sending through
// the panel: the balance check (equal sends, one hundredth less alerts), the
// send body, the lowered balance, "GiftSendSucceed", the tip 0.15 s after the
// panel has gone, the alert on 400007 and another error's text, presses
// ignored while a send runs, the panel gone on entering the background.
#include <gtest/gtest.h>

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVPresentGiftListCell.h"
#include "Class/Controllers/Gifts/QVPresentGiftListCellItem.h"
#include "Class/Controllers/Gifts/QVPresentGiftListViewController.h"
#include "Class/Controllers/Gifts/QVPresentGiftView.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PickerSheet.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Builds one page of n gifts numbered from first, each priced 500. The cursor is the number after
// the last gift: giftsReply(1, 7, true) holds gifts 1 to 7 and gives c8. With n = 0 the list is
// empty.
std::string giftsReply(int first, int n, bool more) {
  std::string list;
  for (int i = first; i < first + n; ++i)
    list += (i > first ? "," : "") +
            fnd::format(R"({"id":"%d","name":"礼物%d","price":500,"description":"第%d件"})", i, i, i);
  return fnd::format(R"({"meta":{"status":200},"response":{"gifts":{"list":[%@],"hasMore":%@,"nextCursorId":"c%d"}}})",
                     list, more ? "true" : "false", first + n);
}

// Each row as the count of its gifts; "more" and "blank" for the closing rows.
std::vector<std::string> rowShapes(QVPresentGiftListViewController& list) {
  // Tells the rows apart by their item's type. A row of another type becomes "?", so an unexpected
  // row breaks the comparison instead of going unnoticed.
  std::vector<std::string> shapes;
  auto rows = list.rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto item = rows.cellItemForRow(i);
    if (auto row = std::dynamic_pointer_cast<QVPresentGiftListCellItem>(item))
      shapes.push_back(std::to_string(row->giftItems().size()));
    else if (std::dynamic_pointer_cast<FWTableMoreCellItem>(item))
      shapes.push_back("more");
    else if (auto blank = std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(item))
      shapes.push_back(fnd::format("blank %d", static_cast<int>(blank->cellHeight())));
    else
      shapes.push_back("?");
  }
  return shapes;
}

class PresentGiftListTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    WSQVAccountItem::getInstance()->setAccessToken(std::string("token"));
    WSQVAccountItem::getInstance()->setUid(std::string("me"));
    // This account reply carries no balance. Tests that need one set it themselves after the list
    // has opened.
    api.route("GET", "/api/v1/user", R"({"meta":{"status":200},"response":{}})");
  }
  // Opens the list on the given reply and returns once rows are in and the account has been
  // requested, so that a test's own balance is set after that request has gone out.
  std::shared_ptr<QVPresentGiftListViewController> openList(const std::string& reply) {
    api.route("GET", "/api/v2/gift/list", reply);
    auto list = std::make_shared<QVPresentGiftListViewController>();
    list->setPersonId(std::string("u7"));
    host.open(list);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this method must
    // return the list.
    EXPECT_TRUE(host.waitFor([&] { return list->rows().cellItemsCount() > 0 && api.requestsTo("/api/v1/user") > 0; }));
    // The condition is never true, so this simply runs the main loop for the full half second; the
    // result is of no interest.
    host.waitFor([] { return false; }, 0.5);
    return list;
  }
  // Gives null when the cell at that row is not a row of gifts, for example the blank row at the
  // end.
  std::shared_ptr<QVPresentGiftListCell> cellAt(QVPresentGiftListViewController& list, long row) {
    return std::dynamic_pointer_cast<QVPresentGiftListCell>(
        list.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  }
  // Converting to no view gives the point in the coordinates that the driver's taps use.
  ui::Point centerOf(const ui::View& v) {
    return v.convertPointToView({v.bounds().midX(), v.bounds().midY()}, nullptr);
  }
  void tap(const ui::View& v) {
    host.driver().tap(centerOf(v));
    host.settle();
  }
  // Opens the panel on the first gift and picks a count of three.
  std::shared_ptr<QVPresentGiftView> panelWithThree(QVPresentGiftListViewController& list) {
    // The steps run in a fixed order: a tap on the tile brings up the panel, a tap on the count
    // label brings up the sheet, and its done button hands the choice to the panel.
    auto cell = cellAt(list, 0);
    EXPECT_TRUE(cell);
    tap(*cell->giftItemViews()[0]);
    auto panel = list.presentGiftView();
    EXPECT_TRUE(panel->window());
    const auto& label = *panel->buyCountLabel();
    // Taps 20 points in from the label's left edge, at half its height, not at its centre.
    host.driver().tap(label.convertPointToView({20, label.bounds().midY()}, nullptr));
    host.settle();
    auto sheet = ui::PickerSheet::visibleSheets().at(0);
    // Rows count from 0 and gifts from 1, so row 2 is a count of three. At 500 each the total is
    // 1500, the figure that the balances in the tests are set against.
    sheet->selectRow(2);
    tap(*sheet->doneButton());
    EXPECT_EQ(panel->giftCount(), 3u);
    return panel;
  }
  // Counts the sends so far in the test, so a second send makes it 2, not 1 again.
  int sends() const { return static_cast<int>(api.requestsTo("/api/v2/gift/send")); }
};

}  // namespace

TEST(PresentGiftRows, GiftsFillRowsOfThree) {
  auto gifts = [](int n) {
    std::vector<std::shared_ptr<QVGiftItem>> out;
    for (int i = 0; i < n; ++i) out.push_back(std::make_shared<QVGiftItem>());
    return out;
  };
  // Rows fill up to three before a new one starts: 7 gives 3, 3 and 1, an exact 3 gives no empty
  // row after it, and no gifts give no rows.
  const std::pair<int, std::vector<size_t>> cases[] = {{0, {}}, {1, {1}}, {3, {3}}, {7, {3, 3, 1}}, {8, {3, 3, 2}}};
  for (const auto& [n, sizes] : cases) {
    std::vector<size_t> got;
    for (const auto& row : QVPresentGiftListCellItem::giftListCellItemsWithGiftItems(gifts(n)))
      got.push_back(row->giftItems().size());
    EXPECT_EQ(got, sizes) << n;
  }
  QVPresentGiftListCellItem row;
  // A raw object that is not a list is dropped and leaves nil; the row keeps its height of 150
  // even without gifts.
  row.setRawObject(fnd::Value("not a list"));
  EXPECT_TRUE(row.rawObject().isNil());
  EXPECT_EQ(row.cellHeight(), 150);
}

TEST_F(PresentGiftListTest, ANextPageRefillsThePartialRowAndTheLastPageEndsWithABlankRow) {
  // Page one waits at the server until page two is in place: the load-more row
  // that page one ends with asks for the next page as soon as it shows.
  testsupport::RouteReply first;
  first.body = giftsReply(1, 7, true);
  first.hold = true;
  api.routes.add("GET", "/api/v2/gift/list", first);
  auto list = std::make_shared<QVPresentGiftListViewController>();
  list->setPersonId(std::string("u7"));
  host.open(list);
  // Two requests must have arrived before the route changes, so that page one's request has
  // already met the held reply and page two's will get the new one.
  ASSERT_TRUE(api.server().runMainLoopUntilRequests(2));
  api.route("GET", "/api/v2/gift/list", giftsReply(8, 5, false));
  api.server().release();
  // Page one alone gives four rows: 3, 3, 1 and "more". Five rows therefore mean that page two is
  // in: 7 + 5 = 12 gifts make four full rows and the blank one.
  ASSERT_TRUE(host.waitFor([&] { return rowShapes(*list).size() == 5; }));
  std::vector<std::string> targets;
  for (const auto& r : api.requests())
    if (r.target.rfind("/api/v2/gift/list", 0) == 0) targets.push_back(r.target);
  // Exactly two list requests: the second page says there are no more, so nothing asks for a
  // third.
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_NE(targets[0].find("user=u7"), std::string::npos) << targets[0];
  // Page one held gifts 1 to 7, so its cursor is c8.
  EXPECT_NE(targets[1].find("cursor=c8"), std::string::npos) << targets[1];
  EXPECT_EQ(rowShapes(*list), (std::vector<std::string>{"3", "3", "3", "3", "blank 70"}));
  // After page one this row held gift 7 alone; page two's first two gifts must fill it before a
  // new row starts.
  auto third = std::dynamic_pointer_cast<QVPresentGiftListCellItem>(list->rows().cellItemForRow(2));
  std::vector<std::string> ids;
  for (const auto& gift : third->giftItems()) ids.push_back(gift->giftId().value_or(""));
  EXPECT_EQ(ids, (std::vector<std::string>{"7", "8", "9"}));
  host.waitFor([] { return false; }, 0.5);

  // The tiles show name and price.
  auto cell = cellAt(*list, 0);
  ASSERT_TRUE(cell);
  // Index 1 is the second tile, so it shows gift 2; its price of 500 reads as 5.
  EXPECT_EQ(cell->giftItemViews()[1]->giftNameLabel()->text(), "礼物2");
  EXPECT_EQ(cell->giftItemViews()[1]->giftCountLabel()->text(), "5Ru币");
}

TEST_F(PresentGiftListTest, ACachedListShowsFirstAndIsReplaced) {
  // Opening the first list also leaves its reply of two gifts stored, which the second list then
  // starts from.
  auto first = openList(giftsReply(1, 2, false));
  EXPECT_EQ(rowShapes(*first), (std::vector<std::string>{"2", "blank 70"}));
  testsupport::RouteReply fresh;
  fresh.body = giftsReply(1, 4, false);
  // While the network's reply is held, the rows of the second list can come from nowhere but the
  // store. Without the hold they might be replaced before they are seen.
  fresh.hold = true;
  api.routes.add("GET", "/api/v2/gift/list", fresh);
  const size_t before = api.requestsTo("/api/v2/gift/list");
  auto second = std::make_shared<QVPresentGiftListViewController>();
  second->setPersonId(std::string("u7"));
  host.open(second);
  // The stored reply first, then the network's.
  ASSERT_TRUE(host.waitFor([&] { return rowShapes(*second) == std::vector<std::string>{"2", "blank 70"}; }));
  api.server().release();
  // Four gifts give 3, 1 and the blank row, three rows against the stored two, so the row count
  // shows that the new reply has arrived.
  ASSERT_TRUE(host.waitFor([&] { return rowShapes(*second).size() == 3; }));
  EXPECT_EQ(rowShapes(*second), (std::vector<std::string>{"3", "1", "blank 70"}));
  // Showing the stored list costs no request; the one added is the refresh.
  EXPECT_EQ(api.requestsTo("/api/v2/gift/list"), before + 1);
  // An empty catalogue has no blank row.
  api.route("GET", "/api/v2/gift/list", giftsReply(1, 0, false));
  // Calls the table's reload callback directly, with no gesture. Afterwards no row at all may be
  // left, neither old gifts nor a blank row.
  second->itemsWillReloadWithTableView(*second->tableView());
  ASSERT_TRUE(host.waitFor([&] { return second->rows().isEmpty(); }));
}

TEST_F(PresentGiftListTest, ABalanceEqualToTheTotalSends) {
  auto list = openList(giftsReply(1, 3, false));
  // Three gifts at 500 cost 1500, exactly the balance, so the check must let equality through.
  WSQVAccountItem::getInstance()->setBalance(1500);
  // The send's reply waits at the server until the second press below has been made.
  testsupport::RouteReply sent;
  sent.body = R"({"meta":{"status":200},"response":{"balance":0}})";
  sent.hold = true;
  api.routes.add("POST", "/api/v2/gift/send", sent);
  // Declared before the token, so the counter that the observer refers to outlives the token.
  int succeeded = 0;
  auto token = fnd::NotificationCenter::defaultCenter().observe("GiftSendSucceed",
                                                                [&](const fnd::Notification&) { ++succeeded; });
  auto panel = panelWithThree(*list);
  EXPECT_EQ(panel->myBalanceLabel()->text(), "我的Ru币: 15");
  auto picture = host.render();
  picture.write("send-panel");
  // The button's rectangle is converted to the coordinates of the rendered picture, so that pixels
  // are counted within the button alone.
  const auto send = panel->presentButton()->convertRectToView(panel->presentButton()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(send, [](uint32_t p) { return testsupport::pixels::red(p) > 180; }), 200u);

  tap(*panel->presentButton());
  // The request has reached the server but its reply is held, so the send is still running when
  // the next press comes.
  ASSERT_TRUE(api.runMainLoopUntilRequestsTo("/api/v2/gift/send", 1));
  // A second press while the first runs sends nothing more.
  list->presentGiftViewPresentButtonPressedWithGiftItemGiftCountTotalPrice(panel->giftItem(), 3, 1500);
  api.server().release();
  ASSERT_TRUE(host.waitFor([&] { return succeeded == 1; }));
  EXPECT_EQ(sends(), 1);
  // Takes the latest request of any kind, so a request made after the send would fail the checks
  // below.
  auto request = api.requests().back();
  EXPECT_EQ(request.method, "POST");
  for (const char* field : {"gift=1", "count=3", "user=u7"})
    EXPECT_NE(request.body.find(field), std::string::npos) << request.body;
  // A gift sent from this list belongs to no post, so the field is left out altogether.
  EXPECT_EQ(request.body.find("post="), std::string::npos) << request.body;
  // The reply's balance and 1500 less the 1500 spent are both 0.
  EXPECT_EQ(WSQVAccountItem::getInstance()->balance(), 0);
  EXPECT_TRUE(list->view()->isUserInteractionEnabled());
  // The panel falls; a moment after it has gone (never while it falls), the tip, as drawn.
  ASSERT_TRUE(host.waitFor([&] { return panel->superview() == nullptr; }));
  // Checked right after the panel has left its superview. The tip follows 0.15 s later, so a wait
  // put in between could let it appear and fail this.
  EXPECT_FALSE(TZAlertCenter::defaultCenter()->active()) << "no tip while the panel falls";
  ASSERT_TRUE(testsupport::toastFullyShown());
  EXPECT_TRUE(testsupport::toastShows(host, "成功送出3个礼物1!"));
  // Counted again at the end: neither the panel's fall nor the tip may post the notification a
  // second time.
  EXPECT_EQ(succeeded, 1);
}

TEST_F(PresentGiftListTest, OneHundredthLessAlertsAndSendsNothing) {
  auto list = openList(giftsReply(1, 3, false));
  // The total is 1500, so 1499 is the largest balance that must be refused.
  WSQVAccountItem::getInstance()->setBalance(1499);
  auto panel = panelWithThree(*list);
  tap(*panel->presentButton());
  // Gives the panel up to a second to go; the checks that follow are on the alert and on the
  // sends.
  host.waitFor([&] { return panel->superview() == nullptr; }, 1);
  EXPECT_TRUE(testsupport::alertSays(host, "", "您的Ru币余额不足，请先充值~", {"取消", "立即充值"}));
  EXPECT_EQ(sends(), 0);
  // A negative stored balance is no balance.
  ASSERT_TRUE(testsupport::tapAlertButton(host, "取消"));
  // The first alert must be gone, or the check for the second one below could be met by it.
  EXPECT_FALSE(ui::AlertView::topMostAlert());
  WSQVAccountItem::getInstance()->setBalance(-5);
  panel = panelWithThree(*list);
  // Hands the total straight to the list's handler. With -5 stored it must refuse just as it does
  // for a balance that is too small.
  list->presentGiftViewPresentButtonPressedWithGiftItemGiftCountTotalPrice(panel->giftItem(), 3, 1500);
  host.waitFor([&] { return panel->superview() == nullptr; }, 1);
  EXPECT_EQ(sends(), 0);
  EXPECT_TRUE(testsupport::alertSays(host, "", "您的Ru币余额不足，请先充值~", {"取消", "立即充值"}));
  // "立即充值", tapped where it is drawn, opens the coin store.
  ASSERT_TRUE(testsupport::tapAlertButton(host, "立即充值"));
  ASSERT_TRUE(host.waitFor([&] { return list->presentedViewController() != nullptr; }));
}

TEST_F(PresentGiftListTest, TheServersRefusalsReachTheUser) {
  auto list = openList(giftsReply(1, 3, false));
  // The client holds more than the service has: after a refusal the service's balance is read again.
  WSQVAccountItem::getInstance()->setBalance(6000);
  api.route("GET", "/api/v1/user", R"({"meta":{"status":200},"response":{"balance":5000}})");
  // Taken before the send, so that the reading made after the refusal can be counted on its own.
  const size_t reads = api.requestsTo("/api/v1/user");
  // With 6000 stored the client's own check passes and the refusal comes from the server. Code
  // 400007 then brings up the client's recharge alert, not the server's msg.
  api.route("POST", "/api/v2/gift/send", R"({"meta":{"status":400007,"msg":"余额不足"},"response":{}})");
  auto panel = panelWithThree(*list);
  tap(*panel->presentButton());
  ASSERT_TRUE(host.waitFor([&] { return sends() == 1 && panel->superview() == nullptr; }));
  EXPECT_TRUE(testsupport::alertSays(host, "", "您的Ru币余额不足，请先充值~", {"取消", "立即充值"}));
  ASSERT_TRUE(host.waitFor([&] { return WSQVAccountItem::getInstance()->balance() == 5000; }));
  // Exactly one new reading of the account, which turns the stored 6000 into the service's 5000.
  EXPECT_EQ(api.requestsTo("/api/v1/user"), reads + 1);
  // The alert must be closed before the second half, which taps the list again to open the panel.
  ASSERT_TRUE(testsupport::tapAlertButton(host, "取消"));

  api.route("POST", "/api/v2/gift/send", R"({"meta":{"status":500123,"msg":"礼物已下架"},"response":{}})");
  host.waitFor([] { return false; }, 1.5);
  panel = panelWithThree(*list);
  tap(*panel->presentButton());
  // The count runs on from the first half, so 2 means one send here. The stored 5000 still covers
  // the 1500, so the client's check lets it out.
  ASSERT_TRUE(host.waitFor([&] { return sends() == 2 && panel->superview() == nullptr; }));
  // The service's own words, as drawn.
  ASSERT_TRUE(testsupport::toastFullyShown());
  EXPECT_TRUE(testsupport::toastShows(host, "礼物已下架"));
  // The account route still answers 5000, so this holds whether or not the balance is read again
  // after this error.
  EXPECT_EQ(WSQVAccountItem::getInstance()->balance(), 5000);
}

TEST_F(PresentGiftListTest, EnteringTheBackgroundRemovesThePanelAtOnce) {
  auto list = openList(giftsReply(1, 3, false));
  auto panel = panelWithThree(*list);
  int tips = 0;
  // Starts an animated dismissal as a failed send, with no success block. The counter goes up if
  // the failure block runs.
  panel->dismissSucceedSuccessBlockFailureBlockAnimated(
      false, nullptr, [&] { ++tips; }, true);
  // Comes while the dismissal is still under way. The panel must be gone when this returns, which
  // is why the next check has no wait before it.
  host.driver().enterBackground();
  EXPECT_FALSE(panel->superview());
  // Leaves a full second for a late end of the animation to run the failure block; the count must
  // stay 0.
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(tips, 0);
  // Entering the background removes the panel alone; the list keeps its three gifts and the blank
  // row.
  EXPECT_EQ(rowShapes(*list), (std::vector<std::string>{"3", "blank 70"}));
}
