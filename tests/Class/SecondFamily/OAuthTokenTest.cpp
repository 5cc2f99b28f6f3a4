// The HTTPS request base and the OAuth token requests on loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-network/NQ/NQCacheDelegate.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthRequestModel.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthTestRequestModel.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthToken.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSRegisterOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSHTTPSBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVMetaItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Net/CookieStorage.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "tests/Class/SecondFamily/SecondFamilyTestSupport.h"

namespace {

using sftest::envelope;
using sftest::Reply;

// Collects what a request reports. Tests wait for reports() to rise, then look at the counts, the
// last error and the time of the last report, which serves the timeout and minimum-time checks.
class Caller : public WebServiceCallerDeletage {
 public:
  int successes = 0;
  std::vector<fnd::ErrorRef> failures;
  double lastReportTime = 0;
  void webServiceHTTPSCallerDidGetResults(const std::shared_ptr<WSHTTPSBaseRequestModel>&, const fnd::Value&) override {
    ++successes;
    lastReportTime = fnd::now();
  }
  void webServiceHTTPSCallerDidFailGetResultsWithError(const std::shared_ptr<WSHTTPSBaseRequestModel>&,
                                                       const fnd::ErrorRef& error) override {
    failures.push_back(error);
    lastReportTime = fnd::now();
  }
  size_t reports() const { return successes + failures.size(); }
  // Answers 0 when nothing has failed, which is why a case table can use 0 for a success.
  int64_t code() const { return failures.empty() ? 0 : failures.back()->code(); }
  // Reads the last failure, so there must be one; title() and text() may not be called after a
  // success.
  std::string title() const { return failures.back()->userInfo()[NSErrorVeynWebService::kErrorTitleKey].string(); }
  std::string text() const { return failures.back()->userInfo()[NSErrorVeynWebService::kErrorDescriptionKey].string(); }
};

// A plain request of the base: the API path with the parameters it was given.
class PlainModel : public WSHTTPSBaseRequestModel {
 public:
  using WSHTTPSBaseRequestModel::WSHTTPSBaseRequestModel;
  std::string className() const override { return "PlainModel"; }
  // Builds the address from the model name, so v1/x becomes /api/v1/x on the configured host. The
  // parameters are copied when the settings are filled, so params must be set before the load.
  void fullFillRequestSettings() override {
    setAbsoluteUrlString("http://" + kWS_URLString_Host() + "/api/" + modelName());
    for (const auto& [k, v] : params) urlParameters().set(k, v);
  }
  fnd::Dictionary params;
};

// Shared steps of the sign-in tests: build a phone sign-in, run a model until it reports, and pick
// out the session cookies.
class OAuthTest : public sftest::ApiFixture {
 protected:
  const std::string passwordDigest_ = NSStringRuXiOriginTools::md5Hash("open sesame");

  // Attaches the delegate before loading, because a model may report a failure without sending
  // anything. The wait ends at the first report or after 120 seconds, and its result is not
  // checked here, so the tests assert on the returned caller.
  template <class M>
  std::shared_ptr<Caller> run(const std::shared_ptr<M>& model, fnd::RunLoop::RunOptions options = {}) {
    auto caller = std::make_shared<Caller>();
    model->setDelegate(caller);
    model->load();
    runUntil([&] { return caller->reports() > 0; }, 120, options);
    return caller;
  }
  // The text placeholder serves two purposes: it is sent as the access_token parameter, and it
  // shows later whether a reply has replaced the token. A successful sign-in overwrites it and the
  // failing replies must not.
  std::shared_ptr<WSQVLoginOAuthToken> phoneSignIn() {
    auto token = std::make_shared<WSQVLoginOAuthToken>("mobile");
    token->setAccessToken(std::string("placeholder"));
    token->setMobileNumber(std::string("13800138000"));
    token->setMobilePassword(passwordDigest_);
    return token;
  }
  // Session cookies are recognised by their name alone, whatever their domain.
  std::vector<net::HTTPCookieRef> sessionCookies() {
    std::vector<net::HTTPCookieRef> out;
    for (const auto& c : net::HTTPCookieStorage::shared().cookies()) {
      if (c->name() == "p") out.push_back(c);
    }
    return out;
  }
};

// Follows one successful sign-in from start to end: the exact request, the stored account, the
// token on the model, and the two cookies.
TEST_F(OAuthTest, APhoneSignInSendsTheQueryStoresTheSessionAndSetsTwoCookies) {
  reply("/oauth/token", R"({"access_token":"tok-7Q2","id":42,"token_type":"bearer"})");
  auto token = phoneSignIn();
  auto caller = run(token);
  ASSERT_EQ(1, caller->successes) << (caller->failures.empty() ? "" : caller->failures.back()->description());
  ASSERT_EQ(1u, requests().size());
  const auto r = requests().front();
  EXPECT_EQ("GET", r.method);
  // The whole target is compared, so the order of the parameters is fixed as well as their values.
  // The comma in the scope is sent as %2C.
  EXPECT_EQ("/oauth/token?access_token=placeholder&mobile=13800138000&password=" + passwordDigest_ +
                "&grant_type=mobile&client_id=" + kWS_OAuthClientId() + "&client_secret=" + kWS_OAuthClientSecret() +
                "&scope=read%2Cwrite",
            r.target);
  EXPECT_FALSE(r.header("User-Agent").empty());
  EXPECT_EQ(10u, kWS_OAuthClientId().size());
  EXPECT_EQ(36u, kWS_OAuthClientSecret().size());

  auto account = WSQVAccountItem::getInstance();
  EXPECT_EQ("tok-7Q2", account->accessToken().value_or(""));
  // The reply carries the id as the number 42, and the account keeps it as text.
  EXPECT_EQ("42", account->uid().value_or(""));
  EXPECT_EQ("tok-7Q2", token->accessToken().value_or(""));
  EXPECT_FALSE(token->needRegister());

  auto cookies = sessionCookies();
  ASSERT_EQ(2u, cookies.size());
  std::vector<std::string> domains;
  for (const auto& c : cookies) {
    domains.push_back(c->domain());
    // The quote marks are part of the cookie's value, and they show up again in the header checked
    // at the end.
    EXPECT_EQ("\"tok-7Q2\"", c->value());
    EXPECT_EQ("/", c->path());
    ASSERT_TRUE(c->expiresDate());
    // The lifetime is 7776000 seconds, which is 90 times 86400, counted from the moment of the
    // sign-in.
    EXPECT_NEAR(time_.now() + 7776000, *c->expiresDate(), 1);
  }
  // Sorting makes the check independent of storage order. The expected list is not sorted, so it
  // relies on the web domain sorting after 127.0.0.1.
  std::sort(domains.begin(), domains.end());
  EXPECT_EQ((std::vector<std::string>{"127.0.0.1", kWS_WebDomain()}), domains);
  EXPECT_EQ(net::HTTPCookieAcceptPolicy::Always, net::HTTPCookieStorage::shared().cookieAcceptPolicy());
  // The API cookie goes with later requests to the API host.
  EXPECT_EQ("p=\"tok-7Q2\"", net::HTTPCookieStorage::shared().cookieHeaderForURL("http://" + host() + "/api/v2/x"));
}

TEST_F(OAuthTest, WithTheInternalNetworkSwitchTheApiCookieNamesTheInternalHost) {
  WSQVUserSettings::getInstance()->setInnerNet(true);
  // The host is given with a port, but the cookie's domain must be the bare 10.1.2.3.
  setWSInnerNetHost("10.1.2.3:8080");
  reply("/oauth/token", R"({"access_token":"tok-in","id":"7"})");
  auto caller = run(phoneSignIn());
  // Cleared before the first assertion, because a failing ASSERT leaves the test at once and the
  // host would stay set for the tests that follow.
  setWSInnerNetHost("");
  ASSERT_EQ(1, caller->successes);
  std::vector<std::string> domains;
  for (const auto& c : sessionCookies()) domains.push_back(c->domain());
  std::sort(domains.begin(), domains.end());
  EXPECT_EQ((std::vector<std::string>{"10.1.2.3", kWS_WebDomain()}), domains);
}

// Runs replies that do not sign anyone in. Whatever is reported, the account must have no token or
// id, no session cookie may exist, and the model must keep the token it was given.
TEST_F(OAuthTest, RepliesOtherThanASignInTouchNothing) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string contentType;
    bool success;
    bool needRegister;
    int64_t code;
    std::string title;
    std::string text;
  } cases[] = {
      {"401: register first", 401, R"({"error":"unauthorized"})", "application/json", true, true, 0, "", ""},
      {"400", 400, R"({"error":"invalid_request"})", "application/json", false, false, 400, "HTTP Error", ""},
      {"203 invalid grant", 203, R"({"error":"invalid_grant"})", "application/json", false, false, 203, "",
       "帐号或密码错误"},
      {"not JSON", 200, "<html>", "text/html", false, false, 803, "JSON Parser Error",
       "服务器出错了\n请将错误反馈给我们"},
      {"200 without an id", 200, R"({"access_token":"tok-x"})", "application/json", false, false, 700,
       "OAuth Response Format Error", "需要重新登录"},
      {"200 with a null token", 200, R"({"access_token":null,"id":5})", "application/json", false, false, 700,
       "OAuth Response Format Error", "需要重新登录"},
  };
  for (const auto& c : cases) {
    reply("/oauth/token", c.body, c.status, {{"Content-Type", c.contentType}});
    auto token = phoneSignIn();
    auto caller = run(token);
    ASSERT_EQ(1u, caller->reports()) << c.name;
    EXPECT_EQ(c.success, caller->successes == 1) << c.name;
    EXPECT_EQ(c.needRegister, token->needRegister()) << c.name;
    // The title and text come from the last failure, so they are read only in the cases that have
    // one.
    if (!c.success) {
      EXPECT_EQ(c.code, caller->code()) << c.name;
      EXPECT_EQ(c.title, caller->title()) << c.name;
      EXPECT_EQ(c.text, caller->text()) << c.name;
    }
    EXPECT_FALSE(WSQVAccountItem::getInstance()->accessToken()) << c.name;
    EXPECT_FALSE(WSQVAccountItem::getInstance()->uid()) << c.name;
    EXPECT_TRUE(sessionCookies().empty()) << c.name;
    EXPECT_EQ("placeholder", token->accessToken().value_or("")) << c.name;
  }
}

// A user id the defaults cannot hold must not leave the previous user's id in
// place: the sign-in fails and the session is signed out.
TEST_F(OAuthTest, AUserIdTheDefaultsCannotHoldLeavesTheSessionSignedOut) {
  // A complete first sign-in puts id 42 in place, so that there is an earlier user whose id could
  // be left behind.
  reply("/oauth/token", R"({"access_token":"tok-first","id":42})");
  ASSERT_EQ(1, run(phoneSignIn())->successes);
  ASSERT_EQ("42", WSQVAccountItem::getInstance()->uid().value_or(""));

  reply("/oauth/token", R"({"access_token":"tok-second","id":"7\u00008"})");
  auto caller = run(phoneSignIn());
  ASSERT_EQ(1u, caller->reports());
  ASSERT_EQ(700, caller->code());
  EXPECT_EQ("需要重新登录", caller->text());
  auto account = WSQVAccountItem::getInstance();
  // Both values have to go. Keeping either one could pair the new token with user 42, or leave the
  // first session looking alive.
  EXPECT_FALSE(account->uid());
  EXPECT_FALSE(account->accessToken());
  EXPECT_FALSE(QVLoginManager::getInstance()->isLoggedIn());
}

// Leaves out the access token and the password. The model checks its parameters itself and reports
// 802, and the empty request list shows that nothing went out.
TEST_F(OAuthTest, ARequestWithoutCredentialsFailsBeforeSending) {
  auto token = std::make_shared<WSQVLoginOAuthToken>("mobile");
  token->setMobileNumber(std::string("13800138000"));
  auto caller = run(token);
  EXPECT_EQ(802, caller->code());
  EXPECT_EQ("Request Param Error", caller->title());
  EXPECT_TRUE(requests().empty());
}

TEST_F(OAuthTest, BlocksReportAndSetDelegateIsIgnored) {
  reply("/oauth/token", R"({"error":"unauthorized"})", 401);
  int successes = 0;
  int failures = 0;
  // Built with two blocks, for success and failure. The 401 reply must reach the first one, by the
  // same rule as for a phone sign-in.
  auto token = std::make_shared<WSQVLoginOAuthToken>(
      "weibo", [&] { ++successes; }, [&] { ++failures; });
  token->setAccessToken(std::string("wb-token"));
  token->setRefreshToken(std::string("wb-refresh"));
  auto other = std::make_shared<Caller>();
  token->setDelegate(other);
  token->load();
  ASSERT_TRUE(runUntil([&] { return successes + failures > 0; }));
  EXPECT_EQ(1, successes);
  EXPECT_TRUE(token->needRegister());
  // The delegate was set after the blocks were given and must hear nothing.
  EXPECT_EQ(0u, other->reports());
  auto q = sftest::queryOf(requests().back().target);
  // The hyphen is sent as %2D, although URLs may carry it as it is, and the parsed query keeps
  // values in their encoded form.
  EXPECT_EQ("wb%2Drefresh", q["refreshtoken"]);
  EXPECT_EQ("weibo", q["grant_type"]);
  // No open id was set, so the parameter is left out instead of being sent empty.
  EXPECT_EQ(0u, q.count("openid"));
}

// A registration token belongs to the client and not to a user. The reply therefore needs no id,
// and neither the account nor the cookies may change.
TEST_F(OAuthTest, RegistrationGetsAClientCredentialsToken) {
  reply("/oauth/token", R"({"access_token":"reg-tok"})");
  auto token = std::make_shared<WSRegisterOAuthToken>();
  token->setAccessToken(std::string("qq-social"));
  token->setOpenId(std::string("qq-open"));
  auto caller = run(token);
  ASSERT_EQ(1, caller->successes);
  EXPECT_EQ("reg-tok", token->accessToken().value_or(""));
  EXPECT_EQ("client_credentials", sftest::queryOf(requests().back().target)["grant_type"]);
  EXPECT_FALSE(WSQVAccountItem::getInstance()->accessToken());
  EXPECT_TRUE(sessionCookies().empty());

  reply("/oauth/token", R"({"token_type":"bearer"})");
  auto none = std::make_shared<WSRegisterOAuthToken>();
  // No open id is set here, and the request still gets as far as its reply. The failure is 700,
  // for a reply without a token, and not 802 for a missing parameter.
  none->setAccessToken(std::string("qq-social"));
  EXPECT_EQ(700, run(none)->code());
}

// Leaves the request unanswered and checks the time of the failure, its error and the line written
// to stderr when remote debugging is on.
TEST_F(OAuthTest, NoResponseFailsAfterTwentySecondsWithADebugLine) {
  reply("/oauth/token", Reply{200, "{}", {{"Content-Type", "application/json"}}, true});
  WSQVUserSettings::getInstance()->setRemoteDebug(true);
  auto token = phoneSignIn();
  const double started = time_.now();
  testing::internal::CaptureStderr();
  auto caller = run(token, fnd::RunLoop::RunOptions{.advanceWhileBusy = true});
  // Ends the capture before any assertion, so failure messages are not swallowed and the text can
  // be searched below.
  std::string console = testing::internal::GetCapturedStderr();
  ASSERT_EQ(1u, caller->failures.size());
  // The error comes from the URL loading domain, with -1001 as its timeout code, and not from the
  // numbered errors of this family. The title and text are therefore not checked.
  EXPECT_EQ(fnd::kURLErrorDomain, caller->failures[0]->domain());
  EXPECT_EQ(-1001, caller->code());
  EXPECT_NEAR(20, caller->lastReportTime - started, 0.5);
  EXPECT_NE(std::string::npos, console.find("[OAuth]Time out")) << console;
  EXPECT_EQ(20, token->httpsRequest().timeoutInterval());
}

// Shows the order of judgement for an ordinary request: the body must parse to a dictionary, then
// a status or OAuth error in it is looked at, and a success needs both the envelope and HTTP to
// say 200.
TEST_F(OAuthTest, TheBaseChecksTheEnvelopeAndTheStatus) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    int64_t code;  // 0: success
    std::string text;
  } cases[] = {
      {"success", 200, envelope("{}"), 0, ""},
      {"no meta, no OAuth text", 200, "{}", 807, "服务器出错了\n请将错误反馈给我们"},
      {"meta 200 but HTTP 500", 500, envelope("{}"), 807, "服务器出错了\n请将错误反馈给我们"},
      {"server status", 200, envelope("{}", 40006, "验证码不对"), 40006, "验证码不对"},
      {"OAuth text", 200, R"({"error":"invalid_client"})", 804, "出错了，请稍后重试"},
      {"empty body", 200, "", 803, "服务器出错了\n请将错误反馈给我们"},
      {"array", 200, "[]", 803, "服务器出错了\n请将错误反馈给我们"},
  };
  for (const auto& c : cases) {
    reply("/api/v1/mobile/contact", c.body, c.status);
    auto model = std::make_shared<PlainModel>();
    model->setModelName("v1/mobile/contact");
    auto caller = std::make_shared<Caller>();
    model->setDelegate(caller);
    model->loadWithCachePolicy(net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    ASSERT_TRUE(runUntil([&] { return caller->reports() == 1; })) << c.name;
    if (c.code == 0) {
      EXPECT_EQ(1, caller->successes) << c.name;
      EXPECT_EQ(200u, model->metaItem()->status());
    } else {
      EXPECT_EQ(c.code, caller->code()) << c.name;
      EXPECT_EQ(c.text, caller->text()) << c.name;
    }
  }
}

// Uses one model for two loads in a row, then a second model for the case without a connection.
TEST_F(OAuthTest, ParametersMinimumTimeAndReachability) {
  reply("/api/v1/x", envelope("{}"));
  auto model = std::make_shared<PlainModel>();
  model->setModelName("v1/x");
  model->params.set("a", fnd::Value("1"));
  model->params.set("b", fnd::Value("x/y"));
  // The minimum time has two effects checked below: it becomes the request's timeout interval, and
  // the report is held back until 2 seconds have passed even though the reply is ready at once.
  model->setMinTimeSpent(2);
  const double started = time_.now();
  auto caller = std::make_shared<Caller>();
  model->setDelegate(caller);
  model->loadWithCachePolicy(net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
  ASSERT_TRUE(runUntil([&] { return caller->reports() == 1; }));
  // The slash inside a value is sent as %2F, so it cannot be taken for part of the path.
  EXPECT_EQ("/api/v1/x?a=1&b=x%2Fy", requests().back().target);
  EXPECT_EQ(2, model->httpsRequest().timeoutInterval());
  EXPECT_NEAR(2.0, caller->lastReportTime - started, 0.01);

  // A second load starts from an empty body.
  reply("/api/v1/x", envelope("{\"n\":2}"));
  auto again = std::make_shared<Caller>();
  model->setDelegate(again);
  model->loadWithCachePolicy(net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
  ASSERT_TRUE(runUntil([&] { return again->reports() == 1; }));
  EXPECT_EQ(1, again->successes);
  // If the second body were added to the first, the parser would meet two JSON documents in a row.
  // Reading n as 2 shows that the new reply stands alone.
  EXPECT_EQ(2, model->rawDataDictionary()["response"]["n"].int64Value());

  // A new model without a minimum time, so that no delay set above can hold back the report that
  // the offline check expects.
  auto bare = std::make_shared<PlainModel>();
  bare->setModelName("v1/x");

  // The API host unreachable: 800 without a connection.
  net::Reachability::forceStatusForTesting(net::NetworkStatus::NotReachable);
  Ru_Reachability_rx::reachabilityStatusChanged();
  const size_t sent = requests().size();
  auto offline = std::make_shared<Caller>();
  bare->setDelegate(offline);
  bare->loadWithCachePolicy(net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
  // There is no wait before this check: without a connection the failure must be reported before
  // the load call returns.
  ASSERT_EQ(1u, offline->failures.size());
  EXPECT_EQ(800, offline->code());
  EXPECT_EQ("Network Error", offline->title());
  EXPECT_EQ("当前网络不可用\n请检查网络", offline->text());
  // Gives a delayed request one more second to appear before the count is compared with the one
  // taken earlier.
  fnd::RunLoop::main().runFor(1);
  EXPECT_EQ(sent, requests().size());
}

// Prepares the settings without loading, so the address can be checked while nothing is sent. It
// starts with https even though the host is the loopback one.
TEST_F(OAuthTest, TheTestTokenRequestAsksOverHttps) {
  auto test = std::make_shared<WSOAuthTestRequestModel>();
  test->setAccessToken(std::string("tok-t"));
  test->prepareSettingsWithCachePolicy(net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
  EXPECT_EQ("https://" + host() + "/oauth/token?access_token=tok%2Dt&client_id=" + kWS_OAuthClientId() +
                "&client_secret=" + kWS_OAuthClientSecret() + "&scope=read%2Cwrite",
            test->absoluteUrlString());
  EXPECT_EQ(net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, test->httpsRequest().cachePolicy());
}

// This model tells no one about its end; the test sees it through the finish date alone. The rest
// checks the cache policy of both load calls and the parsing of a body.
TEST_F(OAuthTest, TheFirstFamilyModelOnlyRecordsItsFinish) {
  class Model : public WSOAuthRequestModel {
   public:
    std::string target;
    void fullFillRequestSettings() override {
      // Set before the base call so that the base has something to clear. The request target
      // checked below has no query, which shows that the parameter was dropped.
      urlParameters().set("leftover", fnd::Value("x"));
      WSOAuthRequestModel::fullFillRequestSettings();
      // Comes after the base call so that the loopback address is the one in force when the
      // request goes out.
      setAbsoluteUrlString(target);
    }
  };
  reply("/oauth/first", envelope("{}"));
  auto model = std::make_shared<Model>();
  model->target = "http://" + host() + "/oauth/first";
  EXPECT_TRUE(model->displayErrorInfo());
  auto caller = std::make_shared<Caller>();
  model->load();
  EXPECT_EQ(NQCachePolicyNoRead | NQCachePolicyNoWrite, model->httpRequest()->cachePolicy());
  ASSERT_TRUE(runUntil([&] { return model->requestFinishedDate().has_value(); }));
  EXPECT_EQ("/oauth/first", requests().back().target);
  model->loadWithIsLoadingMore(false);
  // Loading through the other call must give the same policy: neither reading the cache nor
  // writing to it.
  EXPECT_EQ(NQCachePolicyNoRead | NQCachePolicyNoWrite, model->httpRequest()->cachePolicy());

  // The result is the error, so an empty one means success. A JSON array is refused with 803,
  // while a dictionary gives no error and is then found in rawDataDictionary.
  auto bad = model->parseResponseData(fnd::Bytes{'[', ']'});
  ASSERT_TRUE(bad);
  EXPECT_EQ(803, bad->code());
  const std::string good = R"({"a":1})";
  EXPECT_FALSE(model->parseResponseData(fnd::Bytes(good.begin(), good.end())));
  EXPECT_EQ(1, model->rawDataDictionary()["a"].int64Value());
}

}  // namespace
