// The timelines: one row per model, then the logic the timelines carry (page
// size, entry types, the signed-in user, pinned posts, play states, the
// nearby file, the random wall, the pinned-post check).
#include <gtest/gtest.h>

#include "Class/App/QVDataHelper.h"
#include "Class/RUXI-Common/Items/QVDecoratorItemFactory.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVFeedCardItem.h"
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRSSFeedItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"

using namespace endpointtest;

namespace {

// Builds one "Post" entry of a timeline list. The unread flag sits on the entry, beside the post,
// while the id and author go inside the post. The arguments are pasted in without JSON escaping,
// so an id must not hold a quote or a backslash.
std::string postEntry(const std::string& id, bool unread = false, const std::string& author = "a1") {
  return "{\"type\":\"Post\",\"unread\":" + std::string(unread ? "true" : "false") + ",\"post\":{\"id\":\"" + id +
         "\",\"author\":{\"id\":\"" + author + "\"}}}";
}

// Wraps entries in the paged object the timelines read:
// {"feeds":{"list":[...],"hasMore":true,"nextCursorId":"c2"}}. The entries come as comma-joined
// JSON without brackets, so an empty string gives an empty list. A cursor is written even when
// hasMore is false, which lets a test send a last page that still names one.
std::string page(const std::string& keyword, const std::string& entries, bool hasMore = true,
                 const std::string& cursor = "c2") {
  return "{\"" + keyword + "\":{\"list\":[" + entries + "],\"hasMore\":" + (hasMore ? "true" : "false") +
         ",\"nextCursorId\":\"" + cursor + "\"}}";
}

// Seven entries of which a plain timeline keeps four: Post, Likes, AlbumLikes and AlbumCreate. The
// other three have to be dropped: "POST" differs in case, "Banner" is no known word, and the last
// has no type. Adding an entry here changes the counts expected in two tests below.
const std::string kMixed = postEntry("p1") +
                           ",{\"type\":\"Likes\",\"likes\":[{\"id\":\"p2\"}],\"author\":{\"id\":\"a2\"}},"
                           "{\"type\":\"AlbumLikes\",\"likes\":[]},{\"type\":\"AlbumCreate\",\"albums\":[]},"
                           "{\"type\":\"POST\"},{\"type\":\"Banner\"},{\"id\":\"no type\"}";

size_t feedCount(WSQVBaseRequestModel& m) { return as<WSQVFeedsRequestModel>(m).feedItems().size(); }

// The fixture adds nothing of its own; home_ (the signed-in user) and caller_ (the delegate that
// counts successes, failures and reports) come from EndpointFixture.
class Feeds : public EndpointFixture {};

TEST_F(Feeds, EveryTimelineModelSendsAndReadsWhatItsRowSays) {
  // Both pages are locals of the test, so the c_str() pointers handed to the rows stay valid until
  // runRows has returned.
  const std::string feeds = page("feeds", kMixed);
  const std::string tagged = page("discoveries", kMixed);
  // Neither this lambda nor the next captures anything. That lets the ?: in the row builder turn
  // both into one function pointer type; with a capture in either, it would no longer compile.
  auto four = [](WSQVBaseRequestModel& m) { EXPECT_EQ(feedCount(m), 4u); };
  auto one = [](WSQVBaseRequestModel& m) { EXPECT_EQ(feedCount(m), 1u); };
  // A space and non-ASCII characters cannot stand in a URL as they are, so rows using these values
  // also exercise the encoding of the query.
  const fnd::Value user("u 9"), tag("雨 天");
  // A timeline row: a GET with no form whose errors are shown, reading the
  // mixed page as four entries (a tag timeline's page as one).
  using Inputs = std::vector<std::pair<std::string, fnd::Value>>;
  using Keys = std::vector<std::string>;
  // Fills in a Row from what differs between timelines. The tagPage flag picks the reply and its
  // check together: the "discoveries" page goes with a count of one, the "feeds" page with a count
  // of four.
  auto timeline = [&](const char* model, const char* path, Inputs inputs, Keys query, Keys required, Login login,
                      bool tagPage = false) {
    return Row{.model = model,
               .path = path,
               .inputs = std::move(inputs),
               .query = std::move(query),
               .required = std::move(required),
               .login = login,
               .response = tagPage ? tagged.c_str() : feeds.c_str(),
               .check = tagPage ? one : four};
  };
  // The query lists name keys the request carries even when no input sets them: count, ruxi for
  // the signed-in user, and latitude and longitude for the nearby timeline. The required list
  // names just the inputs the model cannot do without, so asc appears in query but not there.
  std::vector<Row> rows = {
      timeline("WSQVTimelineRequestModel", "v2/timeline", {}, {"count", "ruxi"}, {}, Login::Needed),
      timeline("WSQVTimelinePostRequestModel", "v2/timeline/post", {}, {"count", "ruxi"}, {}, Login::Needed),
      timeline("WSQVHotFeedsRequestModel", "v2/timeline/recommend", {}, {"count"}, {}, Login::Needed),
      timeline("WSQVTopFavedFeedsRequestModel", "v2/timeline/topfaved", {}, {"count"}, {}, Login::Needed),
      timeline("WSQVRecommendRandomFeedsRequestModel", "v2/timeline/recommend/random", {}, {"count"}, {},
               Login::Needed),
      timeline("WSQVTimelineLikeRequestModel", "v2/timeline/activity", {}, {"count", "ruxi"}, {}, Login::Needed),
      timeline("WSQVFavorPostFeedsRequestModel", "v2/favor/post", {}, {"count", "ruxi"}, {}, Login::Needed),
      timeline("WSQVProfileTimelineRequestModel", "v2/timeline/profile", {{"user", user}}, {"count", "user"}, {"user"},
               Login::Needed),
      timeline("WSQVProfilePostFeedsRequestModel", "v2/timeline/profile/post",
               {{"user", user}, {"asc", fnd::Value(true)}}, {"asc", "count", "user"}, {"user"}, Login::Free),
      timeline("WSQVProfilePostAndLikeRequestModel", "v2/timeline/profile/postandlike",
               {{"user", user}, {"asc", fnd::Value(true)}}, {"asc", "count", "user"}, {"user"}, Login::Free),
      timeline("WSQVProfileLikeFeedsRequestModel", "v2/timeline/profile/fav", {{"user", user}}, {"count", "user"},
               {"user"}, Login::Free),
      timeline("WSQVFriendTagFeedsRequestModel", "v2/timeline/tag/friend", {{"tag", tag}}, {"count", "tag"}, {"tag"},
               Login::Needed),
      timeline("WSQVChannelPlayFeedsReqeusetModel", "v2/tag/channlplay", {{"tag", tag}}, {"count", "tag"}, {"tag"},
               Login::Free),
      timeline("WSQVNearbyFeedsRequestModel", "v2/timeline/nearby", {}, {"count", "latitude", "longitude"}, {},
               Login::Needed),
      timeline("WSQVHotTagFeedsRequestModel", "v2/timeline/tag/hot", {{"tag", tag}}, {"count", "tag"}, {"tag"},
               Login::Free, true),
      timeline("WSQVNewTagFeedsRequestModel", "v2/timeline/tag/new_new", {{"tag", tag}}, {"count", "tag"}, {"tag"},
               Login::Free, true),
      timeline("WSQVFeatureTagFeedsRequestModel", "v2/timeline/tag/hot_new", {{"tag", tag}}, {"count", "tag"}, {"tag"},
               Login::Free, true),
      {.model = "WSQVProfilePostTopCheckRequestModel",
       .path = "v2/timeline/profile/post/top",
       .inputs = {{"user", user}},
       .query = {"user"},
       .required = {"user"},
       .login = Login::Free,
       .shows = false,
       .response = "{\"feeds\":{\"list\":[{\"id\":\"t1\"},{\"id\":\"t2\"}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // The reply lists t1 and then t2, and the model has to end on t2, the last entry.
             // These entries carry no type word and have their id at the top, unlike the ones
             // postEntry builds.
             auto item = as<WSQVProfilePostTopCheckRequestModel>(m).postFeedItem();
             ASSERT_TRUE(item && item->postItem());
             EXPECT_EQ(item->postItem()->qvId(), "t2");
           }},
      {.model = "WSQVTimelineRSSRequestModel",
       .path = "v2/timeline/rss",
       .query = {"ruxi"},
       .response =
           "{\"rssFeeds\":{\"list\":[{\"type\":\"plain\"},{\"type\":\"other\"},\"x\",{\"type\":\"userPostsUpdate\"}]}}",
       .check = [](WSQVBaseRequestModel& m) { EXPECT_EQ(as<WSQVTimelineRSSRequestModel>(m).items().size(), 2u); }},
      {.model = "WSQVFeedCardsRequestModel",
       .path = "v2/feedcard",
       .shows = false,
       .response = "{\"feedCards\":{\"list\":[{\"id\":\"k1\"},{\"id\":\"k2\"}]}}",
       .check =
           [](WSQVBaseRequestModel& m) { EXPECT_EQ(as<WSQVFeedCardsRequestModel>(m).feedCardItems().size(), 2u); }},
      {.model = "WSQVDiscoveryRequestModel",
       .path = "v2/timeline/channel",
       .inputs = {{"channel", fnd::Value("ch1")}},
       .query = {"channel"},
       .login = Login::Free,
       .response =
           "{\"discoveries\":{\"list\":[{\"type\":\"Post\",\"post\":{\"id\":\"d1\"}},{\"type\":\"Unknown\"},{\"type\":"
           "\"Nope\"}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // Three entries go in and one comes out. An entry whose type word the model doesn't
             // know is dropped and leaves no placeholder, so positions in the result need not
             // match positions in the reply.
             const auto& items = as<WSQVDiscoveryRequestModel>(m).discoveryItems();
             ASSERT_EQ(items.size(), 1u);
             EXPECT_EQ(items[0]->type(), 2u);
           }},
      {.model = "WSQVTimelineNeededRequestModel",
       .path = "v1/timeline/needed",
       .shows = false,
       .response = "{\"needed\":true}",
       .check = [](WSQVBaseRequestModel& m) { EXPECT_TRUE(as<WSQVTimelineNeededRequestModel>(m).needed()); }},
  };
  runRows(rows);
}

// "v2/timeline": the sorted, escaped query with the user, pages by cursor, 802
// for a next page without one, 808 while signed out.
TEST_F(Feeds, TheFollowedTimelinePagesByCursorForTheSignedInUser) {
  // The ampersand would split the query if it went out raw; further down it is expected as u%261.
  home_.signIn("u&1");
  auto m = std::make_shared<WSQVTimelineRequestModel>();
  // A next page is asked for before any page has given a cursor. loadAndWait is true once a report
  // arrives, also when that report is a failure, so the code and the empty request list have to be
  // checked separately.
  ASSERT_TRUE(loadAndWait(m, true));
  EXPECT_EQ(caller_->lastCode(), 802);
  EXPECT_TRUE(requests().empty());

  reply(apitest::envelope(page("feeds", postEntry("p1"), true, "c/2")));
  ASSERT_TRUE(loadAndWait(m));
  auto target = requests().back().target;
  // The target is cut at Device-Id, so the comparison stops before that key's value. The keys are
  // sorted without regard to case: count comes before Device-Id, and ruxi before User-Agent on the
  // next line, where plain byte order would put the capitals first.
  EXPECT_EQ(target.substr(0, target.find("Device-Id")), "/api/v2/timeline?Accept-Language=zh_CN&count=20&");
  EXPECT_NE(target.find("&ruxi=u%261&User-Agent="), std::string::npos) << target;
  EXPECT_EQ(m->nextCursorId(), "c/2");

  reply(apitest::envelope(page("feeds", postEntry("p2"), false, "c3")));
  ASSERT_TRUE(loadAndWait(m, true));
  Sent next = lastSent();
  EXPECT_EQ(ownKeys(next.query), (std::vector<std::string>{"count", "cursor", "ruxi"}));
  // The cursor is checked twice: decoded here as c/2, and in the raw target as c%2F2, which shows
  // it was escaped exactly once.
  EXPECT_EQ(valueOf(next.query, "cursor"), "c/2");
  EXPECT_NE(requests().back().target.find("cursor=c%2F2"), std::string::npos);
  ASSERT_EQ(m->feedItems().size(), 1u) << "a next page replaces the entries";
  EXPECT_FALSE(m->hasMoreData());
}

// Shows how the page size changes from load to load. A size of 3 holds for the first page and the
// next two ask for 20 again, while a size of 2 stays on each of the three loads.
TEST_F(Feeds, AFeedsModelAsksForTwentyAgainAfterOneOtherSizeButKeepsTwo) {
  home_.signIn("u1");
  // This one reply answers each load of the test. Its list is empty, but page() still gives it the
  // cursor c2, without which the next pages would end in 802 and send nothing.
  reply(apitest::envelope(page("feeds", "")));
  struct Case {
    int64_t set;
    std::vector<std::string> counts;  // first page, then two next pages
  };
  for (const Case& c : std::vector<Case>{{3, {"3", "20", "20"}}, {2, {"2", "2", "2"}}, {20, {"20", "20", "20"}}}) {
    auto m = std::make_shared<WSQVHotFeedsRequestModel>();
    m->setCount(c.set);
    std::vector<std::string> sent;
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(loadAndWait(m, i > 0));
      sent.push_back(valueOf(lastSent().query, "count"));
    }
    EXPECT_EQ(sent, c.counts) << c.set;
  }
  // The random wall ignores both setters: neither 0 screens nor a count of 5 reaches the query. It
  // asks for 42, which is three screens of fourteen.
  auto random = std::make_shared<WSQVRecommendRandomFeedsRequestModel>();
  random->setScreensCount(0);
  random->setCount(5);
  ASSERT_TRUE(loadAndWait(random));
  EXPECT_EQ(valueOf(lastSent().query, "count"), "42");
}

TEST_F(Feeds, EntriesAreBuiltByTheirExactTypeWord) {
  home_.signIn("u1");
  reply(apitest::envelope(page("feeds", kMixed)));
  auto m = std::make_shared<WSQVTimelineRequestModel>();
  ASSERT_TRUE(loadAndWait(m));
  const auto& items = m->feedItems();
  ASSERT_EQ(items.size(), 4u);
  // The result keeps the order of the reply, so the post comes first and the three like entries
  // follow it.
  EXPECT_TRUE(std::dynamic_pointer_cast<QVPostFeedItem>(items[0]));
  std::vector<uint64_t> likeTypes;
  for (size_t i = 1; i < 4; ++i) {
    auto like = std::dynamic_pointer_cast<QVLikeFeedItem>(items[i]);
    ASSERT_TRUE(like);
    likeTypes.push_back(like->likeType());
  }
  // Likes, AlbumLikes and AlbumCreate share one item class and differ by this number. The two
  // album entries hold empty lists and still become items.
  EXPECT_EQ(likeTypes, (std::vector<uint64_t>{1, 2, 3}));

  // The liked posts of a person's likes are all marked as liked by the user;
  // the likes page only when it lists the user's own likes (u1 is signed in).
  struct Case {
    std::shared_ptr<WSQVFeedsRequestModel> model;
    const char* user;
    bool favored;
  };
  for (const auto& c : std::vector<Case>{{std::make_shared<WSQVTimelineLikeRequestModel>(), "u2", false},
                                         {std::make_shared<WSQVProfileLikeFeedsRequestModel>(), "u1", true},
                                         {std::make_shared<WSQVProfileLikeFeedsRequestModel>(), "u2", false},
                                         {std::make_shared<WSQVProfilePostAndLikeRequestModel>(), "u2", true}}) {
    c.model->setInputValue("user", fnd::Value(c.user));
    // The reply says favored is false in each case, so a true can only come from the model. The id
    // is made from the user and the expected flag (lpu20, lpu11, lpu20, lpu21), so a case
    // expecting true never shares a post with one expecting false, and no mark can leak between
    // them.
    reply(apitest::envelope(page("feeds", "{\"type\":\"Likes\",\"likes\":[{\"id\":\"lp" + std::string(c.user) +
                                              std::to_string(c.favored) + "\",\"favored\":false}]}")));
    ASSERT_TRUE(loadAndWait(c.model));
    ASSERT_EQ(c.model->feedItems().size(), 1u);
    auto like = std::dynamic_pointer_cast<QVLikeFeedItem>(c.model->feedItems()[0]);
    // The && chain stops at the first null, so a wrong item class or a missing post list fails the
    // test here and is not dereferenced.
    ASSERT_TRUE(like && like->postItems() && like->postItems()->size() == 1);
    auto post = std::dynamic_pointer_cast<QVPostItem>((*like->postItems())[0]);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->favored(), c.favored) << c.model->className();
  }
}

TEST_F(Feeds, APersonsPostsStartAtThePinnedPostAndMarkPlayStatesFromTheNetworkOnly) {
  home_.signIn("u1");
  auto m = std::make_shared<WSQVProfilePostFeedsRequestModel>();
  m->setUserId("a1");
  m->setPinPostId("pin 1");
  reply(apitest::envelope(
      page("feeds", postEntry("pp1", true) + "," + postEntry("pp2") + "," + postEntry("pp3"), true, "n2")));
  // pp3 was played in part before: it keeps that state.
  auto earlier = QVRawItem::createWithDict<QVPostFeedItem>(fnd::parseJson(postEntry("pp3")));
  earlier->postItem()->decoratorItemAs<QVPostDecoratorItem>()->setPlayState(2);
  ASSERT_TRUE(loadAndWait(m));
  // On the first page the pinned post stands in for a cursor: an underscore followed by its id.
  EXPECT_EQ(valueOf(lastSent().query, "cursor"), "_pin 1");
  auto state = [&](size_t i) {
    auto entry = std::dynamic_pointer_cast<QVPostFeedItem>(m->feedItems()[i]);
    return entry->postItem()->decoratorItemAs<QVPostDecoratorItem>()->playState();
  };
  ASSERT_EQ(m->feedItems().size(), 3u);
  // An unread entry becomes 1 (pp1). An entry that is not unread becomes 3 (pp2), unless it
  // already had the state 2, which is left as it was (pp3).
  EXPECT_EQ(state(0), 1);
  EXPECT_EQ(state(1), 3);
  EXPECT_EQ(state(2), 2);

  // The last page names the person's earliest post; its cursor is the reply's.
  reply(apitest::envelope(page("feeds", postEntry("pp4", true) + "," + postEntry("pp5"), false, "n3")));
  ASSERT_TRUE(loadAndWait(m, true));
  // With a cursor from the last reply, the pinned post no longer plays a part: the request carries
  // n2, not the underscore form.
  EXPECT_EQ(valueOf(lastSent().query, "cursor"), "n2");
  auto author = std::dynamic_pointer_cast<QVPostFeedItem>(m->feedItems()[1])->postItem()->author();
  ASSERT_TRUE(author);
  // The reply has hasMore false, so its last entry, pp5, is taken as the earliest post. It is
  // stored on the author's decorator and not on the model.
  EXPECT_EQ(author->decoratorItemAs<QVPersonDecoratorItem>()->earlistPostId(), "pp5");

  // A reply served from the response cache leaves the play states alone.
  auto cached = std::make_shared<WSQVProfilePostFeedsRequestModel>();
  cached->setUserId("a1");
  reply(apitest::envelope(page("feeds", postEntry("pc1", true), true, "x")));
  ASSERT_TRUE(loadAndWait(cached));  // stored in the cache
  auto pc1 = std::dynamic_pointer_cast<QVPostFeedItem>(cached->feedItems()[0])->postItem();
  // The network load has just dealt with pc1 as an unread entry. Setting 3 by hand gives a state
  // the cached reply, which still says unread, would disturb if it were applied again.
  pc1->decoratorItemAs<QVPostDecoratorItem>()->setPlayState(3);
  size_t sent = requests().size();
  // loadLocalData is called directly here, so the test sets the delegate itself. The report count
  // is read before the call, because a report that came in first would otherwise be waited for a
  // second time.
  cached->setDelegate(caller_);
  size_t before = caller_->reports();
  cached->loadLocalData();
  ASSERT_TRUE(waitForReports(*caller_, before + 1));
  EXPECT_EQ(requests().size(), sent) << "served from the cache";
  EXPECT_EQ(pc1->decoratorItemAs<QVPostDecoratorItem>()->playState(), 3);
}

TEST_F(Feeds, NearbyKeepsItsFirstNetworkPageAndShowsItAgainWithoutARequest) {
  home_.signIn("u1");
  auto m = std::make_shared<WSQVNearbyFeedsRequestModel>();
  m->setDelegate(caller_);
  m->loadLocalData();  // no file yet: nothing at all
  // There is no report to wait for, so idle() gives any stray work its chance to run before the
  // counts are checked.
  idle();
  EXPECT_EQ(caller_->reports(), 0u);
  EXPECT_TRUE(requests().empty());

  m->setLatitude(31.2);
  m->setLongitude(121.5);
  reply(apitest::envelope(page("feeds", postEntry("n1") + "," + postEntry("n2"), true, "c2")));
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_FALSE(m->didUseLocalCache());
  // Coordinates go out with six decimals, so 31.2 is sent as 31.200000.
  EXPECT_EQ(valueOf(lastSent().query, "latitude"), "31.200000");
  EXPECT_EQ(valueOf(lastSent().query, "longitude"), "121.500000");
  reply(apitest::envelope(page("feeds", postEntry("n3"), false, "c3")));
  ASSERT_TRUE(loadAndWait(m, true));  // a next page is never kept
  EXPECT_EQ(m->feedItems().size(), 1u);

  // A fresh model has no entries of its own, so what it shows must come from the kept page. It has
  // to be n1 and n2, two entries; a single n3 would mean the next page had replaced the file.
  auto again = std::make_shared<WSQVNearbyFeedsRequestModel>();
  again->setDelegate(caller_);
  size_t sent = requests().size();
  size_t before = caller_->reports();
  again->loadLocalData();
  ASSERT_TRUE(waitForReports(*caller_, before + 1));
  EXPECT_EQ(requests().size(), sent);
  EXPECT_TRUE(again->didUseLocalCache());
  ASSERT_EQ(again->feedItems().size(), 2u);
  EXPECT_EQ(std::dynamic_pointer_cast<QVPostFeedItem>(again->feedItems()[1])->postItem()->qvId(), "n2");
  EXPECT_TRUE(again->customHandle());

  // A corrupt file: nothing at all.
  ASSERT_TRUE(QVDataHelper::writeDataToCachesLogFile(fnd::Value::data({'{', 'x'}), "bath"));
  before = caller_->reports();
  std::make_shared<WSQVNearbyFeedsRequestModel>()->loadLocalData();
  idle();
  EXPECT_EQ(caller_->reports(), before);
}

TEST_F(Feeds, TheRandomWallHandsOutFourteenPerScreenAndWrapsAfterThree) {
  home_.signIn("u1");
  struct Case {
    int entries;
    // With 30 entries the screens start at 0, 14 and 28 and hold 14, 14 and 2; the fourth call
    // starts over at 0. With 10 entries the second and third screens are empty, yet they still
    // count as screens before the wrap.
    std::vector<size_t> screens;  // sizes of six calls
  };
  const std::vector<Case> cases = {
      {10, {10, 0, 0, 10, 0, 0}}, {42, {14, 14, 14, 14, 14, 14}}, {30, {14, 14, 2, 14, 14, 2}}};
  for (const auto& c : cases) {
    std::string entries;
    for (int i = 0; i < c.entries; ++i) entries += (i ? "," : "") + postEntry("r" + std::to_string(i));
    reply(apitest::envelope(page("feeds", entries)));
    auto m = std::make_shared<WSQVRecommendRandomFeedsRequestModel>();
    EXPECT_FALSE(m->currentPostItems().has_value()) << "nil without entries";
    ASSERT_TRUE(loadAndWait(m));
    std::vector<size_t> sizes;
    std::vector<bool> refresh;
    for (int i = 0; i < 6; ++i) {
      // needRefresh has to be read before currentPostItems, because handing out a screen moves the
      // wall on. It is true ahead of calls one and four, where a round of three begins.
      refresh.push_back(m->needRefresh());
      auto screen = m->currentPostItems();
      // Once entries are loaded, a screen past their end is an empty list and not nil. Nil is kept
      // for a wall that has no entries at all.
      ASSERT_TRUE(screen.has_value());
      sizes.push_back(screen->size());
    }
    EXPECT_EQ(sizes, c.screens) << c.entries;
    EXPECT_EQ(refresh, (std::vector<bool>{true, false, false, true, false, false}));
  }
  auto first = std::make_shared<WSQVRecommendRandomFeedsRequestModel>();
  reply(apitest::envelope(page("feeds", postEntry("s0") + "," + postEntry("s1"))));
  ASSERT_TRUE(loadAndWait(first));
  auto screen = first->currentPostItems();
  ASSERT_EQ(screen->size(), 2u);
  // The screen starts with the feed's own first entry, so the order of the reply is kept and the
  // wall is not shuffled here.
  EXPECT_EQ((*screen)[0], first->feedItems()[0]);
}

TEST_F(Feeds, ThePinnedPostCheckWithoutFeedsSucceedsAndKeepsWhatItHad) {
  auto m = std::make_shared<WSQVProfilePostTopCheckRequestModel>();
  m->setUserId("a1");
  reply(apitest::envelope("{\"feeds\":{\"list\":[{\"id\":\"t1\"}]}}"));
  ASSERT_TRUE(loadAndWait(m));
  ASSERT_TRUE(m->postFeedItem());
  // Held to compare identity later: the model must keep this very item, not build an equal one.
  auto kept = m->postFeedItem();
  // None of these replies has an object under "feeds": the key is missing, holds an array, or the
  // whole reply is a string. Each still counts as a success.
  for (const char* response : {"{}", "{\"feeds\":[1]}", "\"x\""}) {
    reply(apitest::envelope(response));
    int before = caller_->successes;
    ASSERT_TRUE(loadAndWait(m));
    EXPECT_EQ(caller_->successes, before + 1) << response;
    EXPECT_EQ(m->postFeedItem(), kept);
  }
  // Here "feeds" is an object but has no list, and that is a failure: 805, unlike the three
  // replies above.
  reply(apitest::envelope("{\"feeds\":{\"nolist\":1}}"));
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(caller_->lastCode(), 805);
}

TEST_F(Feeds, FirstPagesOfThePostOnlyAndSubscriptionTimelinesWaitHalfASecond) {
  home_.signIn("u1");
  // One body carries both "feeds" and "rssFeeds", so the same reply serves the two models. Each
  // part names a cursor, which the next page further down needs.
  reply(apitest::envelope(page("feeds", "").substr(0, 0) + "{\"feeds\":{\"list\":[],\"nextCursorId\":\"c\"},"
                                                           "\"rssFeeds\":{\"list\":[],\"nextCursorId\":\"c\"}}"));
  // The casts give both elements one type. A braced list in a range-based for cannot be deduced
  // from two different pointer types.
  for (std::shared_ptr<WSQVBaseRequestModel> m :
       {std::static_pointer_cast<WSQVBaseRequestModel>(std::make_shared<WSQVTimelinePostRequestModel>()),
        std::static_pointer_cast<WSQVBaseRequestModel>(std::make_shared<WSQVTimelineRSSRequestModel>())}) {
    SCOPED_TRACE(m->className());
    double start = fnd::now();
    ASSERT_TRUE(loadAndWait(m));
    // Measured from before the load to the report, so a reply that arrives at once must still be
    // held back for half a second.
    EXPECT_GE(caller_->reportTimes.back() - start, 0.5);
    EXPECT_EQ(m->minTimeSpent(), 0.5);
    ASSERT_TRUE(loadAndWait(m, true));
    // The minimum is set anew for each load: 0.5 after a first page and 0 after a next page on the
    // same model.
    EXPECT_EQ(m->minTimeSpent(), 0);
  }
}

}  // namespace
