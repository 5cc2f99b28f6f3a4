// Search, nearby and places: one row per model that asks the API host, then
// the trimmed and untrimmed keywords, friends of known networks, positions
// written as python writes "%f", the place service's own addresses (and only
// web addresses), and the position handed to the analytics kit.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "Class/Controllers/Discovery/QVPOIItem.h"
#include "Class/Controllers/Share/QVExternalPersonItem.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPOIConstantsItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/DrawnToast.h"

using namespace endpointtest;

namespace {

// Fixture for the search and place tests. It adds only an address builder; the caller, the
// scripted server and the load helpers come from EndpointFixture.
class Search : public EndpointFixture {
 protected:
  // Builds an absolute address on the loopback server for the place models, which take their
  // address as an input instead of a fixed path. Nothing is put between port and path, so the path
  // must begin with a slash.
  std::string placeAddress(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(server_.port()) + path;
  }
};

TEST_F(Search, EverySearchAndNearbyModelSendsAndReadsWhatItsRowSays) {
  // The spaces show whether a model trims. The "&" must be escaped on the way out, since a bare
  // one would end the value early when the query is split into pairs.
  const fnd::Value keyword(" 雨 &");
  // One person in the list but 12 hits in total, so a count taken from the list length would show
  // as 1.
  const char* people =
      "{\"users\":{\"list\":[{\"id\":\"r1\",\"user\":{\"id\":\"p1\"}}],\"hasMore\":false},\"totalHits\":12}";
  // One friend from a known network and one from an unknown one; three rows share this reply.
  const char* eusers =
      "{\"eusers\":{\"list\":[{\"name\":\"a\",\"type\":\"weibo\"},{\"name\":\"b\",\"type\":\"other\"}]}}";
  // Of the two friends in the reply only the "weibo" one survives, as type 2; "other" is dropped.
  // The cast is to the common friend-search class, so the Sina and QQ rows can use the same check.
  // The size assertion leaves the lambda before found[0] could be read from an empty list.
  auto oneFriend = [](WSQVBaseRequestModel& m) {
    const auto& found = as<WSQVSearchExternalPersonsRequestModel>(m).externalPersonItems();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->type(), 2);
  };
  std::vector<Row> rows = {
      {.model = "WSQVSearchRequestModel",
       .path = "v2/search",
       .inputs = {{"keyword", keyword}},
       .query = {"keyword"},
       .response = "{\"tags\":{\"list\":[{\"tag\":\"雨\"},1]},\"users\":{\"list\":[{\"user\":{\"id\":\"p1\"}},{"
                   "\"user\":null},{}]},"
                   "\"albums\":{\"list\":[{\"id\":\"a1\"},{\"id\":\"a2\"}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // The reply mixes good and broken entries. The bare 1 among the tags gives no item,
             // and of the three user entries the null user and the empty object are skipped, which
             // leaves p1.
             auto& s = as<WSQVSearchRequestModel>(m);
             ASSERT_EQ(s.tagItems().size(), 1u);
             ASSERT_EQ(s.personItems().size(), 1u);
             EXPECT_EQ(s.personItems()[0]->qvId(), "p1");
             ASSERT_EQ(s.albumItems().size(), 2u);
             EXPECT_EQ(s.albumItems()[1]->qvId(), "a2");
             EXPECT_EQ(s.keyword(), "雨 &") << "keeps the trimmed text";
           }},
      {.model = "WSQVSearchSuggestRequestModel",
       .path = "v2/search/suggest/text",
       .inputs = {{"keyword", keyword}},
       .query = {"keyword"},
       .required = {"keyword"},
       .login = Login::Free,
       .response = "{\"texts\":{\"list\":[{\"text\":\"雨天\"},\"raw\"],\"hasMore\":false}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // Entries are kept as they came: the bare string "raw" stays in the list beside the
             // object, where the full search drops a tag that is not an object.
             const fnd::Array& texts = as<WSQVSearchSuggestRequestModel>(m).keywords();
             ASSERT_EQ(texts.size(), 2u);
             EXPECT_EQ(texts[0]["text"], fnd::Value("雨天"));
             EXPECT_EQ(texts[1], fnd::Value("raw"));
           }},
      {.model = "WSQVSearchTamselRequestModel",
       .path = "v2/search/tamsel",
       .inputs = {{"key", keyword}},
       .query = {"count", "key"},
       .required = {"key"},
       .login = Login::Free,
       .response = people,
       .check =
           [](WSQVBaseRequestModel& m) {
             // The total is read from totalHits, beside the users group and not inside it.
             auto& s = as<WSQVSearchTamselRequestModel>(m);
             EXPECT_EQ(s.totalCount(), 12);
             ASSERT_EQ(s.relationItems().size(), 1u);
           }},
      {.model = "WSQVSearchExternalPersonsRequestModel",
       .path = "",
       .inputs = {{"key", keyword}},
       .query = {"key"},
       .response = eusers,
       .check = oneFriend},
      {.model = "WSQVSearchSinaExternalRequestModel",
       .path = "v2/search/sina",
       .inputs = {{"key", keyword}},
       .query = {"key"},
       .response = eusers,
       .check = oneFriend},
      {.model = "WSQVSearchQQWeiboExternalRequestModel",
       .path = "v2/search/qqconnect",
       .inputs = {{"key", keyword}},
       .query = {"key"},
       .response = eusers,
       .check = oneFriend},
      {.model = "WSQVSearchAtRequestModel",
       .path = "v2/search/at",
       .inputs = {{"key", keyword}},
       .query = {"key"},
       .response = "{\"users\":{\"list\":[{\"name\":\"a\",\"nickname\":\"A\",\"type\":\"tamsel\"},{}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // An empty object still becomes an item here, hence two; the network word "tamsel"
             // reads as type 1.
             const auto& ticks = as<WSQVSearchAtRequestModel>(m).personTickItems();
             ASSERT_EQ(ticks.size(), 2u);
             EXPECT_EQ(ticks[0]->type(), 1);
           }},
      {.model = "WSQVNearbyPersonsRequestModel",
       .path = "v2/user/nearby",
       .inputs = {{"latitude", fnd::Value(39.9042)}, {"longitude", fnd::Value(-116.4)}},
       .query = {"count", "latitude", "longitude"},
       .login = Login::Free,
       .response = people},
      {.model = "WSQVRecordMyLocationRequestModel",
       .path = "v1/user/nearby/recordme",
       .method = "POST",
       .inputs = {{"latitude", fnd::Value(1.5)}, {"longitude", fnd::Value(2.25)}},
       .form = {"latitude", "longitude"},
       .shows = false},
      {.model = "WSQVGuideRequestModel", .path = "v1/guide", .shows = false},
      {.model = "WSQVPOIConstantsRequestModel",
       .path = "v1/poi/constants",
       .inputs = {{"lat", fnd::Value(3.0)}, {"lng", fnd::Value(4.0)}},
       .query = {"lat", "lng"},
       .shows = false,
       .response = "{\"search\":[\"http://p/1\",\"http://p/2\"],\"create\":\"http://p/c\",\"convert\":\"http://p/v\"}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto item = as<WSQVPOIConstantsRequestModel>(m).poiConstantsItem();
             ASSERT_TRUE(item);
             EXPECT_EQ(item->createAPI(), "http://p/c");
             EXPECT_EQ(item->convertAPI(), "http://p/v");
           }},
  };
  // The full search row names no required input because a blank keyword there is not answered with
  // 802: nothing is sent and nothing is reported, as the next test shows.
  runRows(rows);
}

// Blank keywords must end in silence, neither request nor report. The same class then sends a
// trimmed keyword and refuses an incomplete reply.
TEST_F(Search, TheFullSearchTrimsAndSendsNothingForABlankKeyword) {
  home_.signIn("u1");
  reply(apitest::envelope("{\"tags\":{\"list\":[]},\"users\":{\"list\":[]},\"albums\":{\"list\":[]}}"));
  for (const char* blank : {"   ", " \n\t ", ""}) {
    auto m = std::make_shared<WSQVSearchRequestModel>();
    m->setKeyword(std::string(blank));
    m->setDelegate(caller_);
    // Plain load() and a fixed idle are used because loadAndWait returns false when no report
    // comes, which is the expected outcome here.
    m->load();
    idle(1);
  }
  // A keyword that was never set is a separate case from an empty string, and must be just as
  // quiet.
  auto none = std::make_shared<WSQVSearchRequestModel>();
  none->setDelegate(caller_);
  none->load();
  idle(1);
  // Covers the four loads above, three blank texts and one unset. It has to stand before the first
  // real load, which adds a request and a report.
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(caller_->reports(), 0u);

  auto m = std::make_shared<WSQVSearchRequestModel>();
  // Only the ends are trimmed: the newline, the outer spaces and the tab go, while the space
  // between the two characters stays.
  m->setKeyword(std::string("\n 晴 天 \t"));
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(valueOf(lastSent().query, "keyword"), "晴 天");
  EXPECT_EQ(m->keyword(), "晴 天");

  reply(apitest::envelope("{\"tags\":{\"list\":[]},\"users\":{\"list\":[]}}"));
  // loadAndWait is true for a failure too, as it only waits for a report, so the code below tells
  // the outcome.
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(caller_->lastCode(), 805) << "a reply without the albums group";
}

TEST_F(Search, SuggestionsTrimTheQueryOnlyAndMentionsSendTheTextUntrimmed) {
  home_.signIn("u1");
  // One reply serves both models: suggestions read the texts group, mentions the users group.
  reply(apitest::envelope("{\"texts\":{\"list\":[]},\"users\":{\"list\":[]}}"));
  auto suggest = std::make_shared<WSQVSearchSuggestRequestModel>();
  suggest->setKeyword(std::string("  雨 "));
  ASSERT_TRUE(loadAndWait(suggest));
  EXPECT_EQ(valueOf(lastSent().query, "keyword"), "雨");
  // Unlike the full search, this model trims only what it sends; its own keyword keeps the spaces.
  EXPECT_EQ(suggest->keyword(), "  雨 ");

  auto at = std::make_shared<WSQVSearchAtRequestModel>();
  at->setKeyword(std::string(" 小 "));
  ASSERT_TRUE(loadAndWait(at));
  EXPECT_EQ(valueOf(lastSent().query, "key"), " 小 ");
  // Both counts are already above zero from the loads before, so the blank loads are compared with
  // these marks.
  size_t before = requests().size();
  size_t reports = caller_->reports();
  // Blankness is still judged without the white space, although the text is sent with it: " 小 "
  // goes out whole, " \n " does not go out.
  at->setKeyword(std::string(" \n "));
  at->load();
  idle(1);
  at->setKeyword(std::nullopt);
  at->load();
  idle(1);
  EXPECT_EQ(requests().size(), before);
  EXPECT_EQ(caller_->reports(), reports);
}

TEST_F(Search, FriendSearchKeepsKnownNetworksInOrder) {
  home_.signIn("u1");
  reply(apitest::envelope(
      "{\"eusers\":{\"list\":[{\"name\":\"q\",\"type\":\"QQCONNECT\"},{\"name\":\"x\",\"type\":\"msn\"},"
      "{\"name\":\"none\"},{\"name\":\"t\",\"type\":\"Tamsel\"},{\"name\":\"null\",\"type\":null},7]}}"));
  // Flattens the friends to name and type pairs, so one comparison covers which are kept, their
  // order and their type. Taking the common base class lets it read both models.
  auto kept = [](const WSQVSearchExternalPersonsRequestModel& m) {
    std::vector<std::pair<std::string, int64_t>> out;
    for (const auto& p : m.externalPersonItems()) out.emplace_back(p->personName().value_or(""), p->type());
    return out;
  };
  // The microblog search keeps a friend that names no network, as a Weibo friend.
  auto sina = std::make_shared<WSQVSearchSinaExternalRequestModel>();
  ASSERT_TRUE(loadAndWait(sina));
  // Six entries become four: "msn" is unknown and 7 is not an object. A missing type and a null
  // type both count as 2, and the network words match whatever their case, "QQCONNECT" as 8 and
  // "Tamsel" as 1.
  EXPECT_EQ(kept(*sina), (std::vector<std::pair<std::string, int64_t>>{{"q", 8}, {"none", 2}, {"t", 1}, {"null", 2}}));
  EXPECT_EQ(countOf(lastSent().query, "key"), 0u) << "no keyword, no key";
  // The QQ search drops it: without a network word its type is 0 (the person item's reading).
  auto qq = std::make_shared<WSQVSearchQQWeiboExternalRequestModel>();
  ASSERT_TRUE(loadAndWait(qq));
  EXPECT_EQ(kept(*qq), (std::vector<std::pair<std::string, int64_t>>{{"q", 8}, {"t", 1}}));
}

TEST_F(Search, PositionsAreWrittenAsPythonWritesPercentFAndTheSameNumbersGoToAnalytics) {
  home_.signIn("u1");
  reply(apitest::envelope("{\"users\":{\"list\":[]}}"));
  // A position that was never set is sent as zero, not left out of the query.
  auto unset = std::make_shared<WSQVNearbyPersonsRequestModel>();
  ASSERT_TRUE(loadAndWait(unset));
  EXPECT_EQ(valueOf(lastSent().query, "latitude"), "0.000000");
  EXPECT_EQ(valueOf(lastSent().query, "longitude"), "0.000000");

  // The fixed seed repeats the same random positions from run to run, so a failure can be
  // reproduced.
  std::mt19937 random(2026);
  std::uniform_real_distribution<double> degrees(-180.0, 180.0);
  // Values at the edge of the sixth decimal. -0.0000004 is written "-0.000000", sign kept; others
  // lie next to a half step, where the exact binary value decides the rounding.
  std::vector<double> values = {39.9042, -0.0000004, 0.0000005, 89.9999995, -179.1234565};
  for (int i = 0; i < 8; ++i) values.push_back(degrees(random));
  std::string args;
  for (double v : values) {
    char text[40];
    // 17 significant digits bring a double back unchanged, so python formats the very number the
    // model gets. The leading space separates the command's arguments.
    std::snprintf(text, sizeof text, " %.17g", v);
    args += text;
  }
  std::string expected;
  // Arguments after -c's program text go to the program, so a negative number is not taken for an
  // option, and argv[1:] starts at the first value.
  ASSERT_EQ(
      testsupport::runCommand(
          "python3 -c 'import sys; print(\" \".join(\"%f\" % float(a) for a in sys.argv[1:]))'" + args, &expected),
      0);
  // print ends with a newline, which would otherwise stick to the last number. The size check
  // keeps the indexing of want below in range.
  std::vector<std::string> want = fnd::split(fnd::trimWhitespaceAndNewlines(expected), " ");
  ASSERT_EQ(want.size(), values.size());
  // The loop counts calls from zero, so anything logged earlier has to be cleared first.
  kits::FirstAnalyticsKit::shared().resetForTesting();
  reply(apitest::envelope("{}"));
  // 5 + 8 = 13 values, so i takes 0, 2 up to 10 and makes six pairs; testing i + 1 keeps the odd
  // last value from reading past the end.
  for (size_t i = 0; i + 1 < values.size(); i += 2) {
    auto record = std::make_shared<WSQVRecordMyLocationRequestModel>();
    record->setLatitude(values[i]);
    record->setLongitude(values[i + 1]);
    ASSERT_TRUE(loadAndWait(record));
    Sent sent = lastSent();
    EXPECT_EQ(valueOf(sent.form, "latitude"), want[i]);
    EXPECT_EQ(valueOf(sent.form, "longitude"), want[i + 1]);
    auto calls = kits::FirstAnalyticsKit::shared().callsNamed("setLatitude");
    // One call per load: at i = 4, the third record, the log holds 4 / 2 + 1 = 3.
    ASSERT_EQ(calls.size(), i / 2 + 1);
    // The kit gets the unrounded doubles, so these are compared with values and not with the
    // six-decimal text in want.
    EXPECT_EQ(calls.back().arguments["latitude"].doubleValue(), values[i]);
    EXPECT_EQ(calls.back().arguments["longitude"].doubleValue(), values[i + 1]);
    EXPECT_EQ(calls.back().arguments["horizontalAccuracy"].doubleValue(), 0.0);
    EXPECT_EQ(calls.back().arguments["verticalAccuracy"].doubleValue(), 0.0);
  }
}

TEST_F(Search, PlaceModelsAskTheirOwnAddressWithLatAndLng) {
  home_.signIn("u1");
  route("POST", "/place/v1/search",
        apitest::envelope("{\"venues\":[{\"name\":\"咖啡\",\"latitude\":1.5,\"longitude\":2.5},{\"name\":\"书店\"}]}"));
  // The longitude comes as a string on purpose; it must still be read as the number 116.25 below.
  route("GET", "/place/v1/coord/convert", apitest::envelope("{\"lat\":39.5,\"lng\":\"116.25\"}"));
  route("POST", "/place/v1/create", apitest::envelope("{\"venues\":[{\"name\":\"旧\"},{\"name\":\"新地方\"}]}"));
  auto search = std::make_shared<WSQVPOISearchRequestModel>();
  search->setApi(placeAddress("/place/v1/search"));
  search->setLatitude(39.9042);
  search->setLongitude(116.4074);
  search->setQurry(std::string("咖 啡"));
  ASSERT_TRUE(loadAndWait(search));
  // A failed load also ends the wait, so success is checked on its own, with the last code printed
  // if it did not come.
  ASSERT_EQ(caller_->successes, 1) << caller_->lastCode();
  Sent sent = lastSent();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/place/v1/search");
  EXPECT_EQ(ownKeys(sent.form), (std::vector<std::string>{"lat", "lng", "q"}));
  EXPECT_EQ(valueOf(sent.form, "lat"), "39.904200");
  EXPECT_EQ(valueOf(sent.form, "lng"), "116.407400");
  // The name is taken from the address, without the host and the leading "/place".
  EXPECT_EQ(search->modelName(), "/v1/search");
  ASSERT_EQ(search->poiItems().size(), 2u);
  EXPECT_EQ(search->poiItems()[0]->name(), "咖啡");
  EXPECT_FALSE(search->hasMoreData());

  route("POST", "/place/v1/search", apitest::envelope("{\"venues\":[]}"));
  ASSERT_TRUE(loadAndWait(search));
  EXPECT_EQ(search->poiItems().size(), 2u) << "an empty answer keeps the places";

  auto convert = std::make_shared<WSQVPOIConvertRequestModel>();
  convert->setApi(placeAddress("/place/v1/coord/convert?"));
  convert->setLatitude(1);
  convert->setLongitude(-2);
  ASSERT_TRUE(loadAndWait(convert));
  sent = lastSent();
  EXPECT_EQ(sent.path, "/place/v1/coord/convert");
  auto target = requests().back().target;
  EXPECT_EQ(target.find("??"), std::string::npos) << target;
  EXPECT_EQ(ownKeys(sent.query), (std::vector<std::string>{"lat", "lng"}));
  EXPECT_EQ(valueOf(sent.query, "lng"), "-2.000000");
  EXPECT_TRUE(convert->converted());
  EXPECT_EQ(convert->resLatitude(), 39.5);
  EXPECT_EQ(convert->resLongitude(), 116.25);

  auto create = std::make_shared<WSQVPOICreateRequestModel>();
  create->setApi(placeAddress("/place/v1/create"));
  create->setName(std::string("新地方"));
  ASSERT_TRUE(loadAndWait(create));
  // lat and lng are sent even though this model was given no position.
  EXPECT_EQ(ownKeys(lastSent().form), (std::vector<std::string>{"lat", "lng", "name"}));
  ASSERT_TRUE(create->poiItem());
  EXPECT_EQ(create->poiItem()->name(), "新地方") << "the last venue";

  // An object without venues replaces the earlier place with an empty one, where the search above
  // kept its old list. A reply that is an array is refused with 805.
  route("POST", "/place/v1/create", apitest::envelope("{}"));
  ASSERT_TRUE(loadAndWait(create));
  ASSERT_TRUE(create->poiItem());
  EXPECT_FALSE(create->poiItem()->name()) << "an empty place";
  route("POST", "/place/v1/create", apitest::envelope("[]"));
  ASSERT_TRUE(loadAndWait(create));
  EXPECT_EQ(caller_->lastCode(), 805);
}

// Six addresses times three models: every load must give exactly one failure to the delegate, draw
// no toast and send nothing. That differs from a blank keyword, which is not reported at all.
TEST_F(Search, PlaceModelsUseOnlyWebAddressesAndReportTheRestSilently) {
  testsupport::ToastWindow screen;  // where an error would be drawn
  home_.signIn("u1");
  reply(apitest::envelope("{\"venues\":[{\"name\":\"x\"}]}"));
  const std::vector<std::optional<std::string>> addresses = {std::nullopt,
                                                             std::string("file:///etc/passwd"),
                                                             std::string("ftp://127.0.0.1/x"),
                                                             std::string("javascript:alert(1)"),
                                                             std::string("/relative/only"),
                                                             std::string("")};
  for (const auto& address : addresses) {
    SCOPED_TRACE(address.value_or("(nil)"));
    for (const char* name : {"WSQVPOISearchRequestModel", "WSQVPOIConvertRequestModel", "WSQVPOICreateRequestModel"}) {
      SCOPED_TRACE(name);
      auto m = makeModel(name);
      // The nil case leaves the input unset, which is not the same as setting the empty string at
      // the end of the list.
      if (address) m->setInputValue("api", fnd::Value(*address));
      size_t failures = caller_->failures.size();
      ASSERT_TRUE(loadAndWait(m));
      EXPECT_EQ(caller_->failures.size(), failures + 1);
      // 808 is the signed-out failure; ruling it out shows that the address was refused and not
      // the login.
      EXPECT_NE(caller_->lastCode(), 808);
      EXPECT_TRUE(testsupport::noToastWithin(0.5)) << "the place models show no error";
    }
  }
  EXPECT_TRUE(requests().empty());
}

}  // namespace
