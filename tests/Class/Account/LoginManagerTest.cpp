// The login manager against a loopback API: the phone-number status handed
// over raw, the social bindings (connected flag, first-bind mark, the stored
// blocks), the unbindings by sign-in code, and the logout request sent only
// when the user signs out by choice.
#include <gtest/gtest.h>

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"
#include "tests/support/client/DrawnToast.h"

using namespace endpointtest;

namespace {

// Runs the shared login manager's calls against canned replies and checks both sides of each: the
// request that went out, and what the manager then did with blocks, settings flags, counters or
// the toast. A test sets the reply for a path, makes the call, waits until the running total of
// requests is reached and only then reads the results. The reply has to be in place before the
// call, and the total carries on through a test, so each further request raises the number to wait
// for.
class LoginManagerTest : public EndpointFixture {
 protected:
  void SetUp() override {
    EndpointFixture::SetUp();
    manager = QVLoginManager::getInstance();
    settings = WSQVUserSettings::getInstance();
    reply(apitest::envelope("{}"));
  }
  // n is the total since the test began, not the number of new requests. A request is counted when
  // it is sent, which can be before its reply is handled, so the extra idle lets the blocks run
  // before the caller checks them. The result is taken before that idle and is false if the total
  // was not reached in time.
  bool waitForRequests(size_t n) {
    bool ok = fnd::RunLoop::main().runUntil([&] { return requests().size() >= n; }, 60);
    idle(1);
    return ok;
  }
  std::shared_ptr<QVLoginManager> manager;
  std::shared_ptr<WSQVUserSettings> settings;
};

TEST_F(LoginManagerTest, PhoneNumberStatusIsHandedOverRaw) {
  testsupport::ToastWindow screen;
  route("GET", "/api/v1/mobile/status", apitest::envelope("\"NotBinded\""));
  fnd::Value status;
  // Both calls share this counter: it stays 0 through the good reply and is 1 after the refused
  // one.
  int failures = 0;
  manager->checkMobileNumberStatues(
      "13800000009", [&](const fnd::Value& v) { status = v; }, [&] { ++failures; });
  ASSERT_TRUE(waitForRequests(1));
  Sent sent = lastSent();
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.path, "/api/v1/mobile/status");
  EXPECT_EQ(valueOf(sent.query, "mobile"), "13800000009");
  EXPECT_EQ(status, fnd::Value("NotBinded"));
  EXPECT_EQ(failures, 0);

  // A failure runs the failure block and shows the request's error.
  route("GET", "/api/v1/mobile/status", apitest::envelope("null", 400, "号码不正确"));
  manager->checkMobileNumberStatues(
      "1", [&](const fnd::Value&) { FAIL() << "no status on failure"; }, [&] { ++failures; });
  ASSERT_TRUE(waitForRequests(2));
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(testsupport::toastReads(screen.window(), "号码不正确"));
}

TEST_F(LoginManagerTest, SocialBindingsSetTheFlagAndTheFirstBindMark) {
  home_.signIn("u1");
  struct Case {
    const char* path;
    std::function<void()> bind;
    std::function<bool()> connected;
    std::vector<std::string> form;
  } cases[] = {
      {"/api/v1/bind/sina",
       [&] { manager->bindSinaWithAccessTokenUserID("wt", "wu"); },
       [&] { return settings->connectedToSina(); },
       {"accesstoken", "uid"}},
      {"/api/v1/bind/qqconnect",
       [&] { manager->bindTencentWithAccessTokenOpenId("qt", "qo"); },
       [&] { return settings->connectedToTencent(); },
       {"accesstoken", "openid"}},
      {"/api/v1/bind/weixin",
       [&] { manager->bindWechatWithAccessTokenOpenID("xt", "xo"); },
       [&] { return settings->connectedToWechat(); },
       {"accesstoken", "openid"}},
  };
  // Two requests per case, so the waits run 1 and 2 for sina, 3 and 4 for qqconnect, 5 and 6 for
  // weixin.
  size_t sent = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    int successes = 0, failures = 0;
    // The blocks capture this pass's counters, so each pass stores new ones before it binds.
    manager->setSuccessBlock([&] { ++successes; });
    manager->setFailureBlock([&] { ++failures; });
    // A refused binding: flag unchanged, the stored failure block.
    route("POST", c.path, apitest::envelope("{}", 403, "已被绑定"));
    c.bind();
    ASSERT_TRUE(waitForRequests(++sent));
    // Nothing here clears the flag first, so this relies on it being off after the sign-in.
    EXPECT_FALSE(c.connected());
    EXPECT_EQ(failures, 1);
    // An accepted one: flag YES, the reply's mark in the data hub, the stored success block.
    route("POST", c.path, apitest::envelope("{\"neverBinded\":true}"));
    // Cleared so that the true read below can only come from this reply; otherwise the mark left
    // by the sina case would satisfy the next two.
    QVUnreadCounters::setFirstTimeBind(false);
    c.bind();
    ASSERT_TRUE(waitForRequests(++sent));
    Sent s = lastSent();
    EXPECT_EQ(s.path, c.path);
    EXPECT_EQ(ownKeys(s.form), c.form);
    EXPECT_TRUE(c.connected());
    EXPECT_TRUE(QVUnreadCounters::firstTimeBind());
    EXPECT_EQ(successes, 1);
  }
}

TEST_F(LoginManagerTest, UnbindingBySignInCode) {
  home_.signIn("u1");
  struct Case {
    // Codes 8 and 16 share one path and one flag, while 4 matches no path at all.
    unsigned code;
    const char* path;  // nullptr: nothing is sent
    std::function<bool()> connected;
  } cases[] = {
      {2, "/api/v1/bind/sina/delete", [&] { return settings->connectedToSina(); }},
      {8, "/api/v1/bind/qqconnect/delete", [&] { return settings->connectedToTencent(); }},
      {16, "/api/v1/bind/qqconnect/delete", [&] { return settings->connectedToTencent(); }},
      {256, "/api/v1/bind/mobile/delete", [&] { return settings->connectedToMobile(); }},
      {512, "/api/v1/bind/weixin/delete", [&] { return settings->connectedToWechat(); }},
      {4, nullptr, nullptr},
  };
  size_t sent = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Switched on again in each pass because a successful unbinding clears a flag: code 8 turns
    // off the one that code 16 needs to find on.
    settings->setConnectedToSina(true);
    settings->setConnectedToTencent(true);
    settings->setConnectedToMobile(true);
    settings->setConnectedToWechat(true);
    int successes = 0, failures = 0;
    // The case without a path also has an empty connected function, which would throw if called,
    // so the pass ends here. The total must still be 10, two for each of the five cases before it.
    if (!c.path) {
      manager->unbindToPlatform(
          c.code, [&] { ++successes; }, [&] { ++failures; });
      idle(1);
      EXPECT_EQ(requests().size(), sent);
      continue;
    }
    // A failed unbinding keeps the flag.
    route("POST", c.path, apitest::envelope("{}", 500, "稍后再试"));
    manager->unbindToPlatform(
        c.code, [&] { ++successes; }, [&] { ++failures; });
    ASSERT_TRUE(waitForRequests(++sent));
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(failures, 1);
    route("POST", c.path, apitest::envelope("{}"));
    manager->unbindToPlatform(
        c.code, [&] { ++successes; }, [&] { ++failures; });
    ASSERT_TRUE(waitForRequests(++sent));
    Sent s = lastSent();
    EXPECT_EQ(s.method, "POST");
    EXPECT_EQ(s.path, c.path);
    // The path alone says which binding goes; the form adds no field of its own.
    EXPECT_TRUE(ownKeys(s.form).empty());
    EXPECT_FALSE(c.connected());
    EXPECT_EQ(successes, 1);
  }
}

TEST_F(LoginManagerTest, OnlyALogoutByChoiceTellsTheServer) {
  home_.signIn("u1");
  // A count above zero, so that the zero after logout shows a reset.
  QVUnreadCounters::getInstance()->setPmCount(4);
  // The starting text tells an observer that never ran from one that ran and found no uid.
  std::optional<std::string> uidSeenByObservers = std::string("unset");
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, kQVRUXIDidLogoutNotification,
      [&](const fnd::Notification&) { uidSeenByObservers = WSQVAccountItem::getInstance()->uid(); });
  manager->logout(std::string("需要重新登录"));
  idle(1);
  EXPECT_TRUE(requests().empty()) << "a forced logout sends nothing";
  EXPECT_EQ(uidSeenByObservers, std::nullopt);
  EXPECT_EQ(QVUnreadCounters::totalMessageCount(), 0u);
  EXPECT_FALSE(manager->isLoggedIn());

  // The forced logout ended the session, so the second half needs a new one.
  home_.signIn("u1");
  manager->logout(std::nullopt);
  ASSERT_TRUE(waitForRequests(1));
  // The wait accepts one or more requests; this rules out a second.
  EXPECT_EQ(requests().size(), 1u);
  Sent s = lastSent();
  EXPECT_EQ(s.method, "GET");
  EXPECT_EQ(s.path, "/api/v1/logout");
  EXPECT_FALSE(manager->isLoggedIn());
  // The observer writes to a local of this test, so it has to go before the test returns.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
