// Gifts and the store: one row per model, then the exclusive targets and the
// paths they choose, the ranking paths by option bits, the parts of a reply
// beside the lists, and the receipt check that succeeds only on a true result.
#include <gtest/gtest.h>

#include "Class/Controllers/Gifts/QVGiftIndexItem.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/RUXI-Common/Items/QVMessageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVStoreProductItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVGiftRequestModels.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"
#include "tests/support/client/DrawnToast.h"

using namespace endpointtest;

namespace {

// Covers what the gift and store models send and what they keep from a reply. Many of them take
// either a post or a person as target, and for some that choice also decides the path, so the
// order of setter calls is part of what is tested. GoogleTest builds a new fixture object for each
// test, so the models and replies of one do not reach the next through it.
class Gifts : public EndpointFixture {};

// Of the four entries, the second has no user and the third has a bare string in its place, so two
// should survive: g1 and g4. The visitor's own place and both totals stand beside the list, and
// userCount 4 is not derived from the two people kept.
const char* kGivers =
    "{\"giftIndexes\":{\"list\":[{\"user\":{\"id\":\"g1\",\"name\":\"甲\"},\"count\":2,\"price\":200,\"rank\":1},"
    "{\"count\":9},{\"user\":\"g3\"},{\"user\":{\"id\":\"g4\"},\"count\":1,\"price\":50,\"rank\":2}],"
    "\"hasMore\":true,\"nextCursorId\":\"c1\"},"
    "\"visiterRank\":{\"user\":{\"id\":\"u1\"},\"rank\":40,\"price\":5},\"giftCount\":12,\"userCount\":4}";

// Serves the rows for two models through their shared type, so it can check just what both of them
// read.
void expectGivers(WSQVBaseRequestModel& m) {
  auto& givers = as<WSQVGiftUserIndexBaseRequestModel>(m);
  ASSERT_EQ(givers.userIndexItems().size(), 2u) << "entries without a person are dropped";
  EXPECT_EQ(givers.userIndexItems()[0]->personItem()->qvId(), "g1");
  EXPECT_EQ(givers.userIndexItems()[0]->price(), 200);
  // Rank 2 belongs to g4, the fourth entry of the reply. It is at index 1 because the two entries
  // before it were dropped, so positions here do not match those in the reply.
  EXPECT_EQ(givers.userIndexItems()[1]->rank(), 2);
  ASSERT_TRUE(givers.visitorRankIndexItem());
  // Rank 40 lies far outside the listed places, so it can come only from visiterRank, spelled that
  // way in the reply.
  EXPECT_EQ(givers.visitorRankIndexItem()->rank(), 40);
  EXPECT_EQ(givers.giftCount(), 12u);
  EXPECT_EQ(givers.userCount(), 4u);
}

TEST_F(Gifts, EveryGiftAndStoreModelSendsAndReadsWhatItsRowSays) {
  // The receipt in the charge row contains +, / and =, which have to be encoded in a form: a bare
  // + would be read back as a space. That row also needs its own response, because this model
  // treats a reply without a true result as a failure.
  std::vector<Row> rows = {
      {.model = "WSQVGiftListRequestModel",
       .path = "v2/gift/list",
       .inputs = {{"post", fnd::Value("p1")}},
       .query = {"post"},
       .required = {"post"},
       .login = Login::Free,
       .response =
           "{\"gifts\":{\"list\":[{\"id\":\"rose\",\"name\":\"玫瑰\",\"price\":100},{\"id\":\"car\",\"price\":9900}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             const auto& gifts = as<WSQVGiftListRequestModel>(m).giftItems();
             ASSERT_EQ(gifts.size(), 2u);
             EXPECT_EQ(gifts[0]->name(), "玫瑰");
             EXPECT_EQ(gifts[1]->price(), 9900u);
           }},
      {.model = "WSQVGiftGiftCountRequestModel",
       .path = "v2/gift/user/giftcount",
       .inputs = {{"user", fnd::Value("u2")}},
       .query = {"count", "user"},
       .required = {"user"},
       .login = Login::Free,
       .response =
           "{\"giftIndexes\":{\"list\":[{\"gift\":{\"id\":\"rose\",\"name\":\"玫瑰\"},\"count\":3,\"price\":300},{"
           "\"count\":1}]},"
           "\"giftPrice\":300,\"giftCount\":4}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto& counts = as<WSQVGiftGiftCountRequestModel>(m);
             // Both lines are kept although the second names no gift. The lists of givers do the
             // opposite and drop an entry without a person, so here the indexes still match the
             // reply.
             ASSERT_EQ(counts.giftIndexItems().size(), 2u);
             EXPECT_EQ(counts.giftIndexItems()[0]->giftItem()->name(), "玫瑰");
             EXPECT_EQ(counts.giftIndexItems()[0]->count(), 3);
             ASSERT_TRUE(counts.giftIndexItems()[1]->giftItem()) << "a line without a gift gets an empty gift";
             // The 300 is the reply's giftPrice, used because this reply has no userRank with a
             // price of its own.
             EXPECT_EQ(counts.giftPrice(), 300u);
             EXPECT_EQ(counts.giftCount(), 4u);
           }},
      {.model = "WSQVGiftUserPriceRequestModel",
       .path = "v2/gift/post/userprice",
       .inputs = {{"post", fnd::Value("p1")}},
       .query = {"count", "post"},
       .required = {"post"},
       .login = Login::Free,
       .response = kGivers,
       .check = expectGivers},
      {.model = "WSQVGiftUserCountRequestModel",
       .path = "v2/gift/user/gift/usercount",
       .inputs = {{"user", fnd::Value("u2")}, {"gift", fnd::Value("rose")}},
       .query = {"count", "gift", "user"},
       .required = {"user", "gift"},
       .login = Login::Free,
       .response = kGivers,
       .check = expectGivers},
      {.model = "WSQVGiftSendRequestModel",
       .path = "v2/gift/send",
       .method = "POST",
       .inputs = {{"gift", fnd::Value("rose")}, {"count", fnd::Value("3")}, {"post", fnd::Value("p1")}},
       .form = {"gift", "count", "post"},
       .required = {"gift", "count", "post"},
       .shows = false},
      {.model = "WSQVStoreItemsRequestModel",
       .path = "v2/iap/items",
       .shows = false,
       .response = "{\"chargeItems\":{\"list\":[{\"name\":\"coins.60\"},{\"name\":\"coins.300\",\"ruxiMoney\":300}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             const auto& products = as<WSQVStoreItemsRequestModel>(m).items();
             ASSERT_EQ(products.size(), 2u);
             // The product id is read from the field called "name" in the reply.
             EXPECT_EQ(products[1]->productId(), "coins.300");
             EXPECT_EQ(products[1]->ruxiMoney(), 300);
           }},
      {.model = "WSQVStoreIAPChargeRequestModel",
       .path = "v2/iap/charge",
       .method = "POST",
       .inputs = {{"receipt", fnd::Value("TVRJ+/=")}},
       .form = {"receipt"},
       .required = {"receipt"},
       .shows = false,
       .response = "{\"result\":true}"},
      {.model = "WSQVMessagesGiftRequestModel",
       .path = "v2/message/gift",
       .query = {"count"},
       .response = "{\"msgs\":{\"list\":[{\"id\":\"m1\",\"type\":\"giftSend\"},{\"id\":\"m2\",\"type\":\"gift\"}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             const auto& messages = as<WSQVMessagesGiftRequestModel>(m).messageItems();
             // Two messages arrive and one is kept, so the length of this list can be smaller than
             // that of the page. type() is a number, while the reply gives the type as a word.
             ASSERT_EQ(messages.size(), 1u);
             EXPECT_EQ(messages[0]->type(), 12);
             EXPECT_TRUE(m.mainRequestForCurrentVC());
           }},
  };
  runRows(rows);
}

// Two things follow from the setters and are checked apart: the path, and the key that carries the
// target. In the first case the person u2 is set, then the post p1; the path becomes the post one
// and u2 is no longer sent.
TEST_F(Gifts, TheTargetSetLastWinsAndChoosesThePath) {
  reply(apitest::envelope(kGivers));
  struct Case {
    const char* name;
    std::function<void(WSQVGiftUserPriceRequestModel&)> set;
    const char* path;
    const char* key;
    const char* value;
  };
  const std::vector<Case> cases = {
      {"person then post",
       [](auto& m) {
         m.setPersonId("u2");
         m.setPostId("p1");
       },
       "v2/gift/post/userprice", "post", "p1"},
      {"post then person",
       [](auto& m) {
         m.setPostId("p1");
         m.setPersonId("u2");
       },
       "v2/gift/user/userprice", "user", "u2"},
      {"post, then the same post again",
       [](auto& m) {
         // Setting the same value twice must leave it in place; a setter that treated the repeat
         // as a change to clear would send no target.
         m.setPostId("p1");
         m.setPostId("p1");
       },
       "v2/gift/post/userprice", "post", "p1"},
      // A nil clears only its own target; the path still follows the setter called last.
      {"post, then no person",
       [](auto& m) {
         m.setPostId("p1");
         m.setPersonId(std::nullopt);
       },
       "v2/gift/user/userprice", "post", "p1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = std::make_shared<WSQVGiftUserPriceRequestModel>();
    c.set(*m);
    // The path is already right before the load, so the setters choose it and not the sending.
    EXPECT_EQ(m->modelName(), c.path);
    ASSERT_TRUE(loadAndWait(m));
    Sent sent = lastSent();
    EXPECT_EQ(sent.path, std::string("/api/") + c.path);
    // With the full key list compared, the target set earlier cannot slip through beside the later
    // one.
    EXPECT_EQ(ownKeys(sent.query), (std::vector<std::string>{"count", c.key}));
    EXPECT_EQ(valueOf(sent.query, c.key), c.value);
  }
  // The gift list: only the target set last goes out.
  reply(apitest::envelope("{\"gifts\":{\"list\":[]}}"));
  auto list = std::make_shared<WSQVGiftListRequestModel>();
  list->setPostId("p1");
  list->setPersonId("u2");
  // The post is gone as soon as the person is set, before anything is sent. Unlike the model
  // above, the list keeps one path for both targets, so the key alone tells the server which is
  // meant.
  EXPECT_FALSE(list->postId());
  ASSERT_TRUE(loadAndWait(list));
  EXPECT_EQ(ownKeys(lastSent().query), (std::vector<std::string>{"user"}));
  list->setPostId("p1");
  ASSERT_TRUE(loadAndWait(list));
  EXPECT_EQ(ownKeys(lastSent().query), (std::vector<std::string>{"post"}));
  // The person u2 was already dropped when the post was set again above. Clearing the post
  // therefore leaves the model with no target at all.
  list->setPostId(std::nullopt);
  EXPECT_FALSE(list->personId()) << "clearing one target does not bring the other back";
}

TEST_F(Gifts, RankingPathsComeFromTheOptionBitsAndModelsWithoutAPathSendNothing) {
  reply(apitest::envelope(kGivers));
  struct Case {
    uint64_t options;
    const char* path;
  };
  // The value 2 in the low bits chooses send, and without it the ranking is receive; the lowest
  // bit changes nothing. The part from 0x10000 up is the period: 0 weekly, 1 daily, 2 monthly, 3
  // alltime. So 0x20003 is period 2 with 3 = 2 + 1 below, which gives send/monthly.
  const std::vector<Case> cases = {
      {0, "v2/gift/user/rank/receive/weekly"},        {2, "v2/gift/user/rank/send/weekly"},
      {0x10000, "v2/gift/user/rank/receive/daily"},   {0x10002, "v2/gift/user/rank/send/daily"},
      {0x20000, "v2/gift/user/rank/receive/monthly"}, {0x20003, "v2/gift/user/rank/send/monthly"},
      {0x30001, "v2/gift/user/rank/receive/alltime"}, {0x30002, "v2/gift/user/rank/send/alltime"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    auto m = std::make_shared<WSQVGiftUserRankRequestModel>();
    m->setPostId("p1");  // the rankings are site-wide: no target goes out
    m->setRequestOptions(c.options);
    ASSERT_TRUE(loadAndWait(m));
    // -1 is what the caller holds when the load brought no error code.
    EXPECT_EQ(caller_->lastCode(), -1);
    Sent sent = lastSent();
    EXPECT_EQ(sent.path, std::string("/api/") + c.path);
    EXPECT_EQ(ownKeys(sent.query), (std::vector<std::string>{"count"}));
    // An unknown period keeps the path.
    m->setRequestOptions(0x40002);
    EXPECT_EQ(m->modelName(), c.path);
    EXPECT_EQ(m->requestOptions(), 0x40002u);
  }
  // No path yet: 802 before sending.
  size_t before = requests().size();
  auto unknown = std::make_shared<WSQVGiftUserRankRequestModel>();
  // An unknown period keeps the earlier path, but a new model has none to keep, so this one stays
  // without a path.
  unknown->setRequestOptions(0x50000);
  // The price and count models get their path from a target, and none is set here; the two base
  // types have no path of their own. They fail with the same 802 as a missing input.
  std::vector<std::shared_ptr<WSQVBaseRequestModel>> pathless = {
      std::make_shared<WSQVGiftUserRankRequestModel>(),  unknown,
      std::make_shared<WSQVGiftUserPriceRequestModel>(), std::make_shared<WSQVGiftGiftCountRequestModel>(),
      std::make_shared<WSQVGiftIndexBaseRequestModel>(), std::make_shared<WSQVGiftUserIndexBaseRequestModel>()};
  for (const auto& m : pathless) {
    SCOPED_TRACE(m->className());
    ASSERT_TRUE(loadAndWait(m));
    EXPECT_EQ(caller_->lastCode(), 802);
  }
  EXPECT_EQ(requests().size(), before);
}

TEST_F(Gifts, ReplyPartsBesideTheListFollowEachPage) {
  auto givers = std::make_shared<WSQVGiftUserCountRequestModel>();
  givers->setPersonId("u2");
  givers->setGiftId("rose");
  reply(apitest::envelope(kGivers));
  ASSERT_TRUE(loadAndWait(givers));
  ASSERT_TRUE(givers->visitorRankIndexItem());
  // The next page: givers without a person only, no visitor place.
  reply(
      apitest::envelope("{\"giftIndexes\":{\"list\":[{\"count\":1},{\"user\":null}],\"hasMore\":true,"
                        "\"nextCursorId\":\"c2\"},\"giftCount\":12}"));
  // This page replaces what the first one left. The visitor's place disappears and userCount falls
  // from 4 to 0, because the reply names neither.
  ASSERT_TRUE(loadAndWait(givers, true));
  EXPECT_EQ(valueOf(lastSent().query, "cursor"), "c1");
  EXPECT_TRUE(givers->userIndexItems().empty());
  EXPECT_FALSE(givers->visitorRankIndexItem());
  // Paging follows the reply and not the kept entries: both givers were dropped and the list is
  // empty, yet there is more to load and the cursor has moved from c1 to c2. Code that stopped at
  // an empty page would miss the rest.
  EXPECT_TRUE(givers->hasMoreData());
  EXPECT_EQ(givers->nextCursorId(), "c2");
  EXPECT_EQ(givers->userCount(), 0u);

  auto counts = std::make_shared<WSQVGiftGiftCountRequestModel>();
  counts->setPostId("p1");
  reply(
      apitest::envelope("{\"giftIndexes\":{\"list\":[]},\"giftPrice\":300,\"giftCount\":6,"
                        "\"userRank\":{\"price\":50,\"rank\":3}}"));
  ASSERT_TRUE(loadAndWait(counts));
  EXPECT_EQ(lastSent().path, "/api/v2/gift/post/giftcount");
  // The price inside userRank wins over the one beside the list: 50 is kept, not 300.
  EXPECT_EQ(counts->giftPrice(), 50u);
  EXPECT_EQ(counts->userRank(), 3);
  EXPECT_EQ(counts->giftCount(), 6u);
  reply(apitest::envelope("{\"giftIndexes\":{\"list\":[]},\"giftPrice\":300}"));
  ASSERT_TRUE(loadAndWait(counts));
  // Without a userRank the price goes back to the reply's 300, while the rank stays at 3 from the
  // load before. After such a reply the two values come from different loads.
  EXPECT_EQ(counts->giftPrice(), 300u);
  EXPECT_EQ(counts->userRank(), 3) << "kept without a rank in the reply";
}

TEST_F(Gifts, TheReceiptCheckSucceedsOnlyOnATrueResult) {
  home_.signIn("u1");
  struct Case {
    const char* response;
    bool good;
  };
  // The number 1 counts as true, but the text "true" does not. A bare true or an array holding it
  // fails as well, since the result has to be a field of an object.
  const std::vector<Case> cases = {
      {"{\"result\":true}", true},
      {"{\"result\":1}", true},
      {"{\"result\":false}", false},
      {"{\"result\":0}", false},
      {"{}", false},
      {"{\"result\":\"true\"}", false},
      {"[true]", false},
      {"true", false},
      {"null", false},
  };
  testsupport::ToastWindow screen;  // where an error would be drawn
  auto m = std::make_shared<WSQVStoreIAPChargeRequestModel>();
  m->setReceipt("ZXhhbXBsZQ==");
  m->setTimeout(40);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.response);
    // The counter runs on over the whole loop, so each case is measured against its value just
    // before the load.
    int before = caller_->successes;
    reply(apitest::envelope(c.response));
    ASSERT_TRUE(loadAndWait(m));
    EXPECT_EQ(caller_->successes, before + (c.good ? 1 : 0));
    if (!c.good) {
      EXPECT_EQ(caller_->lastCode(), 805);
    }
    EXPECT_EQ(valueOf(lastSent().form, "receipt"), "ZXhhbXBsZQ==");
    // Absence can be shown only by waiting, so the nine cases add about four and a half seconds to
    // this test.
    EXPECT_TRUE(testsupport::noToastWithin(0.5)) << "the store's requests are silent";
  }
}

// The form has room for one target, and the person takes it: the post p1 is left out completely
// instead of being sent beside the user.
TEST_F(Gifts, AGiftGoesToThePersonWhenBothTargetsAreSet) {
  home_.signIn("u1");
  reply(apitest::envelope("{}"));
  auto m = std::make_shared<WSQVGiftSendRequestModel>();
  m->setGiftId("rose");
  m->setGiftCount("2");
  m->setPostId("p1");
  m->setPersonId("u2");
  ASSERT_TRUE(loadAndWait(m));
  // The count here is the number of gifts, 2, set as text; in the list requests the same key
  // stands for the page size.
  EXPECT_EQ(ownKeys(lastSent().form), (std::vector<std::string>{"gift", "count", "user"}));
  EXPECT_EQ(valueOf(lastSent().form, "user"), "u2");
}

}  // namespace
