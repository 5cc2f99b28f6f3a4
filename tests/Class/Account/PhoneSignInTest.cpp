// The login manager's phone sign-in against a loopback API: the "mobile" grant
// with the placeholder token and the password's MD5 digest (as python's
// hashlib gives it), the token and user id stored, the post-login routine and
// its notification; a wrong password only tells so; any other failure says the
// number is not registered; the dispatch table of the platform codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/Account/WeiboEngine.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Kits/WeiboKit.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/UI/ProgressHUD.h"
#include "tests/Class/Account/AccountTestSupport.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"
#include "tests/support/client/DrawnToast.h"

using namespace endpointtest;

namespace {

// A sign-in takes two steps here: loginToPlatform with 256 stores the blocks, then the password
// call sends the token request. The blocks and the login notification append to one list of
// events, so their order can be checked, and what the server saw is read back from the recorded
// requests.
class PhoneSignInTest : public EndpointFixture {
 protected:
  // Where the toasts are drawn.
  testsupport::ToastWindow screen;
  void SetUp() override {
    EndpointFixture::SetUp();
    manager = QVLoginManager::getInstance();
    settings = WSQVUserSettings::getInstance();
    reply(apitest::envelope("{}"));
    // Registered under the fixture's address and removed under it again, because the closure
    // writes into the fixture's members.
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kQVRUXIDidLoginNotification, [this](const fnd::Notification&) {
          events.push_back("didLogin");
          // Six conditions are noted inside the notification. Read later they could be true
          // without having been so when observers were told, and it is that moment the post-login
          // routine has to be ready for.
          stateAtNotification = {manager->isLoggedIn(),
                                 settings->userSource() == 256,
                                 !manager->successBlock() && !manager->failureBlock(),
                                 QVDataHelper::getInstance()->configKeysRequestModel() != nullptr,
                                 QVDataHelper::getInstance()->constantsRequestModel() != nullptr,
                                 settings->bindReadRequestModel() != nullptr};
        });
  }
  void TearDown() override {
    // Before the base fixture is taken down, so that nothing posted on the way can reach a
    // half-dismantled fixture.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    EndpointFixture::TearDown();
  }
  // The token requests the server saw.
  std::vector<Sent> tokenRequests() {
    // The post-login routine sends many other requests, so the recorded ones are narrowed down to
    // the token path, in the order they arrived.
    std::vector<Sent> out;
    for (const auto& r : requests()) {
      Sent s = readSent(r);
      if (s.path == "/oauth/token") out.push_back(s);
    }
    return out;
  }
  bool waitFor(const std::function<bool()>& done) {
    // Gives up after 60 s. The result is taken before the extra second of idling, which lets
    // surplus events and requests arrive so that the exact counts after a wait mean something.
    bool ok = fnd::RunLoop::main().runUntil(done, 60);
    idle(1);
    return ok;
  }
  void signInArmed() {
    // Arms the phone sign-in. Each block only leaves its name in the list, which shows which one
    // ran, how often and in what order.
    manager->loginToPlatform(
        256, nullptr, [this] { events.push_back("success"); }, [this] { events.push_back("failure"); });
  }
  std::shared_ptr<QVLoginManager> manager;
  std::shared_ptr<WSQVUserSettings> settings;
  std::vector<std::string> events;
  std::vector<bool> stateAtNotification;
};

TEST_F(PhoneSignInTest, SendsTheMobileGrantAndRunsThePostLoginRoutine) {
  route("GET", "/oauth/token", R"({"access_token":"srv-token-1","refresh_token":"r1","id":"42"})");
  WSQVAccountItem::getInstance()->setApnToken(std::string("push-1"));
  signInArmed();
  // The source is already set by arming, before a token exists.
  EXPECT_EQ(manager->currentUserSource(), 256u);
  EXPECT_TRUE(requests().empty()) << "arming sends nothing";
  manager->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock("13800000001", "ruxi2026", false, nullptr);
  EXPECT_TRUE(ui::ProgressHUD::isVisible());
  // Waits for the notification to be the last event, as the success block adds its own entry
  // earlier.
  ASSERT_TRUE(waitFor([&] { return !events.empty() && events.back() == "didLogin"; }));

  auto sent = tokenRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(valueOf(sent[0].query, "grant_type"), "mobile");
  // There is no account token before the sign-in, so the placeholder goes out in its place.
  EXPECT_EQ(valueOf(sent[0].query, "access_token"), "DummyFillerTag");
  EXPECT_EQ(valueOf(sent[0].query, "mobile"), "13800000001");
  // The expected digest is computed by Python during the test, so the client's MD5 is compared
  // with an independent one and not with a constant copied from itself.
  auto digest = accounttest::pythonEach("hashlib.md5(s.encode('utf-8')).hexdigest()", {"ruxi2026"});
  ASSERT_EQ(digest.size(), 1u);
  EXPECT_EQ(valueOf(sent[0].query, "password"), digest[0]);

  // The success block, then the routine that ends in the notification.
  EXPECT_EQ(events, (std::vector<std::string>{"success", "didLogin"}));
  // Comparing with six trues also fails when the notification never came, because the list would
  // then be empty.
  EXPECT_EQ(stateAtNotification, std::vector<bool>(6, true))
      << "signed in, source stored, blocks dropped, user settings, constants and bindings asked for";
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  auto account = WSQVAccountItem::getInstance();
  EXPECT_EQ(account->accessToken(), "srv-token-1");
  EXPECT_EQ(account->uid(), "42");
  EXPECT_EQ(settings->userSource(), 256);
  EXPECT_TRUE(settings->shouldShowTabUpdateBadge()) << "the channel intro was never shown";

  // The routine's requests all reach the service.
  ASSERT_TRUE(waitFor([&] {
    // A set, since the routine's requests may arrive in any order and a path asked for twice must
    // not matter.
    std::set<std::string> paths;
    for (const auto& r : requests()) paths.insert(readSent(r).path);
    for (const char* p : {"/api/v1/extra/push/bind", "/api/v1/config", "/api/v1/extra/constants", "/api/v2/bind",
                          "/api/v2/profile", "/api/v2/editor/info_v2"}) {
      if (!paths.count(p)) return false;
    }
    return true;
  }));
  for (const auto& r : requests()) {
    Sent s = readSent(r);
    if (s.path == "/api/v1/extra/push/bind") {
      // The push token stored before the sign-in has to travel with the binding request.
      EXPECT_EQ(valueOf(s.query, "token"), "push-1");
    }
  }
}

TEST_F(PhoneSignInTest, PasswordDigestsAreThoseOfPythonsHashlib) {
  // Every attempt is refused, so the manager stays signed out and one route serves the whole loop.
  route("GET", "/oauth/token", R"({"error":"invalid_grant","error_description":"x"})", 400);
  auto passwords = accounttest::randomTexts(24, 20, 4401);
  passwords.push_back("");
  passwords.push_back("ruxi2026");
  auto expected = accounttest::pythonEach("hashlib.md5(s.encode('utf-8')).hexdigest()", passwords);
  // Guards the indexing in the loop: a failed or short Python run would otherwise be read past its
  // end.
  ASSERT_EQ(expected.size(), passwords.size());
  for (size_t i = 0; i < passwords.size(); ++i) {
    manager->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock("13800000001", passwords[i], false, nullptr);
    // The recorded requests pile up over the loop, so attempt i has been sent once there are i + 1
    // of them, and the last one is its own.
    ASSERT_TRUE(waitFor([&] { return tokenRequests().size() == i + 1; }));
    EXPECT_EQ(valueOf(tokenRequests().back().query, "password"), expected[i]) << i;
  }
  // The plain password never left the program nor reached the defaults.
  auto defaults = fnd::FileManager::readFile(home_.defaultsPath());
  // A defaults file that was never written counts as empty text, which passes the search below.
  std::string text = defaults ? std::string(defaults->begin(), defaults->end()) : "";
  EXPECT_EQ(text.find("ruxi2026"), std::string::npos);
  for (const auto& r : requests()) EXPECT_EQ(r.target.find("ruxi2026"), std::string::npos);
}

TEST_F(PhoneSignInTest, AWrongPasswordShowsOnlyItsToastAndKeepsTheBlocks) {
  // The description is what matters: the same status and error with another description is treated
  // as an unregistered number in the next test.
  route("GET", "/oauth/token", R"({"error":"unauthorized","error_description":"invalid_password"})", 401);
  signInArmed();
  manager->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock("13800000001", "wrong1", false, nullptr);
  EXPECT_TRUE(testsupport::toastReads(screen.window(), "密码错误，请重新输入"));
  EXPECT_TRUE(testsupport::noToastAfter());
  EXPECT_TRUE(events.empty()) << "no block runs";
  // Since the blocks stay, a corrected password can be sent without arming again, and the success
  // block still runs then.
  EXPECT_TRUE(manager->successBlock() && manager->failureBlock()) << "kept for the next try";
  EXPECT_FALSE(manager->isLoggedIn());
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
}

TEST_F(PhoneSignInTest, OtherFailuresSayTheNumberIsNotRegistered) {
  // A refusal with 400, a 401 whose description is not the wrong password, and a 500 whose body is
  // not JSON. All three must end the same way.
  struct Case {
    int status;
    const char* body;
  } cases[] = {
      {400, R"({"error":"invalid_grant","error_description":"帐号或密码错误"})"},
      {401, R"({"error":"unauthorized","error_description":"not registered"})"},  // nobody signed in
      {500, "oops"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Each case expects the same toast, so one left from the case before must not be taken for
    // this one's.
    TZAlertCenter::resetForTesting();
    // The wait below ends as soon as the list has an entry, and an old "failure" would end it
    // before the reply came.
    events.clear();
    route("GET", "/oauth/token", c.body, c.status);
    signInArmed();
    manager->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock("13800000009", "pw1234", false, nullptr);
    // Runs the loop directly, because the fixture's waitFor would idle for another second before
    // the toast is looked at.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !events.empty(); }, 60));
    EXPECT_EQ(events, std::vector<std::string>{"failure"});
    EXPECT_TRUE(testsupport::toastReads(screen.window(), "你的手机号还没有注册"));
    EXPECT_TRUE(testsupport::noToastAfter());
    EXPECT_FALSE(manager->isLoggedIn());
    time_.clock().advanceBy(2);  // toasts closer than 1 s are dropped
  }
}

TEST_F(PhoneSignInTest, ASecondSignInReplacesTheFirst) {
  route("GET", "/oauth/token", R"({"access_token":"srv-2","id":"7"})");
  signInArmed();
  manager->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock("13800000001", "first", false, nullptr);
  // Kept so the second attempt can be shown to have its own request model.
  auto first = manager->tokenRequestModel();
  manager->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock("13800000001", "second", false, nullptr);
  EXPECT_NE(manager->tokenRequestModel(), first);
  ASSERT_TRUE(waitFor([&] { return std::count(events.begin(), events.end(), "didLogin") > 0; }));
  // Time for the reply to the first request to turn up, if it still can, before the blocks are
  // counted.
  idle(2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "success"), 1) << "only the second reply acts";
}

TEST_F(PhoneSignInTest, PlatformCodesDispatchAsTabled) {
  kits::WeiboKit::shared().registerApp("3851620957");
  struct Case {
    unsigned code;
    // Whether the code leaves a success block stored. The four codes without one are not sign-in
    // platforms to the manager and must not disturb its state.
    bool storesBlocks;
    const char* kitCall;  // the kit operation the code leads to, or nullptr
  } cases[] = {
      {4, false, nullptr},  {64, false, nullptr},   {128, false, nullptr},   {1, false, nullptr},
      {256, true, nullptr}, {8, true, "authorize"}, {16, true, "authorize"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Blocks stored by one case would still be there for the next, and a code that stores none
    // would then seem to.
    manager->resetForTesting();
    // The recorder adds up calls as well: without the reset, code 16 would find the authorization
    // of code 8 and count 2.
    kits::TencentOAuth::recorder().resetForTesting();
    manager->loginToPlatform(
        c.code, nullptr, [] {}, [] {});
    EXPECT_EQ(static_cast<bool>(manager->successBlock()), c.storesBlocks);
    size_t authorizations = kits::TencentOAuth::recorder().callsNamed("authorize").size();
    EXPECT_EQ(authorizations, c.kitCall ? 1u : 0u);
  }
  // 256 arms only: the source, no request.
  EXPECT_TRUE(requests().empty());
  // 512: WeChat (no app: the failure block at once); 2: the microblog service.
  int failures = 0;
  manager->loginToPlatform(
      512, nullptr, [] {}, [&] { ++failures; });
  // Checked without running the loop, so the failure block must be called inside loginToPlatform
  // itself.
  EXPECT_EQ(failures, 1);
  // The failure comes before the kit is involved; no authorization request was handed to it.
  EXPECT_EQ(kits::WeChatKit::recorder().callsNamed("sendAuthRequest").size(), 0u);
  manager->loginToPlatform(
      2, nullptr, [] {}, [&] { ++failures; });
  // The counter runs on from the WeChat attempt, so 2 means one more failure. An app was
  // registered at the start, which leaves the missing screen as the reason.
  EXPECT_EQ(failures, 2) << "no screen to show the web page from";
  EXPECT_FALSE(manager->presentLoginView()) << "an attempt uses up the app's permission";
}

}  // namespace
