// Remote notifications and go-to targets in the running client's root stack,
// against the loopback API: the push token, the receive steps in front and
// from the notification (alerts, the message poll, the maintenance commands,
// the badge), the screen in front that keeps notifications away, the go-to
// table and the sign-in question of its targets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVDataHelper.h"
#include "Class/App/QVMainSettingsViewController.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/App/QVPushHandler.h"
#include "Class/App/QVURLHandler.h"
#include "Class/Controllers/Feeds/QVHistoryFeedsViewController.h"
#include "Class/Controllers/Feeds/QVHotFeedsViewController.h"
#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"
#include "Class/Controllers/Gifts/QVGiftTopUserRootViewController.h"
#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-Common/Statistics/FWStatStrategy.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/RemoteNotifications.h"
#include "Platform/UI/ViewController.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Stands in for the real statistics sink and keeps each record with its type number in order of
// arrival. The lock lets a record come in on one thread while the test body polls on another.
class PushRecordingStrategy : public FWStatStrategy {
 public:
  void addStatObjectForType(const fnd::Value& record, int64_t type) override {
    std::lock_guard<std::mutex> hold(mutex_);
    records_.emplace_back(type, record);
  }
  // Copies the matching records out under the lock, so a test can sort or compare the result
  // freely. With no match the vector is empty, which lets waits poll its size from the start.
  std::vector<fnd::Value> ofType(int64_t type) const {
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<fnd::Value> out;
    for (const auto& [t, r] : records_)
      if (t == type) out.push_back(r);
    return out;
  }

 private:
  // Mutable because ofType is const and must still take the lock.
  mutable std::mutex mutex_;
  std::vector<std::pair<int64_t, fnd::Value>> records_;
};

// A blank screen to lay over the tabs. A test then sees by its presence or absence whether a push
// went back to the tabs first.
class PushScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(PushScreen, QVRXBaseViewController)
};

// Runs each test on the shared application delegate and its root stack, with the main tabs at the
// bottom. The singletons used here outlive a test, so SetUp puts in place what the tests count on:
// no alerts left over, a new recorder and the tabs as the start screen.
class PushHandlerTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    ui::AlertView::resetForTesting();
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    // Requests without a route of their own, such as the push binding, get this empty success, so
    // a test can count them without scripting a reply.
    api.fallback("{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{}}");
    stats = std::make_shared<PushRecordingStrategy>();
    // Installed before any push is handled, so the counts in the tests cover everything filed from
    // here on.
    FWStat::getInstance()->setStrategy(stats);
    delegate = AppDelegate::sharedAppDelegate();
    tabs = QVMainTabViewController::getInstance();
    // The maker and the setter below receive the same tabs object, so a test can compare the
    // bottom of the stack with tabs by pointer.
    delegate->setStartScreenMaker([this] { return tabs; });
    delegate->setMainTabViewController(tabs);
    root = delegate->navigationController();
    host.window().setRootViewController(root);
    host.settle();
  }
  // The statistics singleton lives on after the fixture, so the recorder is taken out again and
  // does not collect records from a later test.
  void TearDown() override { FWStat::getInstance()->setStrategy(nullptr); }
  // Writes the token and uid straight into the shared account, which sends no sign-in request that
  // could disturb the request counts.
  void signIn() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken("tok-push");
    account->setUid("42");
  }
  // Pushes without animation and settles, so the new screen is in its place on the stack when the
  // caller goes on.
  std::shared_ptr<PushScreen> pushScreen() {
    auto screen = std::make_shared<PushScreen>();
    root->pushViewController(screen, false);
    host.settle();
    return screen;
  }
  static fnd::Value payload(const std::string& json) { return fnd::parseJson(json); }
  // The state is set before the handler runs because the same payload takes a different path in
  // front than from the notification. It stays set after the call, so a test that needs another
  // state later has to set it itself.
  void receive(const std::string& json, ui::ApplicationState state) {
    ui::Application::shared().setApplicationState(state);
    QVPushHandler::applicationDidReceiveRemoteNotification(payload(json), true);
    host.settle();
  }
  std::shared_ptr<PushRecordingStrategy> stats;
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<QVMainTabViewController> tabs;
  std::shared_ptr<QVRXNavigationController> root;
};

TEST_F(PushHandlerTest, TheDeviceTokenBecomesLowerCaseHexAndIsBound) {
  // Each byte gives two digits and keeps its leading zero: 0x00 becomes 00 and 0x3f becomes 3f, so
  // five bytes make ten characters.
  EXPECT_EQ(QVPushHandler::pushTokenOfDeviceToken({0x00, 0xAB, 0x3f, 0xFF, 0x10}), "00ab3fff10");
  // The account must be signed in before the token arrives, as the test goes on to expect a bind
  // request for it.
  signIn();
  QVPushHandler::applicationDidRegisterForRemoteNotificationsWithDeviceToken({0xDE, 0xAD, 0xBE, 0xEF});
  EXPECT_EQ(WSQVAccountItem::getInstance()->apnToken(), std::optional<std::string>("deadbeef"));
  // The token is stored by the time the call returns, but the request travels over the loopback,
  // so its count is polled for up to 30 seconds.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/extra/push/bind") == 1; }, 30));
}

TEST_F(PushHandlerTest, InFrontAGotoPageAsksFirstOnlyWhenActive) {
  signIn();
  ui::Application::shared().setApplicationIconBadgeNumber(3);
  // With active false no question is drawn, and the badge still falls from 3 to 0. The page number
  // is a JSON number here and the string "10" in the next payload, and the type differs in case;
  // the second payload shows that text and lower case are accepted.
  receive(R"({"aps":{"alert":"有新内容"},"type":"GotoPage","param":{"apptitle":10,"appmsg":"77","active":false}})",
          ui::ApplicationState::Active);
  EXPECT_FALSE(testsupport::alertDrawn(host.window()));
  EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);

  pushScreen();
  receive(R"({"aps":{"alert":"有新内容"},"type":"gotopage","param":{"apptitle":"10","appmsg":"77","active":true}})",
          ui::ApplicationState::Active);
  // The question has an empty title and takes its message from the alert text in aps.
  EXPECT_TRUE(testsupport::alertSays(host, "", "有新内容", {"取消", "确定"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
  host.settle();
  // The blank screen lay over the tabs when the question came up. Had it stayed, the profile would
  // make the stack at least three deep, so a size of 2 proves it was removed.
  ASSERT_EQ(root->viewControllers().size(), 2u) << "back to the tabs, then the profile";
  auto profile = std::dynamic_pointer_cast<QVProfileRootViewController>(root->topViewController());
  ASSERT_TRUE(profile);
  // The appmsg text of the payload becomes the id of the person shown.
  EXPECT_EQ(profile->personItem()->qvId(), std::optional<std::string>("77"));
}

// Counts the poll notification for two spellings in front, then opens the lower-case one from the
// notification. Case matters for the poll in front, while the lower-case type still opens the
// inbox.
TEST_F(PushHandlerTest, PrivateMessagesPollInFrontOnlyByTheirExactSpelling) {
  int polls = 0;
  fnd::NotificationCenter::defaultCenter().addObserver(this, kQVPrivateMessagePushReceivedNotification,
                                                       [&](const fnd::Notification&) { ++polls; });
  receive(R"({"type":"privatemessage"})", ui::ApplicationState::Active);
  EXPECT_EQ(polls, 0);
  receive(R"({"type":"PrivateMessage"})", ui::ApplicationState::Active);
  EXPECT_EQ(polls, 1);
  // The callback writes to the local polls, so it has to be removed before that variable goes out
  // of scope.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
  // Opened from the notification: the inbox over the own-profile tab.
  pushScreen();
  receive(R"({"type":"privatemessage"})", ui::ApplicationState::Inactive);
  ASSERT_EQ(root->viewControllers().size(), 2u);
  EXPECT_EQ(root->viewControllers()[0], tabs);
  EXPECT_EQ(root->topViewController()->className(), "QVMessageRootViewController");
  // The inbox covers the tabs, yet the tab underneath changes as well, so going back from the
  // inbox lands on index 2.
  EXPECT_EQ(tabs->currentTabIndex(), 2);
  // The recorder has listened since SetUp, so one record of type 7 is the count for all three
  // receives together.
  ASSERT_TRUE(host.waitFor([&] { return stats->ofType(7).size() == 1; }, 1));
}

TEST_F(PushHandlerTest, MaintenanceCommandsRunWhateverTheState) {
  signIn();
  // Puts a file into the cache folder first, so that failing to read it after the command shows it
  // was cleared and not merely absent.
  ASSERT_TRUE(QVDataHelper::writeDataToCachesLogFile(fnd::Value::data(fnd::Bytes{1}), "london"));
  auto over = pushScreen();
  receive(R"({"type":"ClearCache"})", ui::ApplicationState::Active);
  EXPECT_FALSE(QVDataHelper::dataReadFromCachesLogFile("london"));
  EXPECT_EQ(root->topViewController(), over) << "in front it does nothing else";

  // The debug switch: "ON" in any case turns it on (and the console goes to a file), anything else off.
  std::fflush(stderr);
  // Switching debugging on sends stderr to a file. The duplicate keeps the old target so that dup2
  // can put it back; without that, the output of later tests would end up in the log. Flushing
  // before each change keeps buffered text with the target it was written for.
  const int saved = ::dup(STDERR_FILENO);
  receive(R"({"type":"debug","param":{"apptitle":"ON","appmsg":"调试"}})", ui::ApplicationState::Background);
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  EXPECT_TRUE(WSQVUserSettings::getInstance()->remoteDebug());
  // A folder that cannot be listed gives an empty list, so the check below fails plainly without
  // reading a missing value.
  auto names = fnd::FileManager::contentsOfDirectory(AppDelegate::applicationDocumentsDirectory())
                   .value_or(std::vector<std::string>{});
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
    // A match starts with "console" and ends in ".log": "console-1.log" passes, while
    // "console.txt" fails on its last four characters.
    return n.rfind("console", 0) == 0 && n.size() > 4 && n.compare(n.size() - 4, 4, ".log") == 0;
  }));
  for (const char* off : {R"({"type":"debug","param":{"apptitle":"off"}})", R"({"type":"debug","param":{}})"}) {
    // Debugging is turned on before each payload, so a false afterwards comes from the command
    // itself. The second payload has no apptitle at all and must count as off too.
    WSQVUserSettings::getInstance()->setRemoteDebug(true);
    receive(off, ui::ApplicationState::Active);
    EXPECT_FALSE(WSQVUserSettings::getInstance()->remoteDebug()) << off;
  }
}

TEST_F(PushHandlerTest, TheDeliveryProbeRecordsEveryWebAddressAndSkipsTheRest) {
  // 3072 bytes are exactly 3 times 1024, which is where the size text "3.00" below comes from.
  api.route("GET", "/cdn/a", std::string(3072, 'x'));
  api.route("GET", "/cdn/b", "{}", 404);
  const std::string base = "http://" + api.host();
  // The addresses come as one comma-separated text. Two of the four are web addresses, so two
  // records are expected; the file and javascript entries must leave none.
  QVPushHandler::runAsCDNMode(fnd::Value::dict(
      {{"apptitle", fnd::Value("localhost")},
       {"appmsg", fnd::Value(base + "/cdn/a," + base + "/cdn/b,file:///etc/passwd,javascript:alert(1)")}}));
  ASSERT_TRUE(host.waitFor([&] { return stats->ofType(11).size() == 2; }, 30));
  // The condition is never true, so this simply waits a second. It gives a wrongly probed third
  // address time to file its record before the count is taken again.
  host.waitFor([] { return false; }, 1);
  auto records = stats->ofType(11);
  ASSERT_EQ(records.size(), 2u);
  // The two probes may finish in either order, so the records are sorted by address before they
  // are compared by index.
  std::sort(records.begin(), records.end(),
            [](const fnd::Value& a, const fnd::Value& b) { return a["url"].string() < b["url"].string(); });
  EXPECT_EQ(records[0]["url"], fnd::Value(base + "/cdn/a"));
  EXPECT_EQ(records[0]["statusCode"], fnd::Value("200"));
  EXPECT_EQ(records[0]["size"], fnd::Value("3.00"));
  // A missing page is a result like any other: the 404 is filed and not dropped.
  EXPECT_EQ(records[1]["statusCode"], fnd::Value("404"));
  EXPECT_TRUE(records[0]["ruxiip"].isString()) << "localhost resolves";
  EXPECT_TRUE(records[0]["headers"].isString());
}

TEST_F(PushHandlerTest, AScreenThatIgnoresPushesKeepsItsPlaceButTheBadgeClears) {
  auto over = pushScreen();
  // Page 12 opened from the notification would normally replace this screen with the settings. The
  // flag stops that navigation, while the badge still goes from 4 to 0, so clearing it must not
  // depend on a page being opened.
  over->setIgnorePush(true);
  ui::Application::shared().setApplicationIconBadgeNumber(4);
  receive(R"({"type":"gotopage","param":{"apptitle":12}})", ui::ApplicationState::Inactive);
  EXPECT_EQ(root->topViewController(), over);
  EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
}

TEST_F(PushHandlerTest, TheGotoTableOpensItsPages) {
  signIn();
  auto page = [&](int64_t number, const char* appmsg) {
    fnd::Value info = fnd::Value::dict({{"apptitle", fnd::Value(number)}});
    // A null appmsg leaves the key out of the dictionary altogether, which is not the same as an
    // empty text.
    if (appmsg) info.mutableDict()->set("appmsg", fnd::Value(appmsg));
    QVPushHandler::gotoViewControllerWithInfo(info, false, false);
    host.settle();
  };
  pushScreen();
  page(12, nullptr);
  // The blank screen is gone: the tabs and the settings are the two that remain.
  EXPECT_EQ(root->viewControllers().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<QVMainSettingsViewController>(root->topViewController()));
  // Page 24: the own profile on its second tab.
  page(24, nullptr);
  auto own = std::dynamic_pointer_cast<QVProfileRootViewController>(root->topViewController());
  ASSERT_TRUE(own);
  // Tab indexes start at 0, so the second tab is 1.
  EXPECT_EQ(own->initialTabIndex(), 1);
  // A gift target of the wrong form, and unknown pages, only go back (or do nothing).
  pushScreen();
  // The text before the bar names the kind of target. Here "x" is no known kind, so the blank
  // screen is popped and no gift page follows.
  page(31, "x|77");
  EXPECT_EQ(root->topViewController(), tabs);
  auto over = pushScreen();
  // An appmsg is passed along so that a missing argument cannot be the reason nothing happens.
  // These numbers leave the stack as it is, and the blank screen stays on top.
  for (int64_t none : {0, 3, 7, 36, 40}) page(none, "1");
  EXPECT_EQ(root->topViewController(), over);
  // Page 16 with an own link: handled by that link's host.
  page(16, "ruxizezazed://profile?userId=9");
  auto other = std::dynamic_pointer_cast<QVProfileRootViewController>(root->topViewController());
  ASSERT_TRUE(other);
  EXPECT_EQ(other->personItem()->qvId(), std::optional<std::string>("9"));
  // Page 1: the followed timeline.
  page(1, nullptr);
  EXPECT_EQ(root->topViewController(), tabs);
  // The page is reached by switching the tabs' timeline through the stored setting, so no new
  // screen is pushed.
  EXPECT_EQ(WSQVUserSettings::getInstance()->timelineDisplayingType(), 2);
}

TEST_F(PushHandlerTest, TargetsOfTheOwnThingsAskForASignInFirst) {
  auto settingsTarget = std::make_shared<QVGotoPageItem>();
  settingsTarget->setGotoPageType(12);
  auto profileTarget = std::make_shared<QVGotoPageItem>();
  profileTarget->setGotoPageType(10);
  auto over = pushScreen();
  // Signed out, a profile target needs no account, so it neither asks nor presents anything.
  EXPECT_FALSE(QVPushHandler::needCheckLoginWith(profileTarget, root));
  // The call does more than answer: when it returns true it has also put the sign-in up over the
  // root stack, as the next lines check.
  EXPECT_TRUE(QVPushHandler::needCheckLoginWith(settingsTarget, root));
  host.settle();
  auto login = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
  ASSERT_TRUE(login) << "the sign-in shows";
  EXPECT_TRUE(std::dynamic_pointer_cast<QVLoginHomeViewController>(login->viewControllers().front()));
  // The sign-in is taken down before the test goes on, so the settings open on a root stack with
  // nothing presented over it.
  root->dismissViewController(false);
  signIn();
  EXPECT_FALSE(QVPushHandler::needCheckLoginWith(settingsTarget, root));
  // A target with a statistics id files it, then opens.
  settingsTarget->setQvStatId(std::string("s-7"));
  QVPushHandler::handlePushWithItem(settingsTarget);
  host.settle();
  // Comparing the whole list shows that one record was filed, and that it is the bare id and not a
  // dictionary.
  EXPECT_EQ(stats->ofType(8), std::vector<fnd::Value>{fnd::Value("s-7")});
  EXPECT_TRUE(std::dynamic_pointer_cast<QVMainSettingsViewController>(root->topViewController()));
}

}  // namespace

TEST_F(PushHandlerTest, GiftPagesOpenTheGiftCentreAndTheBoards) {
  signIn();
  auto page = [&](int64_t number, const char* appmsg) {
    fnd::Value info = fnd::Value::dict({{"apptitle", fnd::Value(number)}});
    if (appmsg) info.mutableDict()->set("appmsg", fnd::Value(appmsg));
    QVPushHandler::gotoViewControllerWithInfo(info, false, false);
    host.settle();
  };
  pushScreen();
  // "u" before the bar marks a person and "p" a post. So "u|77" opens the gift centre with person
  // 77 and type 1, and "p|p5" with post p5 and type 2.
  page(32, "u|77");
  auto centre = std::dynamic_pointer_cast<QVGiftIndexRootViewController>(root->topViewController());
  ASSERT_TRUE(centre);
  EXPECT_EQ(centre->personId(), "77");
  EXPECT_EQ(centre->initialType(), 1);
  page(33, "p|p5");
  centre = std::dynamic_pointer_cast<QVGiftIndexRootViewController>(root->topViewController());
  ASSERT_TRUE(centre);
  EXPECT_EQ(centre->postId(), "p5");
  EXPECT_EQ(centre->initialType(), 2);
  EXPECT_EQ(root->viewControllers().size(), 2u) << "back to the tabs first";
  // The page number picks the board and the text picks the period: 35 gives board 1 and 34 board
  // 0, while "AllTime" gives period 2 and "yearly" period 0.
  page(35, "AllTime");
  auto boards = std::dynamic_pointer_cast<QVGiftTopUserRootViewController>(root->topViewController());
  ASSERT_TRUE(boards);
  EXPECT_EQ(boards->initialType(), 1);
  EXPECT_EQ(boards->initialTime(), 2);
  page(34, "yearly");
  boards = std::dynamic_pointer_cast<QVGiftTopUserRootViewController>(root->topViewController());
  ASSERT_TRUE(boards);
  EXPECT_EQ(boards->initialType(), 0);
  EXPECT_EQ(boards->initialTime(), 0);
}

// The hot posts and the play history open from their push pages (19, 22), back
// on the main tabs first, and the history from the program's own link too.
TEST_F(PushHandlerTest, TheHotPostsAndThePlayHistoryOpenFromTheirPagesAndLink) {
  signIn();
  pushScreen();
  QVPushHandler::gotoViewControllerWithInfo(fnd::Value::dict({{"apptitle", fnd::Value(int64_t{19})}}), false, false);
  host.settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<QVHotFeedsViewController>(root->topViewController()));
  EXPECT_EQ(root->viewControllers().size(), 2u) << "over the main tabs";
  // The stack now holds the tabs, the hot posts and the blank screen. A size of 2 after page 22
  // therefore means that both upper ones were removed.
  pushScreen();
  QVPushHandler::gotoViewControllerWithInfo(fnd::Value::dict({{"apptitle", fnd::Value(int64_t{22})}}), false, false);
  host.settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<QVHistoryFeedsViewController>(root->topViewController()));
  EXPECT_EQ(root->viewControllers().size(), 2u);
  // A push opened from the notification with page 19 lands on the hot posts too.
  pushScreen();
  receive(R"({"type":"gotopage","param":{"apptitle":19}})", ui::ApplicationState::Inactive);
  EXPECT_TRUE(std::dynamic_pointer_cast<QVHotFeedsViewController>(root->topViewController()));
  // The receive above left the state at Inactive; the link is to be opened by an application in
  // front.
  ui::Application::shared().setApplicationState(ui::ApplicationState::Active);
  EXPECT_TRUE(QVURLHandler::handleOpenURL("ruxizezazed://history", delegate));
  host.settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<QVHistoryFeedsViewController>(root->topViewController()));
  EXPECT_EQ(root->viewControllers().size(), 2u) << "an outside link returns to the main tabs first";
}

// Pushes through the platform's push service as the running client gets them:
// registration hands the token to the push handler (bound with the service);
// a push dropped while in front runs the receive steps at once; one arriving
// in the background waits with its badge until the person opens it, which
// brings the application forward onto its page; a dropped file that is no
// JSON object is skipped.
TEST_F(PushHandlerTest, PushesFromThePlatformsServiceRunTheReceiveSteps) {
  signIn();
  auto& app = ui::Application::shared();
  // The platform service reaches the push handler through the application's delegate, so it must
  // be set before registration is requested.
  app.setDelegate(delegate);
  QVPushHandler::getInstance()->requestAPNSService();
  // Registration answers later, so the token is waited for before it is compared.
  ASSERT_TRUE(host.waitFor([] { return WSQVAccountItem::getInstance()->apnToken().has_value(); }));
  const fnd::Bytes token = ui::RemoteNotifications::deviceToken();
  EXPECT_EQ(WSQVAccountItem::getInstance()->apnToken(), QVPushHandler::pushTokenOfDeviceToken(token));
  EXPECT_EQ(token.size(), 32u);
  EXPECT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/extra/push/bind") == 1; })) << "the token is bound";

  int polls = 0;
  // Observes by the literal text of the name. The text has to match the posted name letter for
  // letter, its spelling included, or polls stays 0.
  auto observer = fnd::NotificationCenter::defaultCenter().observe("kN_PM_Push_Recieved",
                                                                   [&](const fnd::Notification&) { ++polls; });
  // Dropping a payload delivers nothing yet; the returned path just has to be there. Delivery
  // happens in checkDropFolder.
  ASSERT_FALSE(
      ui::RemoteNotifications::dropPayload(payload(R"({"aps":{"alert":"新私信"},"type":"PrivateMessage"})")).empty());
  ASSERT_TRUE(fnd::FileManager::writeFile(ui::RemoteNotifications::dropFolder() + "/broken.json",
                                          std::string_view("[1,2"), true));
  // The count takes in both files, the broken one too, although one push alone is delivered. The
  // broken file must also be gone afterwards, so that it is not picked up at each check.
  EXPECT_EQ(ui::RemoteNotifications::shared().checkDropFolder(), 2u);
  EXPECT_EQ(polls, 1) << "in front, a private message polls at once";
  EXPECT_FALSE(fnd::FileManager::fileExists(ui::RemoteNotifications::dropFolder() + "/broken.json"));

  auto over = pushScreen();
  app.setApplicationState(ui::ApplicationState::Background);
  ui::RemoteNotifications::dropPayload(
      payload(R"({"aps":{"alert":"看看设置","badge":3},"type":"gotopage","param":{"apptitle":12}})"));
  ui::RemoteNotifications::shared().checkDropFolder();
  host.settle();
  EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
  EXPECT_EQ(root->topViewController(), over) << "nothing opens before the person taps it";
  // The private message that arrived in front is not in this list; the one entry is the push that
  // came in the background.
  ASSERT_EQ(ui::RemoteNotifications::shared().deliveredNotifications().size(), 1u);
  ASSERT_TRUE(ui::RemoteNotifications::shared().openDeliveredNotification(0));
  host.settle();
  EXPECT_EQ(app.applicationState(), ui::ApplicationState::Active);
  EXPECT_TRUE(std::dynamic_pointer_cast<QVMainSettingsViewController>(root->topViewController()));
  EXPECT_EQ(root->viewControllers().size(), 2u) << "back on the main tabs first";
  // The badge of 3 came from the payload and stood until the push was opened; opening it clears
  // the badge as in the other receive steps.
  EXPECT_EQ(app.applicationIconBadgeNumber(), 0);

  // A push the person taps at once, from the background: page 22, the play history.
  app.setApplicationState(ui::ApplicationState::Background);
  // The true marks the push as tapped on arrival. It opens its page without a call to
  // openDeliveredNotification and leaves no entry waiting in the list.
  ui::RemoteNotifications::dropPayload(payload(R"({"type":"gotopage","param":{"apptitle":22}})"), true);
  ui::RemoteNotifications::shared().checkDropFolder();
  host.settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<QVHistoryFeedsViewController>(root->topViewController()));
  EXPECT_TRUE(ui::RemoteNotifications::shared().deliveredNotifications().empty());
  // The application object is shared with later tests, so the delegate is taken off again.
  app.setDelegate(nullptr);
}
