// The subscription feed against the local service: a person's posts from a
// starting post as compact rows; the earlier page above them (the starting
// post not repeated, the second entry scrolled to the top, the load-earlier
// row first while more wait); the load-earlier row paging on without losing or
// repeating a post; an empty earlier page adding nothing; the order sheet's
// cancel changing nothing; a reversal keeping both ends paging; pixels.
#include <gtest/gtest.h>

#include <httplib.h>

#include <set>
#include <string>
#include <vector>

#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/Feeds/QVRSSDoubleHeadsViewController.h"
#include "Class/Controllers/Feeds/QVRSSLoadCellItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"

namespace {

class SubscriptionFeedTest : public feedstest::FeedsServiceTest {
 protected:
  // The person with the most posts and those posts, newest first (the service's order).
  void SetUp() override {
    feedstest::FeedsServiceTest::SetUp();
    personId = q1("SELECT user_id FROM posts WHERE deleted=0 GROUP BY user_id ORDER BY COUNT(*) DESC LIMIT 1");
    ASSERT_FALSE(personId.empty());
    httplib::Client client("127.0.0.1", service_->httpPort());
    auto res = client.Get(("/api/v2/timeline/profile/post?user=" + personId + "&count=100").c_str());
    ASSERT_TRUE(res);
    auto body = fnd::parseJson(res->body);
    if (const fnd::Array* feeds = body["response"]["feeds"]["list"].arrayPtr())
      for (const auto& feed : *feeds)
        newestFirst.push_back(feed["post"]["id"].isString() ? feed["post"]["id"].string() : "");
    ASSERT_GE(newestFirst.size(), 8u);
  }
  std::shared_ptr<QVRSSDoubleHeadsViewController> openFrom(const std::string& pin, int64_t earlierCount) {
    auto screen = std::make_shared<QVRSSDoubleHeadsViewController>();
    auto person = std::make_shared<QVPersonItem>();
    person->setQvId(personId);
    screen->setPersonItem(person);
    screen->setPinPostId(pin);
    screen->earlierFeedsRequestModel()->setCount(earlierCount);
    host.open(screen);
    return screen;
  }
  static std::vector<std::string> rowIds(const QVRSSDoubleHeadsViewController& screen) {
    std::vector<std::string> ids;
    for (const auto& item : screen.rows()) {
      if (auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(item)) {
        ids.push_back(card->postItem()->qvId().value_or(""));
      } else if (std::dynamic_pointer_cast<QVRSSLoadCellItem>(item)) {
        ids.push_back("<earlier>");
      } else if (std::dynamic_pointer_cast<FWTableLoadingCellItem>(item)) {
        ids.push_back("<loading>");
      }
    }
    return ids;
  }
  std::string personId;
  std::vector<std::string> newestFirst;
};

TEST_F(SubscriptionFeedTest, TheEarlierPageGoesAboveTheStartingPostAndPagesOn) {
  // Start at the 6th newest post: five newer ones lie on the other side.
  const std::string pin = newestFirst[5];
  auto screen = openFrom(pin, 3);
  EXPECT_EQ(screen->title(), "继续上次播放");
  auto earlier = screen->earlierFeedsRequestModel();
  ASSERT_TRUE(host.waitFor([&] {
    return !screen->requestModel()->inProgress() && !earlier->inProgress() && rowIds(*screen).size() > 3 &&
           rowIds(*screen)[0] == "<earlier>";
  }));
  auto ids = rowIds(*screen);
  // The earlier page held the starting post, then the 5th and 4th newest.
  EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 4),
            (std::vector<std::string>{"<earlier>", newestFirst[3], newestFirst[4], pin}));
  EXPECT_EQ(ids[4], newestFirst[6]);
  // The second entry's row is scrolled to the top of the table.
  auto table = screen->tableView();
  EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(ui::IndexPath::forRow(2, 0)).origin.y,
                   table->contentOffset().y + table->contentInset().top);
  host.render().write("subscription-feed");

  // The load-earlier row pages on: nothing lost, nothing repeated.
  screen->rssLoadCellLoadButtonPressedWithInfo(fnd::Value());
  EXPECT_EQ(rowIds(*screen)[0], "<loading>");
  ASSERT_TRUE(host.waitFor([&] { return !earlier->inProgress() && rowIds(*screen)[0] != "<loading>"; }));
  ids = rowIds(*screen);
  std::vector<std::string> posts;
  for (const auto& id : ids)
    if (id[0] != '<') posts.push_back(id);
  ASSERT_GE(posts.size(), 6u);
  EXPECT_EQ(
      std::vector<std::string>(posts.begin(), posts.begin() + 6),
      (std::vector<std::string>{newestFirst[0], newestFirst[1], newestFirst[2], newestFirst[3], newestFirst[4], pin}));
  EXPECT_EQ(std::set<std::string>(posts.begin(), posts.end()).size(), posts.size());
}

TEST_F(SubscriptionFeedTest, AnEmptyEarlierPageAddsNothingAndCancelKeepsTheOrder) {
  // The newest post: nothing lies before it.
  auto screen = openFrom(newestFirst[0], 3);
  auto earlier = screen->earlierFeedsRequestModel();
  ASSERT_TRUE(host.waitFor([&] {
    return !screen->requestModel()->inProgress() && !earlier->inProgress() && earlier->httpRequest() &&
           !rowIds(*screen).empty() && rowIds(*screen)[0] != "<loading>";
  }));
  auto ids = rowIds(*screen);
  EXPECT_EQ(ids[0], newestFirst[0]);
  EXPECT_EQ(ids[1], newestFirst[1]);

  // The order sheet offers the other order; cancelling changes nothing.
  const bool ascending = screen->postOrderAscend();
  screen->changeSortOrderButtonPressed(nullptr);
  ASSERT_TRUE(host.driver().chooseActionSheetButton(1));
  EXPECT_EQ(screen->postOrderAscend(), ascending);
  EXPECT_EQ(rowIds(*screen), ids);
}

TEST_F(SubscriptionFeedTest, AReversalKeepsBothEndsPaging) {
  const std::string pin = newestFirst[5];
  auto screen = openFrom(pin, 3);
  auto earlier = screen->earlierFeedsRequestModel();
  ASSERT_TRUE(host.waitFor([&] {
    return !screen->requestModel()->inProgress() && !earlier->inProgress() && rowIds(*screen).size() > 3 &&
           rowIds(*screen)[0] == "<earlier>";
  }));
  auto main = screen->requestModel();
  const bool ascending = screen->postOrderAscend();
  screen->changeSortOrderButtonPressed(nullptr);
  ASSERT_TRUE(host.driver().chooseActionSheetButton(0));
  EXPECT_NE(screen->postOrderAscend(), ascending);
  // The models swapped with their roles.
  EXPECT_EQ(screen->requestModel(), earlier);
  EXPECT_EQ(screen->earlierFeedsRequestModel(), main);
  EXPECT_FALSE(screen->requestModel()->customHandle());
  EXPECT_TRUE(screen->earlierFeedsRequestModel()->customHandle());
  auto ids = rowIds(*screen);
  // The load-earlier row stays on top; the posts run oldest first now.
  EXPECT_EQ(ids[0], "<earlier>");
  std::vector<std::string> posts;
  for (const auto& id : ids)
    if (id[0] != '<') posts.push_back(id);
  ASSERT_GE(posts.size(), 3u);
  EXPECT_EQ(posts.back(), newestFirst[3]);
  // The top now pages the older posts, the bottom the newer ones: both grow.
  const size_t before = posts.size();
  screen->rssLoadCellLoadButtonPressedWithInfo(fnd::Value());
  ASSERT_TRUE(host.waitFor([&] { return !screen->earlierFeedsRequestModel()->inProgress(); }));
  screen->moreItemsWillLoadWithTableView(*screen->tableView());
  ASSERT_TRUE(host.waitFor([&] { return !screen->requestModel()->inProgress(); }));
  posts.clear();
  for (const auto& id : rowIds(*screen))
    if (id[0] != '<') posts.push_back(id);
  EXPECT_GT(posts.size(), before);
  EXPECT_EQ(std::set<std::string>(posts.begin(), posts.end()).size(), posts.size());
}

}  // namespace
