// The channel list base on loopback routes, through its "我关注的频道" screen:
// a stored first page shows at once and the service's page replaces it; a
// pull-down while the next page is still loading replaces the whole list with
// page one, and the late next page adds nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVArrowIntroductionView.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/Controllers/Channels/QVChannelSubscribedCellItem.h"
#include "Class/Controllers/Channels/QVTagsMyFollowViewController.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenTest.h"

namespace {

constexpr const char* kPath = "/api/v2/tag/subscribe/new";

std::string page(const std::vector<std::string>& names, bool more) {
  std::string list;
  for (const auto& n : names)
    list += std::string(list.empty() ? "" : ",") + R"({"tag":")" + n + R"(","unreadCount":1})";
  return R"({"meta":{"status":200,"msg":""},"response":{"subscribeTags":{"list":[)" + list + R"(],"hasMore":)" +
         (more ? "true" : "false") + R"(,"nextCursorId":"c2"}}})";
}

class BaseTagListTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken("tok-channels");
    account->setUid("42");
  }
  ~BaseTagListTest() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
  }
  static std::vector<std::string> names(const QVTagsMyFollowViewController& list) {
    std::vector<std::string> out;
    for (const auto& row : list.rows())
      if (auto r = std::dynamic_pointer_cast<QVChannelSubscribedCellItem>(row))
        out.push_back(r->tagItem() ? r->tagItem()->tag().value_or("") : "");
    return out;
  }
  static bool endsWithLoadMore(const QVTagsMyFollowViewController& list) {
    auto rows = list.rows();
    return !rows.isEmpty() &&
           std::dynamic_pointer_cast<FWTableMoreCellItem>(rows.cellItemForRow(rows.cellItemsCount() - 1)) != nullptr;
  }
  void route(const std::string& body, bool hold = false) {
    api.routes.add("GET", kPath, testsupport::RouteReply{200, body, {}, hold});
  }
};

TEST_F(BaseTagListTest, AStoredFirstPageShowsFirstAndTheServicesPageReplacesIt) {
  // A first visit leaves the reply in the response cache.
  route(page({"旧一", "旧二"}, false));
  auto first = std::make_shared<QVTagsMyFollowViewController>();
  host.open(first);
  ASSERT_TRUE(host.waitFor([&] { return names(*first) == std::vector<std::string>{"旧一", "旧二"}; }));
  host.settle();
  const size_t asked = api.requestsTo(kPath);

  // The service now answers later with a longer list.
  route(page({"新一", "新二", "新三"}, true), true);
  auto list = std::make_shared<QVTagsMyFollowViewController>();
  host.open(list);
  ASSERT_TRUE(host.waitFor([&] {
    return names(*list) == std::vector<std::string>{"旧一", "旧二"};
  })) << "the stored page at once";
  EXPECT_FALSE(endsWithLoadMore(*list));
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPath) > asked; })) << "then page one from the service";
  api.server().release();
  ASSERT_TRUE(host.waitFor([&] { return names(*list) == std::vector<std::string>{"新一", "新二", "新三"}; }));
  EXPECT_TRUE(endsWithLoadMore(*list)) << "the load-more row follows the service's reply";
}

TEST_F(BaseTagListTest, APullDownWhileTheNextPageLoadsReplacesTheWholeList) {
  // Page one is longer than the screen: its load-more row is below the fold.
  std::vector<std::string> first;
  for (int i = 1; i <= 12; ++i) first.push_back("频道" + std::to_string(i));
  route(page(first, true));
  auto list = std::make_shared<QVTagsMyFollowViewController>();
  host.open(list);
  ASSERT_TRUE(host.waitFor([&] { return names(*list) == first && endsWithLoadMore(*list); }));
  host.settle();
  const size_t asked = api.requestsTo(kPath);

  // Scrolled to the end, the next page is asked for; the service holds it.
  route(page({"丙"}, false), true);
  const long last = static_cast<long>(list->rows().cellItemsCount()) - 1;
  list->tableView()->scrollToRowAtIndexPath({0, last}, ui::TableViewScrollPosition::Bottom, false);
  host.settle();
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPath) == asked + 1; }))
      << api.requestsTo(kPath) << " after " << asked;
  EXPECT_NE(api.requests().back().target.find("cursor=c2"), std::string::npos) << api.requests().back().target;

  // A pull-down meanwhile: page one, answered at once, replaces everything.
  // The pull-down's animation needs the clock to move while the held request
  // is still open, so this wait moves it regardless.
  route(page({"子", "丑"}, false));
  list->tableView()->setContentOffset({0, 0});
  list->fakeDragdownRefrash();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil(
      [&] {
        return names(*list) == std::vector<std::string>{"子", "丑"};
      },
      10, {.advanceWhileBusy = true}))
      << ::testing::PrintToString(names(*list));
  host.settle();
  EXPECT_FALSE(endsWithLoadMore(*list));
  // The held next page comes too late: its request was cancelled and nothing is added.
  api.server().release();
  host.waitFor([] { return false; }, 2);
  EXPECT_EQ(names(*list), (std::vector<std::string>{"子", "丑"}));
  EXPECT_EQ(api.requestsTo(kPath), asked + 2) << "page one once more, nothing else";
}

TEST_F(BaseTagListTest, TheIntroDimsTheWholeWidthOfTheScreen) {
  QVIntroManager::getInstance()->resetIntroState();
  route(page({"一", "二"}, false));
  auto list = std::make_shared<QVTagsMyFollowViewController>();
  host.open(list);
  ASSERT_TRUE(host.waitFor([&] { return QVIntroManager::getInstance()->arrowIntroductionView() != nullptr; }));
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("intro");
  // Below the bubble, over the empty part of the list: as dark at the right
  // edge as at the left, across the whole 375 points.
  const double width = host.window().bounds().width();
  ASSERT_EQ(width, 375);
  for (double y : {400.0, 500.0, 600.0}) {
    const uint32_t left = picture.rgbaAt({5, y});
    EXPECT_LT(testsupport::pixels::green(left), 200) << "dimmed at the left edge, " << y << ": " << std::hex << left;
    for (double x : {187.0, 330.0, width - 5})
      EXPECT_EQ(picture.rgbaAt({x, y}), left) << "at " << x << ", " << y << ": " << std::hex << picture.rgbaAt({x, y});
  }
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
}

}  // namespace
