// Check-ins: one row per model; the check-in's POST carries the channel in its
// query only, and any "response" still gives a result record.
#include <gtest/gtest.h>

#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/Controllers/Channels/QVTrackManager.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVTrackRequestModels.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"

using namespace endpointtest;

namespace {

// A suite name over EndpointFixture with no state of its own.
class CheckIns : public EndpointFixture {};

TEST_F(CheckIns, EveryCheckInModelSendsAndReadsWhatItsRowSays) {
  // The channel name holds Chinese characters, a space and an ampersand. Without escaping, the
  // ampersand would end the value early in the query.
  const fnd::Value tag("晨 读&");
  std::vector<Row> rows = {
      {.model = "WSQVTrackBaseRequestModel",
       .path = "",
       .inputs = {{"tag", tag}},
       .query = {"tag"},
       .required = {"tag"}},
      {.model = "QVTrackPostRequestModel",
       .path = "v2/track",
       .method = "POST",
       .inputs = {{"tag", tag}},
       .query = {"tag"},
       .required = {"tag"},
       .response = "{\"type\":\"first\",\"scoreAdd\":5,\"rankAdd\":\"3\",\"nextTrackTime\":\"明天\",\"score\":25,"
                   "\"continue\":2,"
                   "\"user\":{\"id\":\"u1\"}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto item = as<QVTrackPostRequestModel>(m).trackResultItem();
             ASSERT_TRUE(item);
             EXPECT_EQ(item->type(), "first");
             EXPECT_EQ(item->scoreAdd(), 5);
             // The reply sends rankAdd as the string "3" and scoreAdd as a plain number; both must
             // read as integers.
             EXPECT_EQ(item->rankAdd(), 3);
             EXPECT_EQ(item->nextTrackTime(), "明天");
             EXPECT_EQ(item->score(), 25);
             EXPECT_EQ(item->continueDays(), 2);
             ASSERT_TRUE(item->userItem());
             EXPECT_EQ(item->userItem()->qvId(), "u1");
           }},
      {.model = "QVTrackScoreRequestModel",
       .path = "v2/track/score",
       .inputs = {{"tag", tag}},
       .query = {"tag"},
       .required = {"tag"},
       .response =
           "{\"tracks\":9,\"allow\":1,\"medal\":{\"name\":\"gold\"},\"medals\":[{\"name\":\"a\"},{\"name\":\"b\"}]}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto item = as<QVTrackScoreRequestModel>(m).trackItem();
             ASSERT_TRUE(item);
             EXPECT_EQ(item->tracks(), 9);
             EXPECT_EQ(item->allowCount(), 1);
             ASSERT_TRUE(item->tagmealItem());
             EXPECT_EQ(item->tagmealItem()->name(), "gold");
             // medalCount follows the "medals" list, which has two entries; the single "medal" is
             // read separately and does not add to it.
             EXPECT_EQ(item->medalCount(), 2u);
           }},
      {.model = "QVTrackRankingRequestModel",
       .path = "v2/track/rank",
       .inputs = {{"tag", tag}},
       .query = {"count", "tag"},
       .required = {"tag"},
       .login = Login::Free,
       .response = "{\"ranks\":{\"list\":[{\"score\":3},7,{\"score\":1}],\"hasMore\":true,\"nextCursorId\":\"r2\"}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             const auto& items = as<QVTrackRankingRequestModel>(m).tagTrackItems();
             // The list has three entries, but the bare 7 is no dictionary and is dropped.
             // items[1] is therefore the third entry, with score 1.
             ASSERT_EQ(items.size(), 2u);
             EXPECT_EQ(items[1]->score(), 1);
           }},
      {.model = "QVTrackInfoRequestModel", .path = "v2/track/info", .inputs = {{"tag", tag}}, .query = {"tag"}},
  };
  runRows(rows);
}

// Covers what a table row cannot show: a reply of an unexpected kind, loads for a next page, and
// values carried from one reply into the next request.
TEST_F(CheckIns, TheCheckInSendsItsChannelInTheQueryAndTakesAnyResponse) {
  home_.signIn("u1");
  auto m = std::make_shared<QVTrackPostRequestModel>();
  m->setTag("晨读");
  reply(apitest::envelope("\"done\""));
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(caller_->successes, 1);
  Sent sent = lastSent();
  EXPECT_EQ(valueOf(sent.query, "tag"), "晨读");
  EXPECT_EQ(countOf(sent.form, "tag"), 0u);
  // The whole form is compared, base fields included and in order, so a channel written there by
  // mistake would show up as a fourth key.
  EXPECT_EQ(keysOf(sent.form), (std::vector<std::string>{"Device-Id", "Accept-Language", "User-Agent"}));
  ASSERT_TRUE(m->trackResultItem()) << "a record with only its base fields";
  // The reply was the plain string "done", so there was no field to fill the type from.
  EXPECT_FALSE(m->trackResultItem()->type());

  // The information request checks nothing: no tag, and a next page without a cursor.
  auto info = std::make_shared<QVTrackInfoRequestModel>();
  info->setManager(QVTrackManager::getInstance());
  reply(apitest::envelope("{}"));
  ASSERT_TRUE(loadAndWait(info, true));
  // The counter runs on across loads: one success from the check-in and one from this request.
  EXPECT_EQ(caller_->successes, 2);
  EXPECT_EQ(ownKeys(lastSent().query), std::vector<std::string>{});
  EXPECT_EQ(info->manager(), QVTrackManager::getInstance());

  // The ranking pages with the reply's cursor.
  auto ranking = std::make_shared<QVTrackRankingRequestModel>();
  ranking->setTag("t");
  // The list is empty but hasMore is true. This one reply serves both loads, and its cursor r2
  // must appear in the second request.
  reply(apitest::envelope("{\"ranks\":{\"list\":[],\"hasMore\":true,\"nextCursorId\":\"r2\"}}"));
  ASSERT_TRUE(loadAndWait(ranking));
  ASSERT_TRUE(loadAndWait(ranking, true));
  EXPECT_EQ(valueOf(lastSent().query, "cursor"), "r2");
  // The test sets no count, so 20 is the model's own page size.
  EXPECT_EQ(valueOf(lastSent().query, "count"), "20");
}

}  // namespace
