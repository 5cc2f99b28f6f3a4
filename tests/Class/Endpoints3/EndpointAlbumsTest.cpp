// Albums: one row per model, then the search's trimmed keyword, the own
// albums' first page of 21, the repeated "post" field of a replaced album,
// the likers wrapped into an album item, and the replies that fail.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAlbumRequestModels.h"
#include "Platform/Foundation/Json.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"

using namespace endpointtest;

namespace {

// Drives the album request models from both ends. The tests set inputs, load against a canned
// reply from reply(), then compare the recorded request and the items the model read. caller_
// records what the delegate is told, and home_ supplies the signed-in user where a test needs one.
// A reply stays in force for later loads until another replaces it, so several tests set it once
// before a loop.
class Albums : public EndpointFixture {};

// The total of 57 differs from the two listed albums, so a model that counted its list instead of
// reading totalHits would be noticed. totalHits stands beside the albums object, not inside it.
// The cursor c1 is what a second page has to send back.
const char* kAlbumPage =
    "{\"albums\":{\"list\":[{\"id\":\"a1\",\"title\":\"夏\"},{\"id\":\"a2\",\"title\":\"冬\"}],\"hasMore\":true,"
    "\"nextCursorId\":\"c1\"},\"totalHits\":57}";
// The id a9 occurs in no request of these tests, so a model that returns it must have read it from
// the reply rather than echoed its own input.
const char* kOneAlbum = "{\"album\":{\"id\":\"a9\",\"title\":\"新\"}}";

// T is the type whose albumItems() is read, not necessarily the model named in the row. Rows for
// several models share one T, so such a model must stay usable as that T.
template <class T>
void expectTwoAlbums(WSQVBaseRequestModel& m) {
  const auto& albums = as<T>(m).albumItems();
  // A failed ASSERT returns from this helper alone, not from the test that called it. Here that is
  // enough to keep albums[1] from being read out of range. Looking at the second entry also shows
  // that the order of the reply is kept.
  ASSERT_EQ(albums.size(), 2u);
  EXPECT_EQ(albums[1]->qvId(), "a2");
  EXPECT_EQ(albums[1]->title(), "冬");
}

void expectOneAlbum(WSQVBaseRequestModel& m) {
  auto album = as<WSQVAlbumSingleRequestModel>(m).albumItem();
  // The pointer must be checked with ASSERT, because the next line dereferences it and an EXPECT
  // would carry on into a null.
  ASSERT_TRUE(album);
  EXPECT_EQ(album->qvId(), "a9");
}

TEST_F(Albums, EveryAlbumModelSendsAndReadsWhatItsRowSays) {
  // The space in the id makes it a value that has to be encoded on its way into a query or form,
  // which a plain id would not test.
  const fnd::Value album("a 1");
  const fnd::Value user("u2");
  // Designated initializers must follow the order in which Row declares its fields, and a field
  // left out takes its default. A key sent several times is listed several times: the content
  // update names "post" three times for its three ids. An empty path marks a model that has none
  // of its own.
  std::vector<Row> rows = {
      {.model = "WSQVAlbumsRequestModel",
       .path = "",
       .query = {"count"},
       .response = kAlbumPage,
       .check = expectTwoAlbums<WSQVAlbumsRequestModel>},
      {.model = "WSQVFavorAlbumsRequestModel",
       .path = "v2/album/favor/list",
       .query = {"count", "ruxi"},
       .response = kAlbumPage,
       .check = expectTwoAlbums<WSQVAlbumsRequestModel>},
      {.model = "WSQVProfileAlbumsRequestModel",
       .path = "v2/timeline/profile/album",
       .inputs = {{"user", user}},
       .query = {"count", "user"},
       .required = {"user"},
       .response = kAlbumPage,
       .check = expectTwoAlbums<WSQVAlbumsRequestModel>},
      {.model = "WSQVSearchAlbumRequestModel",
       .path = "v2/search/album",
       .inputs = {{"keyword", fnd::Value(" 夏天 ")}},
       .query = {"count", "keyword"},
       .response = kAlbumPage,
       .check =
           [](WSQVBaseRequestModel& m) {
             // The list is checked through the shared type, while the total needs the search model
             // itself. Its 57 comes from totalHits.
             expectTwoAlbums<WSQVAlbumsRequestModel>(m);
             EXPECT_EQ(as<WSQVSearchAlbumRequestModel>(m).totalCount(), 57);
           }},
      {.model = "WSQVPostAlbumRequestModel",
       .path = "",
       .query = {"count"},
       .response = kAlbumPage,
       .check = expectTwoAlbums<WSQVPostAlbumRequestModel>},
      {.model = "WSQVFoundedAlbumsRequestModel",
       .path = "v2/timeline/profile/album",
       .inputs = {{"user", user}},
       .query = {"count", "user"},
       .response = kAlbumPage,
       .check = expectTwoAlbums<WSQVPostAlbumRequestModel>},
      {.model = "WSQVFavoredAlbumsRequestModel",
       .path = "v2/album/favor/list",
       .inputs = {{"user", user}},
       .query = {"count", "user"},
       .response = kAlbumPage,
       .check = expectTwoAlbums<WSQVPostAlbumRequestModel>},
      {.model = "QVPostAlbumBaseListRequestModel",
       .path = "",
       .inputs = {{"user", user}},
       .query = {"count", "user"},
       .response = kAlbumPage,
       .check = expectTwoAlbums<QVPostAlbumBaseListRequestModel>},
      {.model = "QVPostAlbumMineListRequestModel",
       .path = "v2/timeline/profile/album",
       .inputs = {{"user", user}},
       .query = {"count", "user"},
       .response = kAlbumPage,
       .check = expectTwoAlbums<QVPostAlbumBaseListRequestModel>},
      {.model = "QVPostAlbumFavorListRequestModel",
       .path = "v2/album/favor/list",
       .inputs = {{"user", user}},
       .query = {"count", "user"},
       .response = kAlbumPage,
       .check = expectTwoAlbums<QVPostAlbumBaseListRequestModel>},
      {.model = "WSQVAlbumRecommendListRequestModel",
       .path = "v2/album/recommend/list",
       .inputs = {{"type", fnd::Value("hot")}},
       .query = {"type"},
       .required = {"type"},
       .response = kAlbumPage,
       .check =
           [](WSQVBaseRequestModel& m) {
             expectTwoAlbums<WSQVAlbumRecommendListRequestModel>(m);
             // The recommendations do not count as the main request of the current screen. A model
             // can answer either way: the gift messages are expected to say true.
             EXPECT_FALSE(m.mainRequestForCurrentVC());
           }},
      {.model = "WSQVAlbumInfoRequestModel",
       .path = "v2/album/get/info",
       .inputs = {{"album", album}},
       .query = {"album"},
       .required = {"album"},
       .login = Login::Free,
       .shows = false,
       .response = kOneAlbum,
       .check = expectOneAlbum},
      {.model = "WSQVAlbumPostsRequestModel",
       .path = "v2/album/get/posts",
       .inputs = {{"album", album}},
       .query = {"album", "count"},
       .required = {"album"},
       .login = Login::Free,
       .response = "{\"posts\":{\"list\":[{\"id\":\"p1\"},{\"id\":\"p2\"}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             const auto& posts = as<WSQVAlbumPostsRequestModel>(m).postItems();
             ASSERT_EQ(posts.size(), 2u);
             EXPECT_EQ(posts[0]->qvId(), "p1");
           }},
      {.model = "WSQVAlbumFavedRequestModel",
       .path = "v2/album/faved",
       .inputs = {{"album", album}, {"user", user}},
       .query = {"album", "count", "user"},
       .required = {"album"},
       .login = Login::Free,
       .shows = false,
       .response = "{\"users\":{\"list\":[{\"id\":\"f1\"},{\"id\":\"f2\"}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // The reply carries people and no album, so the album item here is built by the model
             // itself around the list it has just read.
             auto& likers = as<WSQVAlbumFavedRequestModel>(m);
             ASSERT_EQ(likers.relationItems().size(), 2u);
             auto wrapped = likers.albumItem();
             ASSERT_TRUE(wrapped);
             ASSERT_TRUE(wrapped->favors());
             // This compares the two lists entry by entry, so the wrapped album must hold the same
             // likers in the same order.
             EXPECT_EQ(*wrapped->favors(), likers.relationItems());
             // The wrapper does not take over the requested id: although the row sends the album
             // "a 1", the item has neither id nor title. Code that receives it cannot tell from
             // the item which album was liked.
             EXPECT_FALSE(wrapped->qvId());
             EXPECT_FALSE(wrapped->title());
           }},
      {.model = "WSQVAlbumCreateRequestModel",
       .path = "v2/album",
       .method = "POST",
       .inputs = {{"title", fnd::Value("新专辑")}, {"summary", fnd::Value("s")}},
       .form = {"title", "summary"},
       .required = {"title"},
       .response = kOneAlbum,
       .check = expectOneAlbum},
      {.model = "WSQVAlbumUpdateMetaRequestModel",
       .path = "v2/album/update/meta",
       .method = "POST",
       .inputs = {{"album", album},
                  {"title", fnd::Value("t")},
                  {"summary", fnd::Value("s")},
                  {"coverImage", fnd::Value("i7")}},
       .form = {"album", "title", "summary", "coverImage"},
       .required = {"album", "title"},
       .response = kOneAlbum,
       .check = expectOneAlbum},
      {.model = "WSQVAlbumUpdateContentRequestModel",
       .path = "v2/album/update/content",
       .method = "POST",
       .inputs = {{"album", album},
                  {"post", fnd::Value(fnd::Array{fnd::Value("p3"), fnd::Value("p1"), fnd::Value("p2")})}},
       .form = {"album", "post", "post", "post"},
       .required = {"album"},
       .response = kOneAlbum,
       .check = expectOneAlbum},
      {.model = "WSQVAlbumUpdateAddRequestModel",
       .path = "v2/album/update/add",
       .method = "POST",
       .inputs = {{"album", album}, {"post", fnd::Value("p1")}},
       .form = {"album", "post"},
       .required = {"album", "post"}},
      {.model = "WSQVAlbumUpdateRemoveRequestModel",
       .path = "v2/album/update/remove",
       .method = "POST",
       .inputs = {{"album", album}, {"post", fnd::Value("p1")}},
       .form = {"album", "post"},
       .required = {"album", "post"}},
      {.model = "WSQVAlbumDeleteRequestModel",
       .path = "v1/album/delete",
       .method = "POST",
       .inputs = {{"album", album}},
       .form = {"album"},
       .required = {"album"}},
      {.model = "WSQVAlbumFavRequestModel",
       .path = "v1/album/favor",
       .method = "POST",
       .inputs = {{"album", album}},
       .form = {"album"},
       .required = {"album"}},
      {.model = "WSQVAlbumUnFavRequestModel",
       .path = "v1/album/favor/delete",
       .method = "POST",
       .inputs = {{"album", album}},
       .form = {"album"},
       .required = {"album"}},
      {.model = "WSQVReportAlbumRequestModel",
       .path = "v1/report/album",
       .method = "POST",
       .inputs = {{"id", album}, {"type", fnd::Value("2")}},
       .form = {"id", "type"},
       .required = {"id", "type"}},
  };
  runRows(rows);
}

// A blank keyword stops the load without a word to the delegate. That differs from a missing
// required input, which is reported with 802. Signing in first keeps a missing login from being
// the cause of the silence.
TEST_F(Albums, TheSearchSendsItsKeywordTrimmedAndABlankOneNotAtAll) {
  home_.signIn("u1");
  reply(apitest::envelope(kAlbumPage));
  auto m = std::make_shared<WSQVSearchAlbumRequestModel>();
  for (const char* blank : {"", "   ", " \n\t "}) {
    m->setKeyword(blank);
    // The delegate is set and load() called by hand because loadAndWait waits for a report, and
    // here none is expected.
    m->setDelegate(caller_);
    m->load();
  }
  m->setKeyword(std::nullopt);
  m->load();
  // Absence proves something only once pending work has had its chance to run, so this must come
  // before the two checks below.
  idle();
  EXPECT_EQ(caller_->reports(), 0u);
  EXPECT_TRUE(requests().empty());
  // Trimming touches the ends alone: the newline and outer spaces go, the space between the two
  // characters stays. The getter returns the trimmed text as well, not what was passed in.
  m->setKeyword("\n 夏 天  ");
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(m->keyword(), "夏 天");
  EXPECT_EQ(valueOf(lastSent().query, "keyword"), "夏 天");
  EXPECT_EQ(m->totalCount(), 57);
  reply(apitest::envelope("{\"albums\":{\"list\":[]}}"));
  // The second argument asks for the following page. As that reply has no totalHits, the count
  // falls from 57 to 0 instead of keeping the value of the page before.
  ASSERT_TRUE(loadAndWait(m, true));
  EXPECT_EQ(m->totalCount(), 0) << "no hits named";
}

// The size depends on whether the list's user is the signed-in one. With u1 signed in, a list for
// u1 asks for 21, while u2 and a list without a user ask for 20. An unset user is therefore not
// treated as the own one.
TEST_F(Albums, TheOwnAlbumsFirstPageHoldsTwentyOne) {
  home_.signIn("u1");
  struct Case {
    std::optional<std::string> user;
    const char* first;
  };
  for (const auto& c : std::vector<Case>{{"u1", "21"}, {"u2", "20"}, {std::nullopt, "20"}}) {
    SCOPED_TRACE(c.user.value_or("nobody"));
    auto m = std::make_shared<QVPostAlbumMineListRequestModel>();
    m->setUserId(c.user);
    reply(apitest::envelope(kAlbumPage));
    ASSERT_TRUE(loadAndWait(m));
    EXPECT_EQ(valueOf(lastSent().query, "count"), c.first);
    // The same canned page answers again, but this load continues from the first: the size is 20
    // for each user, the own one included, and the cursor is the c1 that the first reply named.
    ASSERT_TRUE(loadAndWait(m, true));
    EXPECT_EQ(valueOf(lastSent().query, "count"), "20");
    EXPECT_EQ(valueOf(lastSent().query, "cursor"), "c1");
  }
}

TEST_F(Albums, ReplacingAnAlbumSendsOnePostFieldPerIdInOrder) {
  home_.signIn("u1");
  reply(apitest::envelope(kOneAlbum));
  struct Case {
    // Empty and unset are separate cases, since a model could send an empty "post" field for one
    // and leave it out for the other. Both must send none.
    std::optional<std::vector<std::string>> ids;
  };
  // The ids are deliberately out of order, so a form that sorted its values would give p1, p2, p3
  // and fail.
  for (const auto& c :
       std::vector<Case>{{std::vector<std::string>{"p3", "p1", "p2"}}, {std::vector<std::string>{}}, {std::nullopt}}) {
    auto m = std::make_shared<WSQVAlbumUpdateContentRequestModel>();
    m->setAlbumId("a1");
    m->setPostIds(c.ids);
    ASSERT_TRUE(loadAndWait(m));
    Sent sent = lastSent();
    std::vector<std::string> posts;
    // The form is walked pair by pair because the key repeats, and looking up a single value would
    // hide the other ids and their order.
    for (const auto& [k, v] : sent.form) {
      if (k == "post") posts.push_back(v);
    }
    // An unset list is expected to look like an empty one on the wire. The load still goes out in
    // both cases, because the album is the sole required input.
    EXPECT_EQ(posts, c.ids.value_or(std::vector<std::string>{}));
    // Repeating belongs to "post" alone; three posts must not bring three "album" fields.
    EXPECT_EQ(countOf(sent.form, "album"), 1u);
  }
  // Made with blocks it keeps its path and method.
  auto blocks =
      WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVAlbumUpdateContentRequestModel>([] {}, [] {});
  // modelName() gives the request path, not the name of the class, which is className(). Nothing
  // is loaded here, so both values must already be settled when the object is made.
  EXPECT_EQ(blocks->modelName(), "v2/album/update/content");
  EXPECT_EQ(blocks->methodName(), "POST");
  // Editing without summary and cover sends album and title only.
  auto meta = std::make_shared<WSQVAlbumUpdateMetaRequestModel>();
  meta->setAlbumId("a1");
  meta->setTitle("t");
  ASSERT_TRUE(loadAndWait(meta));
  // The complete key list is compared, so a summary or coverImage sent as an empty field would
  // fail too.
  EXPECT_EQ(ownKeys(lastSent().form), (std::vector<std::string>{"album", "title"}));
}

// The post held in live has the same id as the one in the reply but another caption. If the model
// reused that object, the pointers would be equal and "old" would turn into "new" under whoever is
// showing it.
TEST_F(Albums, AlbumPostsAreNewObjectsEvenWhenShownElsewhere) {
  auto live = QVPostItemFactory::getInstance()->postItemWithInfo(fnd::parseJson("{\"id\":\"p1\",\"caption\":\"old\"}"));
  ASSERT_TRUE(live);
  reply(apitest::envelope("{\"posts\":{\"list\":[{\"id\":\"p1\",\"caption\":\"new\"}]}}"));
  auto m = std::make_shared<WSQVAlbumPostsRequestModel>();
  m->setAlbumId("a1");
  ASSERT_TRUE(loadAndWait(m));
  ASSERT_EQ(m->postItems().size(), 1u);
  EXPECT_NE(m->postItems()[0], live);
  EXPECT_EQ(live->caption(), "old");
}

TEST_F(Albums, SingleAlbumRepliesOfTheWrongShapeFailWith805) {
  home_.signIn("u1");
  struct Case {
    std::shared_ptr<WSQVBaseRequestModel> model;
    const char* response;
  };
  // The required inputs are set on each model, so a failure below comes from the reply. Without
  // them the load would end with 802 before sending.
  auto info = std::make_shared<WSQVAlbumInfoRequestModel>();
  info->setAlbumId("a1");
  auto create = std::make_shared<WSQVAlbumCreateRequestModel>();
  create->setTitle("t");
  auto recommend = std::make_shared<WSQVAlbumRecommendListRequestModel>();
  recommend->setType("hot");
  // The shapes differ in depth: the expected key is missing, it holds a string or an array instead
  // of an object, or the reply's data is itself an array or a string. One model is loaded several
  // times, so a failure must not keep it from loading again.
  for (const auto& c : std::vector<Case>{{info, "{}"},
                                         {info, "{\"album\":\"a1\"}"},
                                         {info, "[]"},
                                         {create, "\"a1\""},
                                         {recommend, "{\"albums\":[]}"},
                                         {recommend, "{}"}}) {
    SCOPED_TRACE(std::string(c.model->className()) + " " + c.response);
    reply(apitest::envelope(c.response));
    // A true result means that the load was reported, not that it succeeded; the code on the next
    // line tells the two apart.
    ASSERT_TRUE(loadAndWait(c.model));
    EXPECT_EQ(caller_->lastCode(), 805);
  }
  EXPECT_FALSE(info->albumItem());
  EXPECT_FALSE(info->displayErrorInfo()) << "its failures reach the delegate without an alert";
}

// The founded list and the profile list share the path v2/timeline/profile/album, yet differ in
// their needs. The first leaves the user out and still goes out, the second refuses to load
// without one.
TEST_F(Albums, PersonlessListsSendNoUserButAProfileListNeedsOne) {
  home_.signIn("u1");
  reply(apitest::envelope(kAlbumPage));
  for (const char* name : {"QVPostAlbumMineListRequestModel", "QVPostAlbumFavorListRequestModel",
                           "WSQVFoundedAlbumsRequestModel", "WSQVFavoredAlbumsRequestModel"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(loadAndWait(makeModel(name)));
    EXPECT_EQ(ownKeys(lastSent().query), (std::vector<std::string>{"count"}));
  }
  // Counting the requests before and after separates a refusal inside the model from an error the
  // server might have sent.
  size_t before = requests().size();
  ASSERT_TRUE(loadAndWait(std::make_shared<WSQVProfileAlbumsRequestModel>()));
  EXPECT_EQ(caller_->lastCode(), 802);
  EXPECT_EQ(requests().size(), before);
}

}  // namespace
