// People and relations: one row per model, then following several at once,
// the own profile against another's, the followers' minimum time, the identity
// map's profile fetch, the joined-friends lists and the recommendations.
#include <gtest/gtest.h>

#include "Class/Controllers/Discovery/QVRecommendPersonsGroupItem.h"
#include "Class/Controllers/Messages/QVInternalUnreadItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonsGroupItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"

using namespace endpointtest;

namespace {

// Runs the models for profiles, relations, blocking, reporting and recommendations, and checks
// both the request and the objects that the reply fills. It adds nothing to EndpointFixture and
// uses no block counters: results are read from caller_, from the models, and from the shared
// person factory and account. Persons are shared objects found by id, so several tests keep a
// reference and then check that this same object was changed or left alone.
class People : public EndpointFixture {};

// Holds the expectations in a table that runRows works through. The replies and checks that
// several rows share are defined first, and the lambdas must stay in scope until runRows returns,
// because some rows capture them by reference.
TEST_F(People, EveryPeopleModelSendsAndReadsWhatItsRowSays) {
  // The space in the id has to be escaped wherever the id is sent.
  const fnd::Value person("u 2");
  // The second entry has no user block, yet it still has to count as a relation.
  const char* users =
      "{\"users\":{\"list\":[{\"id\":\"a\",\"user\":{\"id\":\"pa\"}},{\"id\":\"b\"}],\"hasMore\":true}}";
  // An ASSERT inside a lambda leaves just the lambda, so a failure here ends this check and does
  // not return from the test body.
  auto twoRelations = [](WSQVBaseRequestModel& m) {
    const auto& items = as<WSQVRelationsRequestModel>(m).relationItems();
    ASSERT_EQ(items.size(), 2u);
    // Checked before use because an entry without a user block can have no person, as the lists of
    // recommended persons show further down.
    ASSERT_TRUE(items[0]->personItem());
    EXPECT_EQ(items[0]->personItem()->qvId(), "pa");
    EXPECT_TRUE(m.hasMoreData());
  };
  // Builds the rows that differ in model, path, required keys and login alone. The user is filled
  // in even where it is not required, so the query is always expected to hold count and then user.
  auto list = [&](const char* model, const char* path, std::vector<std::string> required, Login login) {
    return Row{.model = model,
               .path = path,
               .inputs = {{"user", person}},
               .query = {"count", "user"},
               .required = std::move(required),
               .login = login,
               .response = users,
               .check = twoRelations};
  };
  // The number between the two dictionaries is not a category and has to be skipped, which leaves
  // two groups out of three entries.
  const char* group = "{\"recommends\":{\"list\":[{\"tag\":\"音乐\",\"title\":\"听\"},3,{\"tag\":\"读\"}]}}";
  auto twoCategories = [](const std::shared_ptr<QVPersonsGroupItem>& g) {
    ASSERT_TRUE(g);
    ASSERT_EQ(g->groupItems().size(), 2u);
    // The group keeps its entries under a more general type, so the cast also checks that the
    // right kind of item was made.
    auto first = std::dynamic_pointer_cast<QVRecommendPersonsGroupItem>(g->groupItems()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->groupSectionHeader(), "听");
    ASSERT_TRUE(first->tagItem());
    EXPECT_EQ(first->tagItem()->tag(), "音乐");
  };
  auto responseId = [](WSQVBaseRequestModel& m) {
    // The reply is the bare number 42 and is expected back as text; the follow model above gets a
    // JSON string, and both end up as a string id.
    EXPECT_EQ(as<WSQVUnFollowPersonRequestModel>(m).responseId(), "42");
  };
  // The first row has an empty path because WSQVRelationsRequestModel has none of its own, whereas
  // the rows made by list() each name one.
  std::vector<Row> rows = {
      {.model = "WSQVRelationsRequestModel",
       .path = "",
       .inputs = {{"user", person}},
       .query = {"count", "user"},
       .login = Login::Free,
       .response = users,
       .check = twoRelations},
      list("WSQVProfileFollowersRequestModel", "v2/relation/follower", {"user"}, Login::Free),
      list("WSQVProfileFollowingsRequestModel", "v2/relation/following", {"user"}, Login::Free),
      list("WSQVWatchedFollowingsRequestModel", "v2/relation/following/watched", {}, Login::Free),
      list("WSQVFriendsRequestModel", "v2/relation/friend", {}, Login::Needed),
      list("WSQVBlacklistRequestModel", "v2/blacklist", {}, Login::Needed),
      list("WSQVHotPlayersRequestModel", "v2/user/hotplayer", {}, Login::Free),
      list("WSQVRecommendInternalRequestModel", "v2/recommend/internal", {}, Login::Free),
      {.model = "WSQVPersonInfoRequestModel",
       .path = "v2/profile",
       .inputs = {{"user", person}},
       .query = {"user"},
       .required = {"user"},
       .login = Login::Free,
       .shows = false,
       .response =
           "{\"user\":{\"id\":\"u 2\",\"name\":\"二\"},\"receivedGiftCount\":3,\"postCount\":4,\"watched\":true,"
           "\"favCount\":5,\"albumCount\":null}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto& info = as<WSQVPersonInfoRequestModel>(m);
             ASSERT_TRUE(info.personItem());
             EXPECT_EQ(info.personItem()->name(), "二");
             // postCount is passed on to the person, while the gift, watched, favourite and album
             // values are read from the model. The null album count gives 0.
             EXPECT_EQ(info.personItem()->postCount(), 4);
             EXPECT_EQ(info.receivedGiftCount(), 3);
             EXPECT_TRUE(info.watched());
             EXPECT_EQ(info.favCount(), 5);
             EXPECT_EQ(info.albumCount(), 0);
           }},
      {.model = "WSQVUpdateProfileRequestModel",
       .path = "v1/update",
       .method = "POST",
       .inputs = {{"name", fnd::Value("名 &")},
                  {"signature", fnd::Value("s")},
                  {"avatar", fnd::Value("i1")},
                  {"background", fnd::Value("i2")}},
       .form = {"name", "signature", "avatar", "background"},
       .response = "{\"id\":\"u1\",\"name\":\"名 &\"}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // This reply is the person itself at the top level, without the user block that the
             // profile read has around it.
             auto person = as<WSQVUpdateProfileRequestModel>(m).personItem();
             ASSERT_TRUE(person);
             EXPECT_EQ(person->name(), "名 &");
           }},
      {.model = "WSQVFollowPersonRequestModel",
       .path = "v1/relation",
       .method = "POST",
       .inputs = {{"user", person}},
       .form = {"user"},
       .required = {"user"},
       .response = "\"f1\"",
       .check = [](WSQVBaseRequestModel& m) { EXPECT_EQ(as<WSQVFollowPersonRequestModel>(m).responseId(), "f1"); }},
      {.model = "WSQVUnFollowPersonRequestModel",
       .path = "v1/relation/delete",
       .method = "POST",
       .inputs = {{"user", person}},
       .form = {"user"},
       .required = {"user"},
       .response = "42",
       .check = responseId},
      {.model = "WSQVAddBlacklistRequestModel",
       .path = "v1/blacklist/add",
       .method = "POST",
       .inputs = {{"user", person}},
       .form = {"user"},
       .required = {"user"}},
      {.model = "WSQVDeleteBlacklistRequestModel",
       .path = "v1/blacklist/delete",
       .method = "POST",
       .inputs = {{"user", person}},
       .form = {"user"},
       .required = {"user"}},
      {.model = "WSQVFriendPostPushWatchedRequestModel",
       .path = "v1/relation/friendPostPush/watch",
       .method = "POST",
       .inputs = {{"user", person}},
       .form = {"user"},
       .required = {"user"}},
      {.model = "WSQVFriendPostPushUnWatchedRequestModel",
       .path = "v1/relation/friendPostPush/unwatch",
       .method = "POST",
       .inputs = {{"user", person}},
       .form = {"user"},
       .required = {"user"}},
      {.model = "WSQVReportPostRequestModel",
       .path = "v1/report/post",
       .method = "POST",
       .inputs = {{"id", fnd::Value("p1")}, {"type", fnd::Value("2")}},
       .form = {"id", "type"},
       .required = {"id", "type"}},
      {.model = "WSQVReportCommentRequestModel",
       .path = "v1/report/comment",
       .method = "POST",
       .inputs = {{"id", fnd::Value("c1")}, {"type", fnd::Value("1")}},
       .form = {"id", "type"},
       .required = {"id", "type"}},
      {.model = "WSQVReportUserRequestModel",
       .path = "v1/report/user",
       .method = "POST",
       .inputs = {{"id", person}, {"type", fnd::Value("4")}},
       .form = {"id", "type"},
       .required = {"id", "type"}},
      {.model = "WSQVRecommendUserRegRequestModel",
       .path = "v2/recommend/user/reg",
       .response = group,
       .check =
           [&](WSQVBaseRequestModel& m) { twoCategories(as<WSQVRecommendUserRegRequestModel>(m).personsGroupItem()); }},
      {.model = "WSQVRecommendUserReg51RequestModel",
       .path = "v2/recommend/user/reg51",
       .response = group,
       .check =
           [&](WSQVBaseRequestModel& m) {
             twoCategories(as<WSQVRecommendUserReg51RequestModel>(m).personsGroupItem());
           }},
      {.model = "WSQVRecommendIgnoreRequestModel",
       .path = "v1/recommend/ignore",
       .method = "POST",
       .inputs = {{"user", person}},
       .form = {"user"},
       .required = {"user"},
       .shows = false},
      {.model = "WSQVRecommendInternalUnreadRequestModel",
       .path = "v2/recommend/internal/unread",
       .response = "{\"mobile\":{\"list\":[{\"id\":\"m\",\"messageIndex\":{\"id\":\"msg1\",\"messageType\":12}}]},"
                   "\"weibo\":{\"list\":[]},\"qqconnect\":{\"list\":[{},{}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto& joined = as<WSQVRecommendInternalUnreadRequestModel>(m);
             // Says that the reply has been read, which is not the same as a complete success; a
             // later test finds it true after a failure.
             EXPECT_TRUE(joined.unreadItemsAlreadyGot());
             ASSERT_TRUE(joined.mobileUnreadItems());
             ASSERT_EQ(joined.mobileUnreadItems()->size(), 1u);
             // The message id comes from the messageIndex block and not from the entry's own id,
             // which is m here.
             EXPECT_EQ((*joined.mobileUnreadItems())[0]->messageId(), "msg1");
             // The type arrives as a number and is kept as text.
             EXPECT_EQ((*joined.mobileUnreadItems())[0]->messageType(), "12");
             ASSERT_TRUE(joined.weiboUnreadItems());
             // An empty list in the reply gives a list with no items, which a reader can tell
             // apart from a list that was not there at all.
             EXPECT_TRUE(joined.weiboUnreadItems()->empty());
             ASSERT_TRUE(joined.qqConnectUnreadItems());
             // Entries with nothing in them still count, so a reader of these items has to cope
             // with missing fields.
             EXPECT_EQ(joined.qqConnectUnreadItems()->size(), 2u);
           }},
      {.model = "WSQVTopPostReqeustModel",
       .path = "v2/profile/post/top",
       .method = "POST",
       .inputs = {{"post", fnd::Value("p1")}},
       .form = {"post"},
       .required = {"post"}},
      {.model = "WSQVUnTopPostRequestModel",
       .path = "v2/profile/post/untop",
       .method = "POST",
       .inputs = {{"post", fnd::Value("p1")}},
       .form = {"post"},
       .required = {"post"}},
      {.model = "WSQVUserRSSReadRequestModel",
       .path = "v2/user/read",
       .method = "POST",
       .inputs = {{"user", person}},
       .form = {"user"},
       .required = {"user"},
       .response = "{\"unreadCount\":5}",
       .check = [](WSQVBaseRequestModel& m) { EXPECT_EQ(as<WSQVUserRSSReadRequestModel>(m).unreadCount(), 5); }},
      {.model = "WSQVUserRSSUnReadRequestModel",
       .path = "v2/user/unread",
       .method = "POST",
       .inputs = {{"user", person}},
       .form = {"user"},
       .required = {"user"},
       .response = "{\"unreadCount\":3}",
       .check = [](WSQVBaseRequestModel& m) { EXPECT_EQ(as<WSQVUserRSSUnReadRequestModel>(m).unreadCount(), 3); }},
  };
  // Stays in this function because the rows hold references to its locals.
  runRows(rows);
}

// The form repeats the key user, first for the single id and then for the listed persons in their
// order. After a success the model marks the listed persons as followed and does not touch the
// single one.
TEST_F(People, FollowingSeveralSendsEveryPersonAndMarksOnlyTheListedOnes) {
  home_.signIn("u1");
  auto persons = QVPersonItemFactory::getInstance();
  // The references are kept so that the flags can be read after the load from the same objects the
  // model was given.
  auto a = persons->personItemWithInfo(fnd::parseJson(R"({"id": "a"})"));
  auto b = persons->personItemWithInfo(fnd::parseJson(R"({"id": "b"})"));
  auto single = persons->personItemWithInfo(fnd::parseJson(R"({"id": "s"})"));
  auto m = std::make_shared<WSQVFollowPersonRequestModel>();
  // The id and the person are set separately, and it is the id that supplies the first value in
  // the form.
  m->setPersonId("s");
  m->setPersonItem(single);
  m->setPersonItems({a, b});
  reply(apitest::envelope("\"ok\""));
  ASSERT_TRUE(loadAndWait(m));
  ASSERT_EQ(caller_->successes, 1);
  Sent sent = lastSent();
  std::vector<std::string> values;
  // Walks through the pairs because the same key occurs three times, and looking up one value
  // would hide the others and their order.
  for (const auto& [k, v] : sent.form) {
    if (k == "user") values.push_back(v);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"s", "a", "b"}));
  EXPECT_TRUE(a->followed());
  EXPECT_TRUE(b->followed());
  EXPECT_FALSE(single->followed()) << "the single person is left to the caller";
  EXPECT_EQ(m->responseId(), "ok");

  // Persons alone are enough; neither fails before sending.
  auto many = std::make_shared<WSQVFollowPersonRequestModel>();
  many->setPersonItems({b});
  ASSERT_TRUE(loadAndWait(many));
  EXPECT_EQ(caller_->successes, 2);
  // With no single id set, the form has just the one entry for b and no empty user field before
  // it.
  EXPECT_EQ(countOf(lastSent().form, "user"), 1u);
  size_t before = requests().size();
  // With neither an id nor persons the load fails with the same 802 as any missing input, and the
  // request count stays where it was.
  ASSERT_TRUE(loadAndWait(std::make_shared<WSQVFollowPersonRequestModel>()));
  EXPECT_EQ(caller_->lastCode(), 802);
  EXPECT_EQ(requests().size(), before);
}

// The model compares the asked id with the signed-in user. For u2 it sends the user field and
// leaves the account alone; for u1 it leaves the field out, and the person it reads becomes the
// account's own.
TEST_F(People, TheOwnProfileIsAskedWithoutAUserAndReplacesTheAccountsPerson) {
  home_.signIn("u1");
  auto account = WSQVAccountItem::getInstance();
  // Keeps the object itself, so that the check after the first load compares identity and not
  // equal contents.
  auto before = account->myselfPersonItem();
  reply(apitest::envelope("{\"user\":{\"id\":\"u2\",\"name\":\"别人\"},\"postCount\":9}"));
  auto other = std::make_shared<WSQVPersonInfoRequestModel>();
  other->setUserId("u2");
  ASSERT_TRUE(loadAndWait(other));
  EXPECT_EQ(valueOf(lastSent().query, "user"), "u2");
  EXPECT_EQ(account->myselfPersonItem(), before) << "another's profile leaves the account alone";

  reply(apitest::envelope("{\"user\":{\"id\":\"u1\",\"name\":\"我的新名\",\"followingCount\":7},\"postCount\":9}"));
  auto mine = std::make_shared<WSQVPersonInfoRequestModel>();
  mine->setUserId("u1");
  ASSERT_TRUE(loadAndWait(mine));
  EXPECT_EQ(caller_->successes, 2);
  // The id was set on the model and is still missing from the query, because it is the signed-in
  // user's own.
  EXPECT_EQ(countOf(lastSent().query, "user"), 0u);
  ASSERT_TRUE(mine->personItem());
  // The account and the model have to share one object, so that later changes to the person are
  // seen through both.
  EXPECT_EQ(account->myselfPersonItem(), mine->personItem());
  std::string out;
  // Reads the store through a separate sqlite3 process, so the row has to be written by the time
  // the load has reported. The query takes the whole table, and the one line expected shows that
  // u2's profile was not stored.
  testsupport::runCommand("sqlite3 '" + home_.storePath() + "' 'SELECT qvId, name, followingCount FROM Person'", &out);
  EXPECT_EQ(out, "u1|我的新名|7\n");

  // Anything but a dictionary is a format error.
  reply(apitest::envelope("[1]"));
  // The same model is loaded again, so a good earlier reply does not hide the error of the new
  // one.
  ASSERT_TRUE(loadAndWait(mine));
  EXPECT_EQ(caller_->lastCode(), 805);
}

// A first page is held back until half a second has passed since the load began, even if the
// answer is there sooner. The next page is reported without that delay. The followings list
// follows the same rule as the followers.
TEST_F(People, FollowersArriveNoEarlierThanHalfASecondOnThePageOneOnly) {
  // One reply serves both pages. It says that there is more and names the next cursor, without
  // which the second load would have nothing to ask for.
  reply(apitest::envelope("{\"users\":{\"list\":[{\"id\":\"r1\"}],\"hasMore\":true,\"nextCursorId\":\"c2\"}}"));
  for (const char* name : {"WSQVProfileFollowersRequestModel", "WSQVProfileFollowingsRequestModel"}) {
    SCOPED_TRACE(name);
    auto m = std::dynamic_pointer_cast<WSQVRelationsRequestModel>(makeModel(name));
    ASSERT_TRUE(m);
    m->setPersonId("u9");
    // Taken before the load, since the half second counts from the start of the load and not from
    // the arrival of the answer.
    double start = fnd::now();
    ASSERT_TRUE(loadAndWait(m));
    EXPECT_GE(caller_->reportTimes.back() - start, 0.5);
    ASSERT_EQ(m->relationItems().size(), 1u);
    double next = fnd::now();
    // The second argument asks for the next page, and the cursor c2 from the first reply has to go
    // out with it.
    ASSERT_TRUE(loadAndWait(m, true));
    EXPECT_LT(caller_->reportTimes.back() - next, 0.5);
    EXPECT_EQ(valueOf(lastSent().query, "cursor"), "c2");
    // A page replaces the one before it in the model, so a caller that shows a longer list has to
    // collect the pages itself.
    EXPECT_EQ(m->relationItems().size(), 1u) << "only the last page";
  }
  // The friends model needs a login in the table above. Made for a given person it does not, so
  // how it is made decides this and not its class alone.
  auto made = WSQVRelationsRequestModel::createWithPersonId<WSQVFriendsRequestModel>(std::string("u3"));
  EXPECT_FALSE(made->needLogin());
  EXPECT_EQ(made->personId(), "u3");
}

// Follows three fetches through the request pool: one that updates a living person, one whose
// person nobody holds, and one that fails. The notification counter goes to 2, then to 3, and
// stays at 3.
TEST_F(People, TheIdentityMapsProfileFetchMergesAndAnnouncesEvenAfterThePersonWasFreed) {
  // Has to run before the lookups below, since it connects the person factory with the profile
  // request that they start.
  WSQVPersonInfoRequestModel::installProfileFetch();
  auto persons = QVPersonItemFactory::getInstance();
  int reloads = 0;
  auto token = fnd::NotificationCenter::defaultCenter().observe("QVCachePostsDidLoadNotification",
                                                                [&](const fnd::Notification&) { ++reloads; });
  reply(apitest::envelope("{\"user\":{\"id\":\"bare\",\"name\":\"有名字\"}}"));
  auto bare = persons->personItemWithPersonIdUpdateInfoInfNotExist(std::string("bare"), true);
  // The person exists by now but has no name yet, and its first fetch is still under way. The call
  // starts another instead of joining the first.
  persons->personItemWithPersonIdUpdateInfoInfNotExist(std::string("bare"), true);
  EXPECT_EQ(persons->requestPool().size(), 2u) << "two fetches of one person are kept as specified";
  // A request leaves the pool when it ends, whether it succeeded or failed, so an empty pool is
  // the sign that everything has been answered.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return persons->requestPool().empty(); }, 60));
  EXPECT_EQ(bare->name(), "有名字");
  // The notification goes out once per successful fetch and not once per person.
  EXPECT_EQ(reloads, 2);
  EXPECT_EQ(valueOf(lastSent().query, "user"), "bare");

  // Freed before the answer: a new person of the id takes the values.
  bare.reset();
  reply(apitest::envelope("{\"user\":{\"id\":\"gone\",\"name\":\"回来\"}}"));
  // The returned person is not kept, so nothing in this test holds it when the answer arrives. The
  // pool keeps the request going regardless.
  persons->personItemWithPersonIdUpdateInfoInfNotExist(std::string("gone"), true);
  ASSERT_EQ(persons->requestPool().size(), 1u);
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return persons->requestPool().empty(); }, 60));
  EXPECT_EQ(reloads, 3);

  // A failure drops the request and leaves the person bare.
  reply(apitest::envelope("{}", 500, "busy"));
  // This person is kept, because the check is that it still has no name after the failure.
  auto still = persons->personItemWithPersonIdUpdateInfoInfNotExist(std::string("nobody"), true);
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return persons->requestPool().empty(); }, 60));
  EXPECT_FALSE(still->name());
  // The failed fetch must not announce anything, so the counter stays where the one before left
  // it.
  EXPECT_EQ(reloads, 3);
}

// The blocks are read in the order mobile, weibo, qqconnect, and reading stops at the first that
// is missing. What was read by then stays in the model although the load is reported as failed.
TEST_F(People, AMissingJoinedFriendsBlockFailsButKeepsWhatCameBefore) {
  home_.signIn("u1");
  auto m = std::make_shared<WSQVRecommendInternalUnreadRequestModel>();
  EXPECT_FALSE(m->unreadItemsAlreadyGot());
  // The weibo block is left out while the one after it is present, which shows whether reading
  // goes on past the gap.
  reply(apitest::envelope("{\"mobile\":{\"list\":[{\"id\":\"m1\"},{\"id\":\"m2\"}]},\"qqconnect\":{\"list\":[{}]}}"));
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(caller_->lastCode(), 805);
  // True in spite of the 805, so this flag must not be taken for a sign that all three lists are
  // there.
  EXPECT_TRUE(m->unreadItemsAlreadyGot());
  ASSERT_TRUE(m->mobileUnreadItems());
  EXPECT_EQ(m->mobileUnreadItems()->size(), 2u);
  // The list is unset here, unlike the empty list that an empty weibo block gives in the table of
  // rows.
  EXPECT_FALSE(m->weiboUnreadItems());
  EXPECT_FALSE(m->qqConnectUnreadItems()) << "stops at the first missing block";
}

// The two kinds of list treat a bad entry differently: a relation list keeps a place for it, while
// a recommendation list drops it. The number of relation items therefore equals the number of
// entries in the reply, and the number of groups may be smaller.
TEST_F(People, ListsKeepEveryEntryWhileRecommendationsSkipWhatIsNoDictionary) {
  reply(apitest::envelope("{\"users\":{\"list\":[{\"id\":\"1\"},{\"id\":\"2\"},{\"id\":\"3\"},7]}}"));
  auto hot = std::make_shared<WSQVHotPlayersRequestModel>();
  ASSERT_TRUE(loadAndWait(hot));
  ASSERT_EQ(hot->relationItems().size(), 4u);
  // The number 7 has become a relation without an id, so code that goes through a relation list
  // has to expect items with no id.
  EXPECT_FALSE(hot->relationItems()[3]->qvId());

  home_.signIn("u1");
  reply(apitest::envelope(
      "{\"recommends\":{\"list\":[{\"tag\":\"a\",\"users\":[{\"id\":\"r\",\"user\":{\"id\":\"x\"}},{\"id\":\"s\"}],"
      "\"tags\":[\"t1\",{\"tag\":\"t2\"}],\"coverImage\":{\"urlPattern\":\"http://h/{w}x{h}.jpg\"}},{},{},\"no\"]}}"));
  auto reg = std::make_shared<WSQVRecommendUserRegRequestModel>();
  ASSERT_TRUE(loadAndWait(reg));
  auto group = reg->personsGroupItem();
  ASSERT_TRUE(group);
  // Of the four entries the two empty dictionaries count as groups and the string does not, which
  // gives 3.
  ASSERT_EQ(group->groupItems().size(), 3u);
  auto first = std::dynamic_pointer_cast<QVRecommendPersonsGroupItem>(group->groupItems()[0]);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->personItems().size(), 1u) << "the persons of the relation entries that have one";
  EXPECT_EQ(std::dynamic_pointer_cast<QVPersonItem>(first->personItems()[0])->qvId(), "x");
  // A tag may come as a plain string or as a dictionary with a tag field, and both forms end up in
  // the same list.
  EXPECT_EQ(first->tagItems().size(), 2u);
  ASSERT_TRUE(first->normalImageItem());
  ASSERT_TRUE(first->normalImageUrl());
  // The expected address is made by the image item itself for a side of 55, so this checks which
  // size is chosen and not how the pattern is filled in.
  EXPECT_EQ(first->normalImageUrl(), first->normalImageItem()->imageUrlWithSide(55));
  // The reply has no image for the selected state, and the cover image is not used in its place.
  EXPECT_FALSE(first->selectedImageUrl());
}

}  // namespace
