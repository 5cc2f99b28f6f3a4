// The logout in a window against the loopback API: signed out at once, the
// notification before the navigation changes, "v1/logout" only for the user's
// own logout, the session cookie "p" gone afterwards, what was presented
// dismissed and the root stack back on the main tabs' home tab; a forced
// logout while the root navigation moves waits for the next screen and
// returns once; one while the login is the screen stays there.
#include <gtest/gtest.h>

#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/Publish/QVPublishProgressQueueManager.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/UI/NavigationController.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Adds nothing to the base controller. The tests use it as the root, the pushed and the presented
// screen, so a main tab controller found in the stack after a logout cannot be one of the screens
// the test put there.
class LogoutHostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(LogoutHostScreen, QVRXBaseViewController)
};

// The tests sign in by writing the stored state directly, put plain screens into the host window,
// call the manager's logout, and read the outcome twice: straight after the call for what must
// happen at once, and again after letting the window run for what may come later.
class LogoutTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    // An empty success for requests without a route, so that the logout request and the home tab's
    // own loading get a good answer.
    api.fallback(R"({"meta":{"status":200,"msg":""},"response":{}})");
    manager = QVLoginManager::getInstance();
    // The tests judge which toasts appear, so the alert center must not start with state left by
    // an earlier test.
    TZAlertCenter::resetForTesting();
  }
  // Builds a signed-in state without any login request. The method has to return void because of
  // the ASSERT in it. If that fails, only this method is left and the calling test goes on.
  void signInWithCookie() {
    WSQVAccountItem::getInstance()->setAccessToken(std::string("tok-42"));
    WSQVAccountItem::getInstance()->setUid(std::string("42"));
    // Any source but 0 would do for the logout tests, since they expect 0 afterwards and need to
    // see a change.
    WSQVUserSettings::getInstance()->setUserSource(256);
    net::HTTPCookie::Properties p;
    p.name = "p";
    p.value = "\"tok-42\"";
    p.originURL = "http://" + kWS_URLString_Host() + "/";
    const std::string host = kWS_URLString_Host();
    // A cookie's domain carries no port, so the part from the colon on is cut: "name:8080" gives
    // "name". Without a colon, find returns npos and substr keeps the whole host.
    p.domain = host.substr(0, host.find(':'));
    p.path = "/";
    // Set before the cookie, because the storage applies its accept policy when a cookie is handed
    // in.
    net::HTTPCookieStorage::shared().setCookieAcceptPolicy(net::HTTPCookieAcceptPolicy::Always);
    net::HTTPCookieStorage::shared().setCookie(net::HTTPCookie::make(std::move(p)));
    ASSERT_TRUE(hasSessionCookie());
  }
  // Compares the name alone, so false means that no host and no path has a "p" cookie left.
  static bool hasSessionCookie() {
    for (const auto& c : net::HTTPCookieStorage::shared().cookies())
      if (c->name() == "p") return true;
    return false;
  }
  // A stack of two plain screens, the top one presenting a third.
  std::shared_ptr<LogoutHostScreen> openStackWithPresented() {
    host.open<LogoutHostScreen>();
    auto second = std::make_shared<LogoutHostScreen>();
    host.navigationController()->pushViewController(second, false);
    // Lets the second screen settle in the window before it presents another one.
    host.settle();
    second->presentViewController(std::make_shared<LogoutHostScreen>(), false);
    host.settle();
    // The presenting screen is returned, not the presented one, so a test can see its
    // presentedViewController become null.
    return second;
  }
  std::shared_ptr<QVLoginManager> manager;
};

TEST_F(LogoutTest, TheUsersLogoutTellsTheServerAndReturnsToTheHomeTab) {
  signInWithCookie();
  auto second = openStackWithPresented();
  // Starts at 0, so the 2 expected below also proves that the notification was posted at all.
  size_t stackSeenByObservers = 0;
  auto observer = fnd::NotificationCenter::defaultCenter().observe(
      kQVRUXIDidLogoutNotification,
      [&](const fnd::Notification&) { stackSeenByObservers = host.navigationController()->viewControllers().size(); });
  manager->logout();
  // Nothing runs the window between the logout and these checks, so they hold only if logout()
  // does this work before it returns.
  EXPECT_FALSE(manager->isLoggedIn()) << "at once";
  EXPECT_EQ(manager->currentUserSource(), 0u);
  EXPECT_EQ(WSQVUserSettings::getInstance()->userSource(), 0);
  EXPECT_EQ(stackSeenByObservers, 2u) << "the notification comes before the navigation";
  EXPECT_EQ(second->presentedViewController(), nullptr);
  // Every toast drawn from here on, as it shows.
  EXPECT_FALSE(testsupport::anyToastReads(host, "需要重新登录", 5))
      << "nothing to say (the home tab may toast its own load)";
  // The request and the loss of the cookie are waited for together, since the user's own logout is
  // not expected to have finished either by the time it returns.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/logout") == 1 && !hasSessionCookie(); }));
  // The condition is never true, so this runs the window for the full second. A second logout
  // request or a late change of the stack would show up in the checks that follow.
  host.waitFor([] { return false; }, 1);
  const auto& stack = host.navigationController()->viewControllers();
  ASSERT_EQ(stack.size(), 1u);
  // The cast gives null for another type of screen, and the ASSERT after it keeps the test from
  // reading a tab index through null.
  auto tabs = std::dynamic_pointer_cast<QVMainTabViewController>(stack.front());
  ASSERT_TRUE(tabs) << "a main tab screen became the first screen";
  EXPECT_EQ(tabs->currentTabIndex(), 0);
  EXPECT_EQ(api.requestsTo("/api/v1/logout"), 1u);
  host.render().write("after-logout");
}

TEST_F(LogoutTest, AForcedLogoutDuringAPushWaitsForTheNextScreen) {
  signInWithCookie();
  host.open<LogoutHostScreen>();
  // Animated and deliberately not settled: the push must still be moving when the logouts below
  // arrive, or they would not be put off.
  host.navigationController()->pushViewController(std::make_shared<LogoutHostScreen>(), true);
  manager->logout(std::string("需要重新登录"));
  // A second forced logout while the first is pending. It must add neither a toast nor another
  // return to the home tab.
  manager->logout(std::string("需要重新登录"));
  EXPECT_FALSE(manager->isLoggedIn());
  EXPECT_FALSE(hasSessionCookie()) << "at once for a forced logout";
  EXPECT_TRUE(manager->shouldLogoutNextViewDidAppear());
  bool drawnDuringPush = false;
  host.waitFor(
      [&] {
        // The wait's condition also samples the screen. Each poll notes a drawn toast before it
        // reads the flag, so a toast that shows only briefly during the push is still remembered.
        drawnDuringPush = drawnDuringPush || testsupport::toastDrawn();
        return !manager->shouldLogoutNextViewDidAppear();
      },
      2);
  EXPECT_FALSE(drawnDuringPush) << "not while the push runs";
  // The result of the wait is not looked at, so this is the check that fails when the pending
  // logout was not carried out within the 2 seconds.
  EXPECT_FALSE(manager->shouldLogoutNextViewDidAppear());
  // Once, as drawn.
  EXPECT_TRUE(testsupport::toastReads(host, "需要重新登录"));
  EXPECT_TRUE(testsupport::toastGone());
  EXPECT_TRUE(testsupport::noToastWithin(3)) << "one toast for the two logouts";
  const auto& stack = host.navigationController()->viewControllers();
  ASSERT_EQ(stack.size(), 1u) << "one return to the home tab";
  EXPECT_TRUE(std::dynamic_pointer_cast<QVMainTabViewController>(stack.front()));
  EXPECT_EQ(api.requestsTo("/api/v1/logout"), 0u) << "a forced logout tells the server nothing";
}

// The upload progress rows go with the user at once; a job still publishing
// becomes that user's draft when the clean-up runs, 0.2 s later.
TEST_F(LogoutTest, TheProgressRowsGoAtOnceAndLiveJobsBecomeDraftsLater) {
  signInWithCookie();
  host.open<LogoutHostScreen>();
  auto job = QVPostSession::init();
  // The post takes the job's session id as its own id, which ties the progress row to the live
  // job.
  auto post = QVRawItem::createWithDict<QVPostItem>(fnd::Value::dict({{"id", job->sessionId()}}));
  fnd::NotificationCenter::defaultCenter().post(kQVSendFakePostNotification,
                                                QVPublishProgressItem::itemWithPostItem(post));
  auto queue = QVPublishProgressQueueManager::getInstance();
  // Makes sure there is a row to lose, as the empty queue expected after the logout would
  // otherwise prove nothing.
  ASSERT_EQ(queue->progressQueue().size(), 1u);
  std::vector<std::string> drafted;
  auto observer = fnd::NotificationCenter::defaultCenter().observe(
      kQVSessionFailedAsDraftNotification, [&](const fnd::Notification& n) {
        auto boxed = std::dynamic_pointer_cast<fnd::BoxedValue>(n.object);
        // An object that is missing or not a string is recorded as "?", so the comparison below
        // fails readably where a direct read would go through null.
        drafted.push_back(boxed && boxed->value().isString() ? boxed->value().string() : "?");
      });
  manager->logout();
  EXPECT_TRUE(queue->progressQueue().empty()) << "at once";
  EXPECT_EQ(queue->latestProgressItem(), nullptr);
  EXPECT_TRUE(drafted.empty()) << "not before the clean-up";
  EXPECT_EQ(QVPostSession::liveSessions().size(), 1u);
  // Runs for 0.25 s, just past the 0.2 s after which the clean-up is due.
  host.waitFor([] { return false; }, 0.25);
  EXPECT_EQ(drafted, std::vector<std::string>{job->sessionId()});
  // The test still holds the job here, so it leaves the live sessions by a change of state and not
  // by being destroyed.
  EXPECT_TRUE(QVPostSession::liveSessions().empty());
  EXPECT_TRUE(job->editingDraft());
}

}  // namespace
