/*
 * Drives request models through whole loads against a local server and checks what was sent, what
 * the delegate was told and which statistics were recorded. A test sets the server's answer with
 * reply, calls load and runs the main loop in waitForReports until the delegate has had the given
 * total of reports. That answer stays in force until the next reply call. The account record
 * decides whether a load may go out at all, and a failure reaches the delegate as a code with a
 * text. Statistics are read by type number, and the clock is moved by hand where toasts or delays
 * depend on it.
 */
#include <gtest/gtest.h>

#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Class/RUXI-network/WebServicesCore/WSQVMetaItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/CrashReportKit.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "tests/Class/WebServicesCore/ApiTestSupport.h"
#include "tests/support/client/DrawnToast.h"

using namespace apitest;

namespace {

class ApiRequest : public ApiFixture {
 protected:
  // Where the errors are drawn.
  testsupport::ToastWindow screen_;
  std::shared_ptr<TimelineModel> model(bool withDelegate = true) {
    auto m = std::make_shared<TimelineModel>();
    if (withDelegate) m->setDelegate(caller_);
    return m;
  }
  // The query of the last request the server saw, split into "key=value" pairs.
  std::vector<std::string> lastQuery() {
    // The pairs stay percent-encoded and in the order sent, so a test can check both escaping and
    // sorting. With no request yet, or no query in the target, the result is empty.
    auto seen = requests();
    if (seen.empty()) return {};
    std::string target = seen.back().target;
    auto q = target.find('?');
    return q == std::string::npos ? std::vector<std::string>{} : fnd::split(target.substr(q + 1), "&");
  }
  // The models of a test share this one delegate, so its counts add up across them and the totals
  // given to waitForReports are cumulative.
  std::shared_ptr<RecordingCaller> caller_ = std::make_shared<RecordingCaller>();
};

TEST_F(ApiRequest, PageOneCarriesTheSortedEscapedParametersAndPagesByCursor) {
  home_.signIn("u1");
  reply(feedPage(20, true, "c-2"));
  auto m = model();
  m->uid = "a b&c";
  m->load();
  ASSERT_TRUE(waitForReports(*caller_));
  EXPECT_EQ(caller_->successes, 1);
  ASSERT_EQ(m->pages.size(), 1u);
  EXPECT_EQ(m->pages[0].size(), 20u);
  EXPECT_TRUE(m->hasMoreData());
  EXPECT_EQ(m->nextCursorId(), "c-2");
  EXPECT_TRUE(m->didLoad());

  auto seen = requests().back();
  EXPECT_TRUE(fnd::hasPrefix(seen.target, "/api/v2/timeline?")) << seen.target;
  auto query = lastQuery();
  ASSERT_EQ(query.size(), 5u) << seen.target;
  std::vector<std::string> keys;
  for (const auto& pair : query) keys.push_back(pair.substr(0, pair.find('=')));
  // The keys are sorted without regard to case. In plain byte order the capitals would come first,
  // putting Device-Id and User-Agent ahead of count. The checks by index below rely on this order.
  EXPECT_EQ(keys, (std::vector<std::string>{"Accept-Language", "count", "Device-Id", "uid", "User-Agent"}));
  EXPECT_EQ(query[1], "count=20");
  // The space becomes %20, not a plus sign, and the ampersand in the value is escaped so that it
  // cannot start a new pair.
  EXPECT_EQ(query[3], "uid=a%20b%26c");
  EXPECT_EQ(query[0], "Accept-Language=zh_CN");
  auto agent = NQHTTPRequest::defaultUserAgentString();
  ASSERT_TRUE(agent);
  EXPECT_TRUE(fnd::hasPrefix(*agent, "RUXI "));
  EXPECT_EQ(query[4], "User-Agent=" + NSStringRuXiOriginTools::urlEncode(*agent).value_or(""));
  EXPECT_FALSE(seen.header("Device-Id").empty());
  EXPECT_EQ(seen.header("Accept-Language"), "zh_CN");

  reply(feedPage(3, false));
  m->loadWithIsLoadingMore(true);
  ASSERT_TRUE(waitForReports(*caller_, 2));
  query = lastQuery();
  // The cursor c-2 from the first reply is added to the same parameters. The escaping covers the
  // hyphen too, hence %2D.
  EXPECT_NE(std::find(query.begin(), query.end(), "cursor=c%2D2"), query.end());
  EXPECT_NE(std::find(query.begin(), query.end(), "uid=a%20b%26c"), query.end());
  EXPECT_FALSE(m->hasMoreData());
  EXPECT_FALSE(m->nextCursorId());
  EXPECT_EQ(m->pages.back().size(), 3u);

  // No cursor left: the next page is refused before anything is built.
  size_t sent = requests().size();
  m->loadWithIsLoadingMore(true);
  ASSERT_TRUE(waitForReports(*caller_, 3));
  EXPECT_EQ(caller_->lastCode(), 802);
  // Gives a stray request time to reach the server before the count is compared.
  settle();
  EXPECT_EQ(requests().size(), sent);
  EXPECT_EQ(kits::CrashReportKit::customValue("requestModel0").string(), "v2/timeline");
}

TEST_F(ApiRequest, LoginRules) {
  reply(feedPage(1, false));
  // Signed out and the call needs a login: 808, shown, nothing sent.
  auto m = model();
  m->load();
  ASSERT_TRUE(waitForReports(*caller_));
  EXPECT_EQ(caller_->lastCode(), 808);
  EXPECT_EQ(caller_->lastText(), "需要登录才能使用");
  EXPECT_TRUE(testsupport::toastReads(screen_.window(), "需要登录才能使用"));
  EXPECT_TRUE(testsupport::noToastAfter());
  EXPECT_TRUE(requests().empty());

  // A token without a user id is still signed out for the request bases.
  WSQVAccountItem::getInstance()->setAccessToken("t");
  m->load();
  ASSERT_TRUE(waitForReports(*caller_, 2));
  // The account record by itself calls this state logged in, since it looks at the token alone.
  // The request models also want a uid.
  EXPECT_EQ(caller_->lastCode(), 808);

  // forbidLoadIfNotLogin without a token: silent.
  WSQVAccountItem::getInstance()->setAccessToken(std::nullopt);
  auto quiet = model();
  quiet->setForbidLoadIfNotLogin(true);
  quiet->load();
  // Silence can only be checked after waiting: the count stays at the 2 reports from before, and
  // no request object was even made.
  settle();
  EXPECT_EQ(caller_->reports(), 2u);
  EXPECT_FALSE(quiet->httpRequest());

  // A call that needs no login goes out signed out.
  auto open = model();
  // TimelineModel needs a login unless told otherwise, as the first load in this test shows.
  open->setNeedLogin(false);
  open->load();
  ASSERT_TRUE(waitForReports(*caller_, 3));
  EXPECT_EQ(caller_->successes, 1);
}

TEST_F(ApiRequest, UnreachableHostWithoutStoredReplyIs800AndAStoredReplyIsServed) {
  home_.signIn("u1");
  reply(feedPage(2, true, "c"));
  auto m = model();
  m->load();
  ASSERT_TRUE(waitForReports(*caller_));
  size_t served = requests().size();
  // Type 13 holds the usage records, one for the load that reached the server. The number is kept
  // to show later that a stored reply adds none.
  size_t usage = stats_->ofType(13).size();
  EXPECT_EQ(usage, 1u);
  EXPECT_TRUE(fnd::hasPrefix(stats_->ofType(13).back()["type"].string(), "apiwifi"));

  // The host goes away; the status is known once the monitor has reported.
  net::Reachability::forceStatusForTesting(net::NetworkStatus::NotReachable);
  settle(1);
  EXPECT_FALSE(Ru_Reachability_rx::isReachable());

  auto other = model();
  // Another model name gives another address, for which no reply was ever stored, so this load has
  // nothing to fall back on and ends in 800.
  other->setModelName("v2/never-stored");
  other->load();
  ASSERT_TRUE(waitForReports(*caller_, 2));
  EXPECT_EQ(caller_->lastCode(), 800);
  EXPECT_EQ(caller_->lastText(), "当前网络不可用\n请检查网络");
  EXPECT_FALSE(other->inProgress());

  m->loadLocalData();
  ASSERT_TRUE(waitForReports(*caller_, 3));
  EXPECT_EQ(caller_->successes, 2);
  EXPECT_TRUE(m->httpRequest()->didUseCachedResponse());
  // A load over the network sets didLoad, but one served from the store leaves it false, so it
  // tells fresh data from stored data.
  EXPECT_FALSE(m->didLoad());
  EXPECT_EQ(m->pages.back().size(), 2u);
  EXPECT_EQ(requests().size(), served);
  EXPECT_EQ(stats_->ofType(13).size(), usage);  // no usage record for a stored reply
}

// Stored replies are the signed-in user's: after A signs out and B signs in,
// B's cache-first load goes to the network and shows B's timeline.
TEST_F(ApiRequest, ACacheFirstLoadAfterAnotherUserSignedOutIsNotServedTheirReplies) {
  home_.signIn("userA", "tok-A");
  reply(envelope("{\"feeds\":{\"list\":[{\"id\":\"of-A\"}],\"hasMore\":false}}"));
  auto a = model();
  a->load();
  ASSERT_TRUE(waitForReports(*caller_));
  ASSERT_EQ(a->pages.size(), 1u);
  a->loadLocalData();  // A's own cache-first load is served from the store
  ASSERT_TRUE(waitForReports(*caller_, 2));
  EXPECT_TRUE(a->httpRequest()->didUseCachedResponse());
  size_t sent = requests().size();

  home_.signOut();
  home_.signIn("userB", "tok-B");
  reply(envelope("{\"feeds\":{\"list\":[{\"id\":\"of-B\"}],\"hasMore\":false}}"));
  auto b = model();
  b->loadLocalData();
  ASSERT_TRUE(waitForReports(*caller_, 3));
  EXPECT_EQ(caller_->successes, 3);
  // Both models use the same name and parameters, so their addresses do not differ. A store that
  // went by address alone would hand B the reply holding of-A.
  EXPECT_FALSE(b->httpRequest()->didUseCachedResponse());
  EXPECT_EQ(requests().size(), sent + 1);
  ASSERT_EQ(b->pages.size(), 1u);
  EXPECT_EQ(b->pages[0][0]["id"].string(), "of-B");
}

TEST_F(ApiRequest, EnvelopeFailuresAreCodedShownAndRecorded) {
  home_.signIn("u1");
  struct Case {
    const char* name;
    Reply reply;
    int64_t code;
    std::string text;
    // Whether a type 9 record is expected, the one for bodies that do not parse. HTML and cut-off
    // text cause one; [1,2] does not, because it is valid JSON of the wrong shape.
    bool jsonErrorLog;
  };
  const std::string serverError = "服务器出错了\n请将错误反馈给我们";
  // A body that is no JSON dictionary gives 803, a missing or unusable meta 807, and bad content
  // under a good meta 805. An HTTP error status outranks the body: 500 with a good page is 807,
  // and 404 with plain text is 807 too, though its parse failure is still recorded. Without meta,
  // the OAuth error invalid_grant gives 804. Otherwise the server's own status and msg are passed
  // on, and a missing or mistyped status counts as 0, which is still a failure.
  const Case cases[] = {
      {"meta error", {200, envelope("{}", 500, "服务器忙")}, 500, "服务器忙", false},
      {"not JSON", {200, "<html>oops</html>"}, 803, serverError, true},
      {"JSON array", {200, "[1,2]"}, 803, serverError, false},
      {"truncated JSON", {200, "{\"meta\":{\"status\":200"}, 803, serverError, true},
      {"no meta", {200, "{\"response\":{}}"}, 807, serverError, false},
      {"no meta, OAuth error", {200, "{\"error\":\"invalid_grant\"}"}, 804, "帐号或密码错误", false},
      {"meta without status", {200, "{\"meta\":{\"msg\":\"m\"}}"}, 0, "m", false},
      {"meta of wrong types",
       {200, "{\"meta\":{\"status\":\"x\",\"msg\":{},\"cost\":\"y\",\"host\":[]}}"},
       0,
       "",
       false},
      {"meta not a dictionary", {200, "{\"meta\":[200],\"response\":{}}"}, 807, serverError, false},
      {"HTTP 500 with good meta", {500, feedPage(1, false)}, 807, serverError, false},
      {"response not a dictionary", {200, envelope("[1]")}, 805, serverError, false},
      {"list keyword missing", {200, envelope("{\"other\":{}}")}, 805, serverError, false},
      {"list not an array", {200, envelope("{\"feeds\":{\"list\":{}}}")}, 805, serverError, false},
      {"null list", {200, envelope("{\"feeds\":{\"list\":null}}")}, 805, serverError, false},
      {"HTTP 403 with envelope", {403, envelope("{}", 403, "forbidden")}, 807, serverError, false},
      {"HTTP 404 not JSON", {404, "nope"}, 807, serverError, true},
  };
  size_t n = 0;
  for (const auto& c : cases) {
    time_.clock().advanceBy(10);  // past the toast throttle
    // Records pile up over the cases, so each case is judged by the difference from this count.
    size_t jsonLogs = stats_->ofType(9).size();
    reply(c.reply);
    auto m = model();
    m->load();
    ASSERT_TRUE(waitForReports(*caller_, ++n)) << c.name;
    EXPECT_EQ(caller_->lastCode(), c.code) << c.name;
    EXPECT_EQ(caller_->lastText(), c.text) << c.name;
    EXPECT_EQ(stats_->ofType(9).size() - jsonLogs, c.jsonErrorLog ? 1u : 0u) << c.name;
    auto failed = stats_->ofType(4).back();
    EXPECT_EQ(failed["name"].string(), "v2/timeline") << c.name;
    EXPECT_EQ(failed["errorCode"].string(), std::to_string(c.code)) << c.name;
    EXPECT_EQ(failed["network"].string(), "Wifi") << c.name;
    EXPECT_TRUE(testsupport::toastReads(screen_.window(), c.text)) << c.name;
    settle(3);
  }
  EXPECT_EQ(caller_->successes, 0);
  auto jsonLog = stats_->ofType(9).back().string();
  // The last type 9 record comes from the 404 case. It starts with the user id and the address;
  // the match stops before the port.
  EXPECT_TRUE(fnd::hasPrefix(jsonLog, "[JSONERROR]u1-http://127.0.0.1:")) << jsonLog;
}

// A captive portal answers every call with a page: many replies are parsed at
// once while the main thread reads the models. Run under the sanitizers.
TEST_F(ApiRequest, ConcurrentRepliesThatAreNoJSONTouchTheModelsOnTheMainThreadOnly) {
  home_.signIn("u1");
  reply(Reply{200, "<html><body>Sign in to the hotspot</body></html>", {{"Content-Type", "text/html"}}});
  constexpr size_t kModels = 24;
  std::vector<std::shared_ptr<TimelineModel>> models;
  for (size_t i = 0; i < kModels; ++i) {
    auto m = model();
    m->setDisplayErrorInfo(false);
    // Different uids give the models different addresses, so no two of them ask for the same
    // thing.
    m->uid = "u" + std::to_string(i);
    models.push_back(m);
  }
  for (int round = 0; round < 3; ++round) {
    size_t before = caller_->reports();
    for (auto& m : models) m->load();
    // Counts what the reads find. An empty dictionary already adds one per model and pass, so the
    // sum rises above zero even though no reply ever parses.
    size_t reads = 0;
    bool done = fnd::RunLoop::main().runUntil(
        [&] {
          // The main thread reads what the reply handling writes.
          for (auto& m : models) {
            reads += m->rawDataDictionary().isNil() + (m->metaItem() ? 1 : 0) + (m->requestFinishedDate() ? 1 : 0);
          }
          return caller_->reports() >= before + kModels;
        },
        60);
    ASSERT_TRUE(done) << "round " << round;
    EXPECT_GT(reads, 0u);
  }
  // Runs whatever is still queued before the totals are checked: 3 rounds of 24 models make 72
  // failures, each with one type 9 and one type 4 record.
  fnd::RunLoop::main().drain();
  EXPECT_EQ(caller_->successes, 0);
  ASSERT_EQ(caller_->failures.size(), 3 * kModels);
  for (const auto& error : caller_->failures) EXPECT_EQ(error->code(), 803);
  EXPECT_EQ(stats_->ofType(9).size(), 3 * kModels);
  EXPECT_EQ(stats_->ofType(4).size(), 3 * kModels);
  for (auto& m : models) {
    EXPECT_TRUE(m->rawDataDictionary().isNil());
    EXPECT_FALSE(m->metaItem());
    // The finish date is set for failed replies too, while the raw data and the meta item stay
    // empty.
    EXPECT_TRUE(m->requestFinishedDate());
  }
  EXPECT_EQ(stats_->offMainThread.load(), 0);
}

TEST_F(ApiRequest, StaleSessionEndsInAForcedLogoutInsteadOfAnError) {
  int logouts = 0;
  auto token = fnd::NotificationCenter::defaultCenter().observe(kQVRUXIDidLogoutNotification,
                                                                [&](const fnd::Notification&) { ++logouts; });
  struct Case {
    const char* name;
    Reply reply;
  };
  // Three answers end the session: HTTP 401 with a JSON body, meta status 701, and meta status 808
  // for a user who is signed in.
  const Case cases[] = {
      {"HTTP 401 with JSON", {401, "{\"error\":\"invalid_token\"}"}},
      {"meta 701", {200, envelope("{}", 701, "expired")}},
      {"meta 808 signed in", {200, envelope("{}", 808, "login")}},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The case before ended signed out, so each one needs a new sign-in; otherwise load would stop
    // at its own login check.
    home_.signIn("u1");
    time_.clock().advanceBy(10);
    reply(c.reply);
    auto m = model();
    m->load();
    // Waits for the logout notification, because the delegate hears nothing in these cases and
    // waitForReports would never be satisfied.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return logouts == n + 1; }, 30)) << c.name;
    ++n;
    EXPECT_TRUE(testsupport::toastReads(screen_.window(), "需要重新登录")) << c.name;
    settle(3);
    EXPECT_EQ(caller_->reports(), 0u) << c.name;
    EXPECT_FALSE(WSQVAccountItem::getInstance()->isLoggedIn()) << c.name;
    // A forced logout is still recorded as a failure, one type 4 record per case, although no
    // error is reported.
    EXPECT_EQ(stats_->ofType(4).size(), static_cast<size_t>(n));
  }
  // 401 whose body is no JSON: 807, no logout.
  home_.signIn("u1");
  reply(Reply{401, "denied"});
  auto m = model();
  m->load();
  // The three logouts reported nothing, so this is the first report the delegate gets.
  ASSERT_TRUE(waitForReports(*caller_));
  EXPECT_EQ(caller_->lastCode(), 807);
  EXPECT_TRUE(WSQVAccountItem::getInstance()->isLoggedIn());
  // 808 from the server while signed out is shown and reported.
  home_.signOut();
  reply(envelope("{}", 808, "请登录"));
  auto open = model();
  // Without this the model would raise its own 808 before sending, and the server's answer would
  // never be reached.
  open->setNeedLogin(false);
  open->load();
  ASSERT_TRUE(waitForReports(*caller_, 2));
  EXPECT_EQ(caller_->lastCode(), 808);
  EXPECT_EQ(logouts, 3);
}

TEST_F(ApiRequest, NoConnectionIs801) {
  home_.signIn("u1");
  setWSURLStringHost("127.0.0.1:1");  // nothing listens there
  auto m = model();
  m->load();
  ASSERT_TRUE(waitForReports(*caller_));
  // The network counts as reachable here, so the load gets as far as trying to connect. Code 800
  // is for a network already known to be down.
  EXPECT_EQ(caller_->lastCode(), 801);
  EXPECT_EQ(caller_->lastText(), "网络连接超时\n请稍后重试");
}

TEST_F(ApiRequest, MinimumTimeHoldsTheReportBackOnce) {
  home_.signIn("u1");
  reply(feedPage(1, false));
  auto m = model();
  m->setMinTimeSpent(5.0);
  double start = time_.now();
  m->load();
  ASSERT_TRUE(waitForReports(*caller_));
  // The small tolerance allows for rounding in the floating-point times.
  EXPECT_GE(caller_->reportTimes[0] - start, 5.0 - 1e-6);
  EXPECT_FALSE(m->inProgress());
  // Runs well past the 5 seconds, so a second report from the delay would show up in the count.
  settle(10);
  EXPECT_EQ(caller_->reports(), 1u);
  EXPECT_EQ(stats_->ofType(13).size(), 1u);

  // Cancelled while held back: nothing arrives.
  m->load();
  // Waits until the server has the second request, then runs 1 second more, so that the cancel
  // falls within the 5 seconds in which the report is held back.
  fnd::RunLoop::main().runUntil([&] { return m->inProgress() && requests().size() == 2; }, 5);
  fnd::RunLoop::main().runFor(1);
  m->clearDelegateAndCancel();
  settle(10);
  EXPECT_EQ(caller_->reports(), 1u);
  EXPECT_TRUE(m->isCancel());
}

TEST_F(ApiRequest, BlocksModelReportsToItsBlocksOnly) {
  home_.signIn("u1");
  reply(feedPage(1, false));
  int ok = 0, failed = 0;
  auto m = WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<TimelineModel>([&] { ++ok; }, [&] { ++failed; });
  // A delegate is set as well, to show that the blocks replace it and are not called in addition
  // to it.
  m->setDelegate(caller_);
  m->load();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return ok == 1; }, 30));
  reply(envelope("{}", 500, "x"));
  // The same model is loaded again without new blocks, so they have to outlast the first reply.
  m->load();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return failed == 1; }, 30));
  EXPECT_EQ(caller_->reports(), 0u);
}

TEST_F(ApiRequest, RepliesWithoutCharsetAreUTF8AndNotModifiedCountsForOneReply) {
  home_.signIn("u1");
  reply(Reply{200,
              envelope("{\"feeds\":{\"list\":[{\"name\":\"小明\"}],\"hasMore\":false}}"),
              {{"Content-Type", "application/json"}}});
  auto m = model();
  m->load();
  ASSERT_TRUE(waitForReports(*caller_));
  ASSERT_EQ(m->pages.size(), 1u);
  EXPECT_EQ(m->pages[0][0]["name"].string(), "小明");

  // This reply carries a list and hasMore, but notModified makes the model skip them: it counts as
  // a success and pages stays at one entry.
  reply(envelope("{\"notModified\":true,\"feeds\":{\"list\":[{}],\"hasMore\":true}}"));
  m->load();
  ASSERT_TRUE(waitForReports(*caller_, 2));
  EXPECT_EQ(caller_->successes, 2);
  EXPECT_TRUE(m->notModified());
  EXPECT_EQ(m->pages.size(), 1u);  // not read again

  reply(envelope("{\"feeds\":{\"list\":[{},{}],\"hasMore\":true,\"nextCursorId\":\"n\"}}"));
  m->load();
  ASSERT_TRUE(waitForReports(*caller_, 3));
  // The flag belongs to a single reply. If it stuck to the model, this new list would be skipped
  // as well.
  EXPECT_FALSE(m->notModified());
  ASSERT_EQ(m->pages.size(), 2u);
  EXPECT_EQ(m->pages[1].size(), 2u);
  EXPECT_TRUE(m->hasMoreData());
}

// A UTF-8 reply is parsed as it came; a reply in another charset through its
// converter; a UTF-8 reply that is no JSON is still recorded with its text.
TEST_F(ApiRequest, RepliesAreReadInTheirCharset) {
  home_.signIn("u1");
  const std::string gbkName = "\xD0\xA1\xC3\xF7";  // 小明 in GBK
  // These bytes are not valid UTF-8: C3 would need a following byte from 80 to BF, and F7 is
  // outside that range. The name can come out right only through the charset in the header.
  reply(Reply{200,
              envelope("{\"feeds\":{\"list\":[{\"name\":\"" + gbkName + "\"}],\"hasMore\":false}}"),
              {{"Content-Type", "application/json; charset=GBK"}}});
  auto m = model();
  m->load();
  ASSERT_TRUE(waitForReports(*caller_));
  ASSERT_EQ(m->pages.size(), 1u);
  EXPECT_EQ(m->pages[0][0]["name"].string(), "小明");

  reply(Reply{200,
              envelope("{\"feeds\":{\"list\":[{\"name\":\"小红\"}],\"hasMore\":false}}"),
              {{"Content-Type", "application/json; charset=utf-8"}}});
  auto second = model();
  second->load();
  ASSERT_TRUE(waitForReports(*caller_, 2));
  ASSERT_EQ(second->pages.size(), 1u);
  EXPECT_EQ(second->pages[0][0]["name"].string(), "小红");

  time_.clock().advanceBy(10);
  reply(Reply{200, "<html>维护中</html>", {{"Content-Type", "text/html; charset=utf-8"}}});
  auto third = model();
  third->load();
  ASSERT_TRUE(waitForReports(*caller_, 3));
  EXPECT_EQ(caller_->lastCode(), 803);
  ASSERT_FALSE(stats_->ofType(9).empty());
  const std::string log = stats_->ofType(9).back().string();
  EXPECT_NE(log.find("<html>维护中</html>"), std::string::npos) << log;
}

TEST_F(ApiRequest, PostModelsCarryDeviceValuesAsHeadersAndPostedValues) {
  home_.signIn("u1");
  reply(envelope("{}"));
  auto m = std::make_shared<WSQVBaseRequestModel>();
  m->setModelName("v1/post/like");
  m->setMethodName("POST");
  m->setCount(5);
  m->setDelegate(caller_);
  m->load();
  ASSERT_TRUE(waitForReports(*caller_));
  auto seen = requests().back();
  EXPECT_EQ(seen.method, "POST");
  // The device values, which a GET carries in its query, are absent here and go in the headers and
  // the body. The count stays in the query even for a POST.
  EXPECT_EQ(seen.target, "/api/v1/post/like?count=5");
  EXPECT_FALSE(seen.header("Device-Id").empty());
  EXPECT_EQ(seen.header("Accept-Language"), "zh_CN");
  EXPECT_NE(seen.body.find("Device-Id="), std::string::npos) << seen.body;
  EXPECT_NE(seen.body.find("User-Agent="), std::string::npos) << seen.body;
}

TEST_F(ApiRequest, RemoteDebugDumpsHideTheSession) {
  home_.signIn("u1");
  WSQVUserSettings::getInstance()->setRemoteDebug(true);
  // The secrets sit in three places: a field whose name tells, a nested field whose name does not,
  // and a cookie. They share a prefix, so one search covers them all.
  reply(Reply{200,
              envelope("{\"access_token\":\"tok-secret-1\",\"user\":{\"p\":\"tok-secret-2\"}}"),
              {{"Content-Type", "application/json"}, {"Set-Cookie", "p=tok-secret-3; Path=/"}}});
  auto m = model();
  // The reply has no feeds list, which would otherwise end the load in 805.
  m->setListKeyword(std::nullopt);
  testing::internal::CaptureStderr();
  m->load();
  // The result is kept and asserted later, because a failing ASSERT returns at once and would
  // leave stderr captured and remote debugging switched on.
  bool done = waitForReports(*caller_);
  std::string log = testing::internal::GetCapturedStderr();
  WSQVUserSettings::getInstance()->setRemoteDebug(false);
  ASSERT_TRUE(done);
  // Shows that a dump was really written; in an empty log the search for the secrets would pass
  // without meaning anything.
  EXPECT_NE(log.find("ResponseString: 200"), std::string::npos) << log;
  EXPECT_NE(log.find("RequestId: r1"), std::string::npos) << log;
  EXPECT_EQ(log.find("tok-secret"), std::string::npos) << log;
}

TEST_F(ApiRequest, MetaItemReadsNullSafe) {
  // Values of an unexpected type are converted: the text 404 becomes a number, and the number 77
  // becomes text. A null msg reads as no message, and cost is divided by 1000, so 1500 gives 1.5.
  auto meta = WSQVMetaItem::itemWithInfoDict(fnd::Value::dict(
      {{"status", "404"}, {"msg", fnd::Value::null()}, {"request", 77}, {"cost", 1500}, {"host", "h"}}));
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->status(), 404u);
  EXPECT_TRUE(meta->isErrorCode());
  EXPECT_FALSE(meta->message());
  EXPECT_EQ(meta->requsetId(), "77");
  EXPECT_DOUBLE_EQ(meta->serverCost(), 1.5);
  EXPECT_FALSE(WSQVMetaItem::itemWithInfoDict(fnd::Value::null()));
}

TEST_F(ApiRequest, TimeStampsAreKeptPerURLAndBounded) {
  home_.signIn("u1");
  reply(envelope("{\"timestamp\":1700000000123,\"feeds\":{\"list\":[],\"hasMore\":false}}"));
  auto m = model();
  m->load();
  ASSERT_TRUE(waitForReports(*caller_));
  EXPECT_EQ(WSConstantCenter::getInstance()->timeStampForRequestModel(*m), "1700000000123");
  auto center = WSConstantCenter::getInstance();
  // Stamps are kept by address, so one model with a changing address fills the table. The loop has
  // to run past kMaxEntries, or nothing would be dropped; the stamp for 399 stays and the one for
  // 0 is gone.
  for (int i = 0; i < 400; ++i) {
    m->setAbsoluteUrlString("http://h/" + std::to_string(i));
    center->saveTimeStampForRequestModel(fnd::Value(i), *m);
  }
  EXPECT_EQ(center->requestModelTimeStamps().size(), WSConstantCenter::kMaxEntries);
  EXPECT_EQ(center->timeStampForRequestModel(*m), "399");
  m->setAbsoluteUrlString("http://h/0");
  EXPECT_FALSE(center->timeStampForRequestModel(*m));

  // Stamps are bounded in size too: a huge one (text or list) is not kept.
  center->clearTimeStamp();
  const std::string huge(1 << 18, '7');
  // Each stamp holds 262144 digits: as a text, as one long number in a list, and as a text inside
  // a dictionary.
  for (const std::string& stamp : {"\"" + huge + "\"", "[" + huge + "]", "{\"a\":\"" + huge + "\"}"}) {
    reply(envelope("{\"timestamp\":" + stamp + ",\"feeds\":{\"list\":[],\"hasMore\":false}}"));
    auto big = model();
    big->load();
    ASSERT_TRUE(waitForReports(*caller_, caller_->reports() + 1));
    EXPECT_FALSE(center->timeStampForRequestModel(*big));
  }
  EXPECT_TRUE(center->requestModelTimeStamps().empty());
  auto file = fnd::FileManager::readFile(home_.defaultsPath());
  ASSERT_TRUE(file);
  // The limit of 65536 bytes is a quarter of one huge stamp, so even a single one written to the
  // defaults would break it.
  EXPECT_LT(file->size(), 64u * 1024);
  // A stamp of exactly the greatest length is still accepted. The table was cleared before, so the
  // value found next can only come from this call.
  center->saveTimeStampForRequestModel(fnd::Value(std::string(WSConstantCenter::kMaxStampLength, '1')), *m);
  EXPECT_TRUE(center->timeStampForRequestModel(*m));
}

}  // namespace
