/*
 * Exercises the strategy that files statistics records by numeric type into the newest session and
 * formats the closed sessions for upload. Most tests feed addStatObjectForType() and read the
 * buckets of lastNormalSession(), so a session has to be added first: the fixture does it in its
 * constructor, and tests with their own strategy do it themselves. Sessions and failed requests
 * are both capped at ten, with the oldest dropped. The redaction tests first check the text
 * functions alone, then file records and check what the session kept.
 */
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Statistics/FWStatMultiMediaRecordItem.h"
#include "Class/RUXI-Common/Statistics/FWStatNormalSession.h"
#include "Class/RUXI-Common/Statistics/FWStatNormalStrategy.h"
#include "Platform/Foundation/KeyedArchive.h"
#include "tests/support/TestSupport.h"

namespace {

using fnd::Value;

class FWStatNormalStrategyTest : public ::testing::Test {
 protected:
  // Runs after the members are built, so the first session takes its start time from the virtual
  // clock at 1.7e9 seconds.
  FWStatNormalStrategyTest() { strategy.addNewSessionWithLastCrashed(false); }
  // Looks up the newest session on each call, so after another addNewSessionWithLastCrashed() it
  // returns a different one. Tests that need an older session go through sessions().
  std::shared_ptr<FWStatNormalSession> session() { return strategy.lastNormalSession(); }

  // Has to stay above strategy: members are built in this order, and the expected start text
  // "1700000000" depends on the clock being set first.
  testsupport::VirtualTime time{1.7e9};
  FWStatNormalStrategy strategy;
};

// Every bucket of a session as a comparable value.
Value snapshot(const FWStatNormalSession& s) {
  // The media records are taken from the formatted session, as one value that covers every medium
  // and network together.
  fnd::Value media = s.formatRecord()["multiMedia"];
  // The keys are the type numbers as text, which lets a test match a record's type to its bucket.
  // The deep copy detaches the result from the session, so a record filed later cannot show
  // through in a snapshot taken before it.
  return Value::dict({{"0", s.viewControllerCounts()},
                      {"1", s.imageFilterCounts()},
                      {"2", s.audioFilterCounts()},
                      {"3", s.weatherTemplateCounts()},
                      {"4", s.failedRequests()},
                      {"5", s.loginErroLogs()},
                      {"6", s.lastCrashedViewControllerName()},
                      {"7", s.pushInfo()},
                      {"8", s.statistics()},
                      {"9", s.errorLogs()},
                      {"10", media},
                      {"11", s.cdnLogs()},
                      {"12", s.uploadLogs()},
                      {"13", s.usageInfo()},
                      {"14", s.countInfo()},
                      {"15", s.giftViewedCounts()},
                      {"16", s.giftPresentCounts()}})
      .deepCopy();
}

TEST_F(FWStatNormalStrategyTest, EachTypeLandsInItsBucketAndNoOther) {
  struct Case {
    int64_t type;
    Value record;
    const char* bucket;
  };
  // Each row holds a record that its type accepts, either a bare text or a dictionary with the
  // needed keys. Types 15 and 16 use the same gift name on purpose, to show that viewed and
  // presented gifts do not mix.
  const Case cases[] = {
      {0, Value::dict({{"name", "Feeds"}, {"time", 2.5}, {"title", ""}}), "0"},
      {1, "Lomo", "1"},
      {2, "大叔", "2"},
      {3, "tpl-7", "3"},
      {4, Value::dict({{"name", "WSQVFeedsRequestModel"}, {"network", "Wifi"}, {"errorCode", "807"}, {"response", ""}}),
       "4"},
      {5, "(TencentSSO error userCancle", "5"},
      {6, "QVProfileViewController", "6"},
      {7, Value::dict({{"aps", Value::dict({{"alert", "hi"}})}, {"type", "post"}}), "7"},
      {8, "stat-123", "8"},
      {9, "[ERROR] [Net] boom", "9"},
      {10, Value::dict({{"mediaType", "image"}, {"network", "wifi"}, {"failed", false}, {"timeSpent", 0.4}}), "10"},
      {11, Value::dict({{"url", "http://cdn.example/a.jpg"}, {"statusCode", "200"}}), "11"},
      {12, "upload 1", "12"},
      {13, Value::dict({{"type", "apiwifi"}, {"time", 0.2}, {"size", 3.5}}), "13"},
      {14, "audioNormalPlayCount", "14"},
      {15, "玫瑰", "15"},
      {16, "玫瑰", "16"},
  };
  for (const Case& c : cases) {
    // A new strategy for each row, so the comparison sees the effect of one record only.
    FWStatNormalStrategy s;
    s.addNewSessionWithLastCrashed(false);
    Value before = snapshot(*s.lastNormalSession());
    s.addStatObjectForType(c.record, c.type);
    Value after = snapshot(*s.lastNormalSession());
    // Walks all seventeen buckets: the record's own must have changed, the other sixteen must
    // equal their earlier state.
    for (const auto& [key, value] : *after.dictPtr()) {
      if (key == c.bucket) {
        EXPECT_NE(value, before[key]) << "type " << c.type << " did not reach its bucket";
      } else {
        EXPECT_EQ(value, before[key]) << "type " << c.type << " changed bucket " << key;
      }
    }
  }
}

TEST_F(FWStatNormalStrategyTest, TypesOutsideTheTableAreIgnored) {
  Value before = snapshot(*session());
  // The valid types run from 0 to 16, so -1 and 17 are the nearest values outside on either side.
  for (int64_t type : {-1, 17, 100}) strategy.addStatObjectForType("x", type);
  EXPECT_EQ(snapshot(*session()), before);
}

TEST_F(FWStatNormalStrategyTest, RecordsWithoutASessionAreDropped) {
  // No session is ever added here. The record is dropped without creating one, and the login
  // errors read as nil rather than as an empty list.
  FWStatNormalStrategy empty;
  empty.addStatObjectForType("audioNormalPlayCount", 14);
  EXPECT_EQ(empty.lastSession(), nullptr);
  EXPECT_TRUE(empty.loginErrorLogs().isNil());
}

TEST_F(FWStatNormalStrategyTest, RecordsMissingTheirKeyChangeNothing) {
  Value before = snapshot(*session());
  // A title alone is not enough for a screen view: without "name" nothing is counted, not even
  // under the title. The usage record below lacks its "type" in the same way.
  strategy.addStatObjectForType(Value::dict({{"time", 3.0}, {"title", "首页"}}), 0);
  strategy.addStatObjectForType(Value::dict({{"time", 1.0}, {"size", 2.0}}), 13);
  strategy.addStatObjectForType(Value(), 14);
  strategy.addStatObjectForType(Value::null(), 1);
  // The dictionary is complete, but "video" is not a medium the session keeps a record for, so the
  // load is dropped and no new entry appears.
  strategy.addStatObjectForType(Value::dict({{"mediaType", "video"}, {"network", "wifi"}, {"timeSpent", 1.0}}), 10);
  strategy.addStatObjectForType("not a dictionary", 0);
  EXPECT_EQ(snapshot(*session()), before);
}

TEST_F(FWStatNormalStrategyTest, RecordsOfTheWrongShapeAreSurvived) {
  // Covers each kind of value, then two dictionaries with the expected keys: one with wrong kinds
  // of values throughout, one nearly right, with numbers given as text and a null time.
  const Value odd[] = {
      Value(),
      Value::null(),
      Value(true),
      Value(-7),
      Value(1e308),
      Value("text"),
      Value::array({Value::null(), "a", 3}),
      Value::data(fnd::Bytes{0, 1, 2}),
      Value::date(12),
      Value::dict({{"name", Value::array({})},
                   {"time", "abc"},
                   {"title", 5},
                   {"type", Value::null()},
                   {"mediaType", 3},
                   {"network", Value::dict({})},
                   {"failed", "yes"},
                   {"failedUrl", 4},
                   {"size", Value::array({})},
                   {"timeSpent", "x"}}),
      Value::dict({{"name", "N"},
                   {"time", "2.5"},
                   {"type", "apiwifi"},
                   {"size", "1.5"},
                   {"mediaType", "image"},
                   {"network", "wifi"},
                   {"timeSpent", Value::null()}}),
  };
  // Eleven values for each of nineteen types, the invalid -1 and 17 included, all go into the same
  // session. Later records therefore also meet buckets that odd ones have already filled.
  for (int64_t type = -1; type <= 17; ++type) {
    for (const Value& v : odd) strategy.addStatObjectForType(v, type);
  }
  EXPECT_TRUE(strategy.formatRecord().isDict());
  // A strategy full of odd records still makes an archive.
  auto self = std::make_shared<FWStatNormalStrategy>();
  // The archiver is given a shared pointer, while the fixture's strategy is a plain member, so its
  // sessions are handed to a shared strategy first.
  self->setSessions(strategy.sessions());
  Value archived = FWStatArchiving::archivedObject(self);
  // Building the archive value and turning it into bytes are separate steps, and the second also
  // has to cope with whatever odd values were stored.
  EXPECT_TRUE(fnd::archivedData(archived).has_value());
}

TEST_F(FWStatNormalStrategyTest, ScreenViewsCountUnderNameAndTitle) {
  strategy.addStatObjectForType(Value::dict({{"name", "Feeds"}, {"time", 2.5}, {"title", "首页"}}), 0);
  strategy.addStatObjectForType(Value::dict({{"name", "Feeds"}, {"time", 1.5}, {"title", "首页"}}), 0);
  strategy.addStatObjectForType(Value::dict({{"name", "Settings"}, {"time", 1.0}, {"title", ""}}), 0);
  Value counts = session()->viewControllerCounts();
  // Three keys from three views: "Feeds" and its title each get both visits, 2.5 + 1.5 = 4.0 s,
  // while "Settings" has an empty title and is counted under its name only.
  EXPECT_EQ(counts.count(), 3u);
  for (const char* key : {"Feeds", "首页"}) {
    EXPECT_EQ(counts[key]["count"].int64Value(), 2) << key;
    EXPECT_DOUBLE_EQ(counts[key]["time"].doubleValue(), 4.0) << key;
  }
  EXPECT_EQ(counts["Settings"]["count"].int64Value(), 1);
}

TEST_F(FWStatNormalStrategyTest, CountersStartAtOneAndGiftsKeepTwoBooks) {
  for (int i = 0; i < 3; ++i) strategy.addStatObjectForType("audioSliderCount", 14);
  strategy.addStatObjectForType("玫瑰", 15);
  strategy.addStatObjectForType("玫瑰", 15);
  strategy.addStatObjectForType("玫瑰", 16);
  EXPECT_EQ(session()->countInfo()["audioSliderCount"].int64Value(), 3);
  // Both gift counters sit under one "gift" key, type 15 in "viewed" and type 16 in "present", so
  // the same name can have a different count in each.
  Value gift = session()->formatRecord()["gift"];
  EXPECT_EQ(gift["viewed"]["玫瑰"].int64Value(), 2);
  EXPECT_EQ(gift["present"]["玫瑰"].int64Value(), 1);
}

TEST_F(FWStatNormalStrategyTest, TheEleventhFailedRequestDropsOnlyTheOldest) {
  // Identical failures are the common case: trimming must not wipe them all.
  Value same = Value::dict({{"name", "WSQVFeedsRequestModel"}, {"errorCode", "801"}});
  for (int i = 0; i < 10; ++i) strategy.addStatObjectForType(same.deepCopy(), 4);
  strategy.addStatObjectForType(Value::dict({{"name", "last"}}), 4);
  Value list = session()->failedRequests();
  // Dropping by position leaves nine equal failures plus "last". Dropping by equality would have
  // removed all ten and left a list of one.
  ASSERT_EQ(list.count(), 10u);
  EXPECT_EQ(list[0], same);
  EXPECT_EQ(list[9]["name"].string(), "last");

  FWStatNormalStrategy numbered;
  numbered.addNewSessionWithLastCrashed(false);
  for (int i = 0; i < 11; ++i) numbered.addStatObjectForType(Value::dict({{"n", i}}), 4);
  Value kept = numbered.lastNormalSession()->failedRequests();
  ASSERT_EQ(kept.count(), 10u);
  // Of the records 0 to 10 only number 0 is gone, and the rest keep their order.
  EXPECT_EQ(kept[0]["n"].int64Value(), 1);
  EXPECT_EQ(kept[9]["n"].int64Value(), 10);
}

TEST_F(FWStatNormalStrategyTest, UsageSumsCountSizeAndTime) {
  strategy.addStatObjectForType(Value::dict({{"type", "imagewifi"}, {"time", 0.25}, {"size", 10.5}}), 13);
  strategy.addStatObjectForType(Value::dict({{"type", "imagewifi"}, {"time", 0.5}, {"size", 1.25}}), 13);
  Value entry = session()->usageInfo()["imagewifi"];
  EXPECT_EQ(entry["count"].int64Value(), 2);
  // 10.5 + 1.25 and 0.25 + 0.5 are exact in binary, so neither sum carries a rounding error. The
  // size is compared at float precision, the time as a double.
  EXPECT_FLOAT_EQ(static_cast<float>(entry["size"].doubleValue()), 11.75f);
  EXPECT_DOUBLE_EQ(entry["time"].doubleValue(), 0.75);
}

TEST_F(FWStatNormalStrategyTest, MediaLoadsGoToTheirMediumAndNetwork) {
  strategy.addStatObjectForType(
      Value::dict({{"mediaType", "audio"}, {"network", "notwifi"}, {"failed", false}, {"timeSpent", 0.6}}), 10);
  // "failed" chooses the path: a success adds its "timeSpent", a failure keeps its "failedUrl" and
  // needs no time.
  strategy.addStatObjectForType(
      Value::dict(
          {{"mediaType", "audio"}, {"network", "notwifi"}, {"failed", true}, {"failedUrl", "http://m/a.mp3-404"}}),
      10);
  // The record's name is the medium and the network joined by an underscore.
  auto item = session()->multiMediaRecord("audio_notwifi");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->totalSuccessCount(), 1);
  EXPECT_EQ(item->totalFailedCount(), 1);
  EXPECT_EQ(item->failedImages()[0].string(), "http://m/a.mp3-404");
  // Read without a null check: this record exists from the start of the session, although nothing
  // was filed under it.
  EXPECT_EQ(session()->multiMediaRecord("audio_wifi")->totalSuccessCount(), 0);
}

TEST_F(FWStatNormalStrategyTest, AnEleventhSessionRemovesTheOldest) {
  double firstStart = session()->startTime();
  // The fixture's session plus ten more make eleven, so the first is dropped. The front then
  // started 60 s after it and the newest 10 x 60 = 600 s after it.
  for (int i = 0; i < 10; ++i) {
    time.clock().advanceBy(60);
    strategy.addNewSessionWithLastCrashed(false);
  }
  ASSERT_EQ(strategy.sessions().size(), 10u);
  EXPECT_DOUBLE_EQ(strategy.sessions().front()->startTime(), firstStart + 60);
  EXPECT_DOUBLE_EQ(strategy.lastSession()->startTime(), firstStart + 600);
}

TEST_F(FWStatNormalStrategyTest, SessionRecordKeysFollowWhatWasRecorded) {
  // The first group of keys is present even when nothing was recorded. The second group appears
  // only once its bucket holds something, so a reader of the record must expect those keys to be
  // missing.
  Value bare = session()->formatRecord();
  for (const char* key : {"startTime", "length", "viewControllers", "loginErrors", "imageFilterCounts",
                          "audioFilterCounts", "weatherTemplateCounts", "failedRequests", "multiMedia"}) {
    EXPECT_TRUE(bare.dictPtr()->contains(key)) << key;
  }
  for (const char* key : {"lastCrashedViewControllerName", "pushInfo", "statistics", "errorLogs", "cdnLogs",
                          "uploadLogs", "usageInfo", "countInfo", "gift"}) {
    EXPECT_FALSE(bare.dictPtr()->contains(key)) << key;
  }
  EXPECT_EQ(bare["length"].string(), "0.000");
  EXPECT_EQ(bare["startTime"].string(), "1700000000");
  // The four media records are written with the session before any load has been filed.
  EXPECT_EQ(bare["multiMedia"].count(), 4u);

  time.clock().advanceBy(12.3456);
  // Refreshes the length after the clock has moved; 12.3456 s is then written as text with three
  // decimals, "12.346".
  session()->updateSessionLength();
  strategy.addStatObjectForType("QVFeedsViewController", 6);
  strategy.addStatObjectForType(Value::dict({{"type", "post"}}), 7);
  strategy.addStatObjectForType("stat-1", 8);
  strategy.addStatObjectForType("line", 9);
  strategy.addStatObjectForType(Value::dict({{"url", "u"}}), 11);
  strategy.addStatObjectForType("log", 12);
  strategy.addStatObjectForType(Value::dict({{"type", "apiwifi"}, {"size", 1.0}, {"time", 1.0}}), 13);
  strategy.addStatObjectForType("forceLogoutCount", 14);
  // Only a presented gift is filed, and that alone is enough to bring out the "gift" key.
  strategy.addStatObjectForType("礼物", 16);
  Value full = session()->formatRecord();
  EXPECT_EQ(full["length"].string(), "12.346");
  for (const char* key : {"lastCrashedViewControllerName", "pushInfo", "statistics", "errorLogs", "cdnLogs",
                          "uploadLogs", "usageInfo", "countInfo", "gift"}) {
    EXPECT_TRUE(full.dictPtr()->contains(key)) << key;
  }
}

TEST_F(FWStatNormalStrategyTest, UploadRecordCarriesEveryClosedSession) {
  // The fixture's only session is still open and is not uploaded, so the count equals that of a
  // strategy without any session.
  EXPECT_EQ(strategy.formatRecord()["sessions"].count(), 0u);
  FWStatNormalStrategy none;
  EXPECT_EQ(none.formatRecord()["sessions"].count(), 0u);

  strategy.addStatObjectForType("first", 8);
  time.clock().advanceBy(10);
  strategy.addNewSessionWithLastCrashed(false);
  strategy.addStatObjectForType("second", 8);
  time.clock().advanceBy(10);
  strategy.addNewSessionWithLastCrashed(false);
  // Goes into the third session, which is still open. The record therefore holds two sessions,
  // oldest first, and this text is in neither.
  strategy.addStatObjectForType("current", 8);
  Value record = strategy.formatRecord();
  ASSERT_EQ(record["sessions"].count(), 2u);
  EXPECT_EQ(record["sessions"][0]["statistics"][0].string(), "first");
  EXPECT_EQ(record["sessions"][1]["statistics"][0].string(), "second");
  EXPECT_EQ(record["apiVer"].string(), "v1");
  EXPECT_EQ(record["platform"].string(), "iPhone");
}

TEST_F(FWStatNormalStrategyTest, StrategiesAreMadeByName) {
  auto normal = FWStatStrategy::strategyWithName("normal");
  // The factory returns the base type, so the cast checks which class was really made. An unknown
  // or empty name gives null, which callers have to handle.
  ASSERT_TRUE(std::dynamic_pointer_cast<FWStatNormalStrategy>(normal));
  EXPECT_EQ(normal->name(), "normal");
  EXPECT_EQ(FWStatStrategy::strategyWithName("UnKnown"), nullptr);
  EXPECT_EQ(FWStatStrategy::strategyWithName(""), nullptr);
}

TEST(FWStatRedaction, SecretsInUrlsAreReplaced) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A parameter name must match as a whole: "p" is replaced, but "app", "pp" and "top" are kept
  // although they end in it. A value ends at "&", "#" or a space, so the text after it survives,
  // also when the URL sits inside a longer log line.
  const Case cases[] = {
      {"http://h/api/v1/me?access_token=abc123&x=1", "http://h/api/v1/me?access_token=<redacted>&x=1"},
      {"http://h/api/jx/post?a=1&p=SECRET", "http://h/api/jx/post?a=1&p=<redacted>"},
      {"http://h/api/push?token=ff00#frag", "http://h/api/push?token=<redacted>#frag"},
      {"http://h/api?app=1&pp=2&top=3", "http://h/api?app=1&pp=2&top=3"},
      {"[JSONERROR]42-http://h/api?p=tok {\"meta\"", "[JSONERROR]42-http://h/api?p=<redacted> {\"meta\""},
      {"no query here", "no query here"},
      {"http://h/a.jpg-404", "http://h/a.jpg-404"},
  };
  for (const Case& c : cases) EXPECT_EQ(FWStatNormalStrategy::redactedUrlText(c.in), c.out) << c.in;
}

TEST(FWStatRedaction, TokensInFragmentsOtherCasesAndSeparatorsAreReplaced) {
  struct Case {
    const char* in;
    const char* out;
  };
  // "#" and ";" introduce a parameter just as "?" and "&" do, and case is ignored while the
  // original spelling is kept. Names such as refresh_token and oauth_token count too, but
  // oauth_verifier, "tokens" and "pp" stay.
  const Case cases[] = {
      {"http://h/cb#access_token=abc&state=1", "http://h/cb#access_token=<redacted>&state=1"},
      {"http://h/cb?x=1#ACCESS_TOKEN=abc", "http://h/cb?x=1#ACCESS_TOKEN=<redacted>"},
      {"http://h/api?Token=abc&P=def", "http://h/api?Token=<redacted>&P=<redacted>"},
      {"http://h/oauth?refresh_token=r1&grant=x", "http://h/oauth?refresh_token=<redacted>&grant=x"},
      {"http://h/oauth?oauth_token=o1&oauth_verifier=v", "http://h/oauth?oauth_token=<redacted>&oauth_verifier=v"},
      {"http://h/api?a=1;token=abc;b=2", "http://h/api?a=1;token=<redacted>;b=2"},
      {"http://h/api;p=abc", "http://h/api;p=<redacted>"},
      {"http://h/cb#state=1&Refresh_Token=r", "http://h/cb#state=1&Refresh_Token=<redacted>"},
      {"http://h/cb#tokens=1&pp=2", "http://h/cb#tokens=1&pp=2"},
  };
  for (const Case& c : cases) EXPECT_EQ(FWStatNormalStrategy::redactedUrlText(c.in), c.out) << c.in;
}

TEST(FWStatRedaction, RecordsAreFiledWithoutSecrets) {
  testsupport::VirtualTime time;
  FWStatNormalStrategy strategy;
  strategy.addNewSessionWithLastCrashed(false);
  // A login error is free text without "=": the word after "token " is replaced and the trailing
  // space stays. The next entry contains no token and is filed unchanged.
  strategy.addStatObjectForType("(TencentSSO error tencent token 7F3A9C0D1E ", 5);
  strategy.addStatObjectForType("(TencentSSO error userCancle", 5);
  strategy.addStatObjectForType("[JSONERROR]42-http://h/api/v1/me?access_token=abc-xyz", 9);
  strategy.addStatObjectForType(
      Value::dict(
          {{"mediaType", "image"}, {"network", "wifi"}, {"failed", true}, {"failedUrl", "http://h/i?token=t1-404"}}),
      10);
  auto s = strategy.lastNormalSession();
  EXPECT_EQ(s->loginErroLogs()[0].string(), "(TencentSSO error tencent token <redacted> ");
  EXPECT_EQ(s->loginErroLogs()[1].string(), "(TencentSSO error userCancle");
  EXPECT_EQ(s->errorLogs()[0].string(), "[JSONERROR]42-http://h/api/v1/me?access_token=<redacted>");
  // A failed media URL is filed with its status, so the "-404" after the token must not be
  // swallowed as part of the value.
  EXPECT_EQ(s->multiMediaRecord("image_wifi")->failedImages()[0].string(), "http://h/i?token=<redacted>-404");
}

TEST(FWStatRedaction, AFailedMediaUrlKeepsItsStatus) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The status is a last hyphen followed by a number, which may itself be negative: in
  // "ab-cd--1001" the token is "ab-cd" and "--1001" stays. "ab-cd" has no number at its end, so
  // all of it is replaced, while "9-0" keeps "-0" because that reads as a status.
  const Case cases[] = {
      {"http://h/a.mp3?token=t1-404", "http://h/a.mp3?token=<redacted>-404"},
      {"http://h/a.mp3?p=x&token=ab-cd--1001", "http://h/a.mp3?p=<redacted>&token=<redacted>--1001"},
      {"http://h/a.jpg-404", "http://h/a.jpg-404"},
      {"http://h/a.jpg?token=abc", "http://h/a.jpg?token=<redacted>"},
      {"http://h/a.jpg?token=ab-cd", "http://h/a.jpg?token=<redacted>"},
      {"http://h/a.jpg?Access_Token=9-0", "http://h/a.jpg?Access_Token=<redacted>-0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FWStatNormalStrategy::redactedFailedUrlText(c.in), c.out) << c.in;
}

TEST(FWStatRedaction, SecretMembersOfJsonTextsAreReplaced) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Only the value is replaced, and the rest of the text stays as written. Quotes around a value
  // are kept, a bare number gets none, and an escaped quote as in "a\"b" does not end the value. A
  // value cut off by the log is replaced up to the end, and JSON nested in a string keeps its
  // backslashes. The word "token" as a value, or without a colon after it, is left alone.
  const Case cases[] = {
      {R"({"access_token":"abc123","expires_in":7776000,"refresh_token":"r-9"})",
       R"({"access_token":"<redacted>","expires_in":7776000,"refresh_token":"<redacted>"})"},
      {R"({"meta":{"status":401},"Token" : "a\"b", "p":"x"})",
       R"({"meta":{"status":401},"Token" : "<redacted>", "p":"<redacted>"})"},
      {R"({"token":12345,"n":1})", R"({"token":<redacted>,"n":1})"},
      {R"({"oauth_token":"cut off by the log)", R"({"oauth_token":"<redacted>)"},
      {R"({"body":"{\"access_token\":\"s3\",\"x\":1}"})", R"({"body":"{\"access_token\":\"<redacted>\",\"x\":1}"})"},
      {R"({"tokens":"keep","type":"token","pp":"keep"})", R"({"tokens":"keep","type":"token","pp":"keep"})"},
      {R"("token")", R"("token")"},
      {R"({"token")", R"({"token")"},
      {"no json here", "no json here"},
  };
  for (const Case& c : cases) EXPECT_EQ(FWStatNormalStrategy::redactedJsonText(c.in), c.out) << c.in;
}

TEST(FWStatRedaction, ATokenInAReplyTextKeptInARecordIsFiledRedacted) {
  testsupport::VirtualTime time;
  FWStatNormalStrategy strategy;
  strategy.addNewSessionWithLastCrashed(false);
  // The reply is JSON held as text inside the record, so redaction has to reach into the
  // "response" string and not just the record's own keys.
  strategy.addStatObjectForType(
      Value::dict({{"name", "oauth/token"},
                   {"network", "Wifi"},
                   {"errorCode", "500"},
                   {"response", R"({"access_token":"secret-a","refresh_token":"secret-r","uid":"7"})"}}),
      4);
  // A log line with a URL followed by JSON that lacks its closing brace: the token is still found
  // and replaced, and "a=1" stays.
  strategy.addStatObjectForType(R"([JSONERROR]7-http://h/api?a=1-{"token":"secret-t")", 9);
  auto s = strategy.lastNormalSession();
  std::string filed = s->failedRequests()[0]["response"].string();
  // Both tokens contain the word "secret", so one search covers them. The check for "uid" below
  // shows that the reply was not simply dropped.
  EXPECT_EQ(filed.find("secret"), std::string::npos) << filed;
  EXPECT_NE(filed.find(R"("uid":"7")"), std::string::npos) << filed;
  EXPECT_EQ(s->errorLogs()[0].string(), R"([JSONERROR]7-http://h/api?a=1-{"token":"<redacted>")");
}

}  // namespace
