// The outside sign-in kits' stand-ins: each app answers only the request the
// kit sent, through the program's URL handling; answers for another app key,
// a request never sent or an answer read twice are not the kit's own; the web
// authorisation page asks its navigation policy before every navigation and
// sends the approval to the redirect address with the account's tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Kits/KitReturnPath.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Kits/WebAuthorizationPage.h"
#include "Platform/Kits/WeiboKit.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

// One answer as the program's URL handler got it: the address and the identifier of the app it
// came from.
struct Returned {
  std::string url;
  std::string source;
};

class SocialKitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stands in for the program's URL handling. It only stores the answer, and each test passes it
    // to a kit itself, which lets the test alter it, send it twice or hold it back.
    kits::setReturnURLHandler([this](const std::string& url, const std::string& source) {
      returned.push_back({url, source});
    });
  }
  // Answers are queued on the main loop and not given inside the send call, so a test calls this
  // between sending and looking at `returned`.
  void settle() { fnd::RunLoop::main().drain(); }
  testsupport::VirtualTime time;
  testsupport::TempAppHome home;
  std::vector<Returned> returned;
};

// Copies each response, because the reference it is given need not outlive the call.
struct WeiboRecorder : kits::WeiboKitDelegate {
  std::vector<kits::WeiboAuthorizeResponse> responses;
  void didReceiveWeiboResponse(const kits::WeiboAuthorizeResponse& r) override { responses.push_back(r); }
};

TEST_F(SocialKitsTest, MicroblogAppAnswersItsOwnRequestOnce) {
  auto& kit = kits::WeiboKit::shared();
  EXPECT_FALSE(kit.isWeiboAppInstalled());
  kit.registerApp("3851620957");
  EXPECT_FALSE(kit.sendRequest({"http://www.ruxi.example/user/connect/sina/token", "all"})) << "no app, no request";
  settle();
  EXPECT_TRUE(returned.empty());

  kit.setAppInstalled(true);
  ASSERT_TRUE(kit.isCanSSOInWeiboApp());
  ASSERT_TRUE(kit.sendRequest({"http://www.ruxi.example/user/connect/sina/token", "all"}));
  EXPECT_TRUE(returned.empty()) << "the app answers in a later turn";
  settle();
  ASSERT_EQ(returned.size(), 1u);
  EXPECT_EQ(returned[0].source, kits::WeiboKit::kAppIdentifier);
  // rfind with position 0 can only match at the very start, so this is a prefix test.
  EXPECT_EQ(returned[0].url.rfind("wb3851620957://response?", 0), 0u);

  WeiboRecorder recorder;
  // Another app key's answer is not this kit's.
  std::string foreign = returned[0].url;
  // Twelve characters are "wb" and the ten digits of the key; the rest of the answer stays
  // genuine.
  foreign.replace(0, 12, "wb1111111111");
  // Tried before the real answer on purpose: refusing a foreign one must not use up the pending
  // request, which the next line still completes.
  EXPECT_FALSE(kit.handleOpenURL(foreign, &recorder));
  ASSERT_TRUE(kit.handleOpenURL(returned[0].url, &recorder));
  ASSERT_EQ(recorder.responses.size(), 1u);
  const auto& r = recorder.responses[0];
  EXPECT_EQ(r.statusCode, kits::WeiboKit::kStatusSuccess);
  EXPECT_EQ(r.accessToken, "demo-weibo-token");
  EXPECT_EQ(r.userID, "demo-weibo-uid");
  EXPECT_EQ(r.refreshToken, "demo-weibo-refresh");
  ASSERT_TRUE(r.expirationDate);
  // The response carries a point in time, not a lifetime, so the account's lifetime is added to
  // the virtual clock's present. The tolerance of 1 allows for rounding.
  EXPECT_NEAR(*r.expirationDate, time.now() + kits::WeiboKit::testAccount().expiresIn, 1);
  // Read once: the same answer again is not taken.
  EXPECT_FALSE(kit.handleOpenURL(returned[0].url, &recorder));
  EXPECT_EQ(recorder.responses.size(), 1u);

  // A refusal carries its status and no token.
  kit.setNextStatusCode(kits::WeiboKit::kStatusAuthDeny);
  ASSERT_TRUE(kit.sendRequest({"http://www.ruxi.example/user/connect/sina/token", "all"}));
  settle();
  ASSERT_EQ(returned.size(), 2u);
  ASSERT_TRUE(kit.handleOpenURL(returned[1].url, &recorder));
  EXPECT_EQ(recorder.responses.back().statusCode, kits::WeiboKit::kStatusAuthDeny);
  EXPECT_FALSE(recorder.responses.back().accessToken);
  // The log names calls, never a token.
  for (const auto& call : kit.calls()) {
    for (const auto& [key, value] : call.arguments)
      EXPECT_EQ(value.description().find("demo-weibo-token"), std::string::npos);
  }
}

TEST_F(SocialKitsTest, WebPageAsksThePolicyAndSendsTheTokensToTheRedirect) {
  kits::WeiboKit::shared().registerApp("3851620957");
  kits::WebAuthorizationPage page;
  std::vector<std::string> asked;
  bool allow = true;
  // `allow` is captured by reference, so changing it later changes the policy without setting a
  // new one.
  page.setNavigationPolicy([&](const std::string& url) {
    asked.push_back(url);
    return allow;
  });
  const std::string redirect = "http://www.ruxi.example/user/connect/sina/token";
  // The redirect address is percent-encoded (%3A is a colon, %2F a slash), yet the callback must
  // start with its decoded form.
  const std::string authorize =
      "https://api.microblog.example/2/oauth2/authorize?response_type=code&scope=all&client_id=3851620957&"
      "redirect_uri=http%3A%2F%2Fwww.ruxi.example%2Fuser%2Fconnect%2Fsina%2Ftoken&display=mobile";
  ASSERT_TRUE(page.loadURL(authorize));
  EXPECT_EQ(page.state(), kits::WebAuthorizationPage::State::Authorize);
  EXPECT_EQ(page.detail(), kits::WeiboKit::testAccount().name);

  // The policy refuses the callback: the page stays where it was.
  allow = false;
  page.approve();
  // The first question was for loading the page, the second for the callback that approve() tried.
  // The refused address is still recorded, which is how the test gets to read it.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(page.state(), kits::WebAuthorizationPage::State::Authorize);
  EXPECT_EQ(page.currentURL(), authorize);
  // Refers into `asked`, which grows at the next approve(), so it must not be used after that
  // call.
  const std::string& callback = asked[1];
  ASSERT_EQ(callback.rfind(redirect + "?", 0), 0u);
  // Only the name of expires_in is looked for, since its value comes from the test account.
  for (const char* key :
       {"access_token=demo-weibo-token", "refresh_token=demo-weibo-refresh", "uid=demo-weibo-uid", "expires_in="}) {
    EXPECT_NE(callback.find(key), std::string::npos) << key;
  }
  // Allowed, the browser leaves the service.
  allow = true;
  page.approve();
  EXPECT_EQ(page.state(), kits::WebAuthorizationPage::State::Elsewhere);

  // One fault for each row: a client_id that is not the registered key, a response_type other than
  // "code", and a path the service does not have.
  struct Case {
    const char* url;
    const char* detail;
  } refused[] = {
      {"https://api.microblog.example/2/oauth2/authorize?response_type=code&client_id=1&redirect_uri=http%3A%2F%2Fa",
       "invalid_client"},
      {"https://api.microblog.example/2/oauth2/authorize?response_type=token&client_id=3851620957&redirect_uri=x",
       "invalid_request"},
      {"https://api.microblog.example/2/other", "404"},
  };
  for (const auto& c : refused) {
    kits::WebAuthorizationPage other;
    // True here means that the navigation took place, not that the service accepted the request;
    // the error shows in the state.
    ASSERT_TRUE(other.loadURL(c.url));
    EXPECT_EQ(other.state(), kits::WebAuthorizationPage::State::Error) << c.url;
    EXPECT_EQ(other.detail(), c.detail) << c.url;
    // Approving an error page must do nothing, or a bad request could still yield tokens.
    other.approve();
    EXPECT_EQ(other.state(), kits::WebAuthorizationPage::State::Error);
  }
  // A policy that refuses the first load leaves the page blank.
  kits::WebAuthorizationPage blank;
  blank.setNavigationPolicy([](const std::string&) { return false; });
  EXPECT_FALSE(blank.loadURL(authorize));
  EXPECT_EQ(blank.state(), kits::WebAuthorizationPage::State::Blank);
}

// Writes every callback as a word into one list, so a test can check which came and in what order.
// Cancelling and failing to sign in get different words.
struct QQRecorder : kits::TencentSessionDelegate {
  std::vector<std::string> events;
  void tencentDidLogin() override { events.push_back("login"); }
  void tencentDidNotLogin(bool cancelled) override { events.push_back(cancelled ? "cancel" : "notlogin"); }
  void tencentDidNotNetWork() override { events.push_back("network"); }
  void addTopicResponse(const fnd::Dictionary&) override { events.push_back("topic"); }
};

TEST_F(SocialKitsTest, QQAnswersThroughItsAppOrTheWebPage) {
  auto recorder = std::make_shared<QQRecorder>();
  auto oauth = kits::TencentOAuth::make("101487326", recorder);
  EXPECT_FALSE(oauth->isSessionValid());
  EXPECT_FALSE(oauth->authorize({}, true)) << "no permissions, no authorisation";

  // The web page answers the delegate directly.
  ASSERT_TRUE(oauth->authorize({"get_user_info"}, true));
  settle();
  ASSERT_EQ(recorder->events, std::vector<std::string>{"login"});
  EXPECT_TRUE(returned.empty());
  EXPECT_EQ(oauth->accessToken(), "demo-qq-token");
  EXPECT_EQ(oauth->openId(), "demo-qq-openid");
  EXPECT_TRUE(oauth->isSessionValid());
  // The extra 1 carries the clock past the end of the session and not just up to it.
  time.clock().advanceBy(7776000 + 1);
  EXPECT_FALSE(oauth->isSessionValid()) << "an expired session is not valid";

  // The QQ app answers through the program's URL handling.
  kits::TencentOAuth::setIphoneQQInstalled(true);
  // The false marks this as not cancelled, so the delegate reports "notlogin" and not "cancel".
  kits::TencentOAuth::setNextAnswer({kits::TencentAnswer::Kind::NotLogin, false, "", "", 0});
  ASSERT_TRUE(oauth->authorize({"get_user_info"}, false));
  settle();
  ASSERT_EQ(returned.size(), 1u);
  EXPECT_EQ(returned[0].source, kits::TencentOAuth::kAppIdentifier);
  // An address for another app is refused, and the real answer is still accepted afterwards.
  EXPECT_FALSE(kits::TencentOAuth::HandleOpenURL("tencent999://qzapp/auth?request_id=x"));
  ASSERT_TRUE(kits::TencentOAuth::HandleOpenURL(returned[0].url));
  EXPECT_EQ(recorder->events.back(), "notlogin");
  EXPECT_FALSE(kits::TencentOAuth::HandleOpenURL(returned[0].url)) << "read once";

  // A refused topic makes the call itself return false. An accepted one returns true at once, and
  // the delegate hears of it after the loop has run.
  kits::TencentOAuth::setTopicAccepted(false);
  EXPECT_FALSE(oauth->addTopicWithParams({"1", "http://x/p.jpg", "hi"}));
  kits::TencentOAuth::setTopicAccepted(true);
  EXPECT_TRUE(oauth->addTopicWithParams({"1", "http://x/p.jpg", "hi"}));
  settle();
  EXPECT_EQ(recorder->events.back(), "topic");
}

struct WeChatRecorder : kits::WeChatKitDelegate {
  std::vector<kits::WeChatAuthResponse> responses;
  void onResp(const kits::WeChatAuthResponse& r) override { responses.push_back(r); }
};

TEST_F(SocialKitsTest, WeChatAnswersWithTheRequestsStateOnly) {
  kits::WeChatKit::registerApp("wx7f3e1a9c5b2d4086");
  EXPECT_FALSE(kits::WeChatKit::sendAuthRequest({"snsapi_userinfo", "S1"})) << "no app";
  kits::WeChatKit::setAppInstalled(true);
  kits::WeChatKit::setAppSupportApi(false);
  EXPECT_FALSE(kits::WeChatKit::sendAuthRequest({"snsapi_userinfo", "S1"})) << "an app without the interface";
  kits::WeChatKit::setAppSupportApi(true);
  // The ampersand and spaces would break up the answer's query if they were not escaped. The state
  // must come back whole, since the caller compares it with what it sent.
  ASSERT_TRUE(kits::WeChatKit::sendAuthRequest({"snsapi_userinfo", "S1 & more"}));
  settle();
  ASSERT_EQ(returned.size(), 1u);
  EXPECT_EQ(returned[0].source, kits::WeChatKit::kAppIdentifier);
  EXPECT_NE(returned[0].url.find("oauth"), std::string::npos);
  WeChatRecorder recorder;
  // Carries a different app id in its scheme, so it is turned away before the recorder hears
  // anything; the count of one below confirms it.
  EXPECT_FALSE(kits::WeChatKit::handleOpenURL("wx0000000000000000://oauth?code=x&state=S1", &recorder));
  ASSERT_TRUE(kits::WeChatKit::handleOpenURL(returned[0].url, &recorder));
  ASSERT_EQ(recorder.responses.size(), 1u);
  EXPECT_EQ(recorder.responses[0].errCode, 0);
  EXPECT_EQ(recorder.responses[0].code, "demo-weixin-code");
  EXPECT_EQ(recorder.responses[0].state, "S1 & more");
  EXPECT_FALSE(kits::WeChatKit::handleOpenURL(returned[0].url, &recorder)) << "read once";

  // A cancelled sign-in is still an answer to the kit's own request: it is taken, with the error
  // code set and no code to exchange.
  kits::WeChatKit::setNextAnswer({kits::WeChatKit::kErrUserCancel, ""});
  ASSERT_TRUE(kits::WeChatKit::sendAuthRequest({"snsapi_userinfo", "S2"}));
  settle();
  ASSERT_TRUE(kits::WeChatKit::handleOpenURL(returned.back().url, &recorder));
  EXPECT_EQ(recorder.responses.back().errCode, kits::WeChatKit::kErrUserCancel);
  EXPECT_TRUE(recorder.responses.back().code.empty());
}

TEST_F(SocialKitsTest, AnAnswerWithoutAHandlerIsDropped) {
  // Replaces the handler from SetUp. The send still succeeds because the answer is delivered only
  // in a later turn, and with nobody to take it the loop must simply go on.
  kits::setReturnURLHandler(nullptr);
  kits::WeChatKit::registerApp("wx7f3e1a9c5b2d4086");
  kits::WeChatKit::setAppInstalled(true);
  ASSERT_TRUE(kits::WeChatKit::sendAuthRequest({"snsapi_userinfo", "S"}));
  settle();
  EXPECT_TRUE(returned.empty());
}

}  // namespace
