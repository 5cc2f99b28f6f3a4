// Sign-in against the local service (tools/devserver) run as a program: the
// demo account by phone number and password through the login manager (the
// status check, the mobile grant, the routine's replies stored), a wrong
// password, and the three outside sign-ins with the service's test tokens
// (WeChat's code exchanged at a loopback stand-in of WeChat's endpoint), each
// ending signed in as the person the service bound to that token; a token the
// service does not know is a person to register. Then the whole way a person
// goes: an action asks the login gate, the login home shows, the demo account's
// number and password are typed and "登录" tapped, and the login closes with
// the action run once, signed in as the demo account.
// The microblog's web sign-in page as the local service serves it, drawn: the
// service's cookies are gone before it is asked for, a tap on "授权" hands the
// redirect with the tokens to the engine (the page never loads it) and signs
// the demo's microblog person in; "拒绝" signs nobody in.
// In the running client: signed out, the main tabs' publish item shows the
// login; after signing in there the item goes on to the composer.
#include <gtest/gtest.h>

#include <algorithm>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVWeiboURLViewController.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/Account/WeChatEngine.h"
#include "Class/Controllers/Profile/QVMyProfileViewController.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/RUXI-Common/TZAlertView.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/KitReturnPath.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Kits/WeiboKit.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/Class/Account/AccountTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/ApiRoutes.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/client/ScreenHost.h"

namespace {

using testsupport::shownToast;
using testsupport::toastOf;
using testsupport::toastsDone;

class SignInScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(SignInScreen, QVRXBaseViewController)
};

class DevServerSignIn : public devservertest::ServiceSuite<6, 12, 44> {
 protected:
  void SetUp() override {
    ServiceSuite::SetUp();
    accounttest::startSignInKitsAt("http://127.0.0.1:" + std::to_string(outside.port()));
    manager = QVLoginManager::getInstance();
    QVLoginManager::HandOvers handOvers;
    handOvers.registration = [this](const QVLoginManager::Registration& r) {
      registrations.push_back(r);
      return std::make_shared<SignInScreen>();
    };
    manager->setHandOvers(handOvers);
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    screen = std::make_shared<SignInScreen>();
    window->setRootViewController(std::make_shared<QVRXNavigationController>(screen));
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kQVRUXIDidLoginNotification, [this](const fnd::Notification&) { events.push_back("didLogin"); });
  }
  void TearDown() override {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    window->setRootViewController(nullptr);
    ServiceSuite::TearDown();
  }
  void signIn(unsigned code) {
    manager->loginToPlatform(
        code, screen, [this] { events.push_back("success"); }, [this] { events.push_back("failure"); });
  }
  bool signedInEvent() { return std::count(events.begin(), events.end(), "didLogin") > 0; }
  static std::string one(const std::string& sql) {
    auto rows = service().query(sql);
    return rows.empty() ? std::string() : rows[0];
  }
  std::shared_ptr<QVWeiboURLViewController> presentedPage() {
    auto nav = std::dynamic_pointer_cast<JXNavigationController>(screen->presentedViewController());
    return nav && !nav->viewControllers().empty()
               ? std::dynamic_pointer_cast<QVWeiboURLViewController>(nav->viewControllers().front())
               : nullptr;
  }

  testsupport::ApiRoutes outsideRoutes;
  testsupport::ScriptedServer outside{testsupport::answeringFrom(outsideRoutes)};
  std::shared_ptr<QVLoginManager> manager;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<SignInScreen> screen;
  std::vector<std::string> events;
  std::vector<QVLoginManager::Registration> registrations;
};

TEST_F(DevServerSignIn, TheDemoAccountSignsInByPhoneNumber) {
  fnd::Value status;
  manager->checkMobileNumberStatues(
      "13800000001", [&](const fnd::Value& v) { status = v; }, nullptr);
  ASSERT_TRUE(waitFor([&] { return !status.isNil(); }));
  EXPECT_EQ(status, fnd::Value("Registered"));

  manager->loginToPlatform(
      256, screen, [this] { events.push_back("success"); }, [this] { events.push_back("failure"); });
  manager->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock("13800000001", "ruxi2026", false, nullptr);
  ASSERT_TRUE(waitFor([&] { return signedInEvent(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"success", "didLogin"}));
  auto account = WSQVAccountItem::getInstance();
  EXPECT_EQ(account->uid(), one("SELECT id FROM users WHERE mobile='13800000001'"));
  // The routine's own profile reply becomes the signed-in person.
  ASSERT_TRUE(waitFor([&] { return account->myselfPersonItem() && account->myselfPersonItem()->name(); }));
  EXPECT_EQ(account->myselfPersonItem()->name(), one("SELECT name FROM users WHERE mobile='13800000001'"));
  EXPECT_NE(service().log().find("/api/v2/bind"), std::string::npos) << "the bindings were reloaded";
}

// A registered number with another password is told to type the password
// again (the service answers the product's "invalid_password"), and the
// stored blocks wait for the next try; a number nobody registered says so.
TEST_F(DevServerSignIn, AWrongPasswordAsksForThePasswordAgain) {
  manager->loginToPlatform(
      256, screen, [this] { events.push_back("success"); }, [this] { events.push_back("failure"); });
  manager->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock("13800000001", "not-it", false, nullptr);
  std::vector<uint32_t> wrongPassword = shownToast(*window);
  ASSERT_FALSE(wrongPassword.empty()) << "no toast came";
  EXPECT_TRUE(events.empty()) << "no block runs";
  EXPECT_FALSE(manager->isLoggedIn());
  EXPECT_TRUE(manager->successBlock() && manager->failureBlock()) << "kept for the next try";

  toastsDone();
  manager->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock("13899999999", "ruxi2026", false, nullptr);
  fnd::RunLoop::main().runUntil([&] { return !events.empty(); }, 60, {.realTimeLimit = 10});
  std::vector<uint32_t> unknownNumber = shownToast(*window);
  EXPECT_EQ(events, std::vector<std::string>{"failure"});

  // What was drawn is each text's own toast, and the two differ.
  EXPECT_TRUE(wrongPassword == toastOf(*window, "密码错误，请重新输入")) << "the wrong-password toast";
  EXPECT_TRUE(unknownNumber == toastOf(*window, "你的手机号还没有注册")) << "the unknown-number toast";
  EXPECT_FALSE(wrongPassword == unknownNumber);
}

TEST_F(DevServerSignIn, TheOutsideTestAccountsSignIn) {
  const std::string first = one("SELECT user_id FROM socials WHERE grant_type='weibo'");
  const std::string second = one("SELECT user_id FROM socials WHERE grant_type='qqconnect'");
  const std::string third = one("SELECT user_id FROM socials WHERE grant_type='weixin'");
  ASSERT_FALSE(first.empty());

  // The microblog service's web page, as the local service serves it.
  QVSocialSettings::setWeiboOAuthOrigin("http://" + host());
  signIn(2);
  ASSERT_TRUE(waitFor([&] { return presentedPage() != nullptr; }));
  ASSERT_TRUE(accounttest::followWeiboPageLink(*presentedPage()));
  ASSERT_TRUE(waitFor([&] { return signedInEvent(); }));
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), first);

  // QQ's web page.
  events.clear();
  WSQVAccountItem::getInstance()->reset();
  signIn(8);
  ASSERT_TRUE(waitFor([&] { return signedInEvent(); }));
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), second);

  // WeChat's app, its code exchanged at WeChat's endpoint.
  outsideRoutes.add(
      "GET", "/sns/oauth2/access_token",
      testsupport::RouteReply{
          200, R"({"access_token":"demo-weixin-token","openid":"demo-weixin-openid","refresh_token":"rw"})", {}});
  kits::WeChatKit::setAppInstalled(true);
  events.clear();
  WSQVAccountItem::getInstance()->reset();
  signIn(512);
  ASSERT_TRUE(waitFor([&] { return signedInEvent(); }));
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), third);
}

TEST_F(DevServerSignIn, ATokenTheServiceDoesNotKnowIsAPersonToRegister) {
  kits::TencentOAuth::setNextAnswer(
      {kits::TencentAnswer::Kind::Login, true, "qq-unknown-1", "qq-open-unknown", 7776000});
  outsideRoutes.add("POST", "/qq/user/get_info",
                    testsupport::RouteReply{200, R"({"ret":0,"data":{"nick":"新朋友","head":"http://q/h"}})", {}});
  auto item = QVRawItem::createWithDict<QVConstantItem>(fnd::Value(fnd::Dictionary()));
  item->setNotShowMobileBindQQRegister(true);
  WSQVUserSettings::getInstance()->setConstantItem(item);
  signIn(8);
  ASSERT_TRUE(waitFor([&] { return !registrations.empty(); }));
  EXPECT_EQ(registrations[0].userSource, 4u);
  EXPECT_EQ(registrations[0].userInfo["name"], fnd::Value("新朋友"));
  EXPECT_EQ(registrations[0].userInfo["avatar_large"], fnd::Value("http://q/h/100"));
  EXPECT_EQ(registrations[0].accessTokenFrom3thParty, "qq-unknown-1");
  EXPECT_FALSE(manager->isLoggedIn());
  EXPECT_TRUE(events.empty());
}

// The login home in a window over the service: the gate, typing and tapping.
class DevServerLoginHome : public devservertest::ServiceSuite<6, 12, 44> {
 protected:
  std::shared_ptr<QVLoginHomeViewController> presentedHome() {
    auto nav = QVCheckLoginManager::getInstance()->currentNavController();
    return nav && !nav->viewControllers().empty()
               ? std::dynamic_pointer_cast<QVLoginHomeViewController>(nav->viewControllers().front())
               : nullptr;
  }
  static std::string one(const std::string& sql) {
    auto rows = service().query(sql);
    return rows.empty() ? std::string() : rows[0];
  }
  // Types the demo number and password into the login over the tabs and taps
  // 登录: signed in, the login gone from the tabs and out of the window.
  void signInOn(QVLoginHomeViewController& home, QVMainTabViewController& tabs) {
    host.driver().tapView(*home.userNameTextField());
    ASSERT_TRUE(host.driver().typeText("13800000001"));
    host.driver().tapView(*home.passwordTextField());
    ASSERT_TRUE(host.driver().typeText("ruxi2026"));
    host.driver().tapView(*home.loginButton());
    ASSERT_TRUE(host.waitFor(
        [&] {
          return QVLoginManager::getInstance()->isLoggedIn() && !tabs.navigationController()->presentedViewController();
        },
        120));
    // The login slides away.
    ASSERT_TRUE(host.waitFor([&] { return home.view()->window() == nullptr; }));
  }
  testsupport::ScreenHost host;
};

TEST_F(DevServerLoginHome, SigningInThereLetsTheWaitingActionProceed) {
  auto screen = host.open<SignInScreen>();
  int acted = 0;
  int didLogin = 0;
  auto token = fnd::NotificationCenter::defaultCenter().observe(kQVRUXIDidLoginNotification,
                                                                [&](const fnd::Notification&) { ++didLogin; });
  ASSERT_TRUE(QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(
      screen, [&](const fnd::ObjectRef&) { ++acted; }));
  ASSERT_TRUE(host.waitFor([&] { return presentedHome() && presentedHome()->view()->window(); }));
  auto home = presentedHome();
  host.settle();

  host.driver().tapView(*home->userNameTextField());
  ASSERT_TRUE(home->userNameTextField()->isFirstResponder());
  ASSERT_TRUE(host.driver().typeText("13800000001"));
  host.driver().tapView(*home->passwordTextField());
  ASSERT_TRUE(host.driver().typeText("ruxi2026"));
  host.render().write("login-home-typed");
  EXPECT_EQ(acted, 0);
  host.driver().tapView(*home->loginButton());

  ASSERT_TRUE(host.waitFor([&] { return acted > 0 && screen->presentedViewController() == nullptr; }, 120));
  host.settle();
  EXPECT_EQ(acted, 1) << "the action that waited runs once";
  EXPECT_EQ(didLogin, 1);
  EXPECT_TRUE(QVLoginManager::getInstance()->isLoggedIn());
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), one("SELECT id FROM users WHERE mobile='13800000001'"));
  EXPECT_EQ(WSQVUserSettings::getInstance()->mobileLoginNumber(), "13800000001");
  EXPECT_FALSE(QVCheckLoginManager::getInstance()->presetLogin());
  // Signed in, the next action acts at once.
  EXPECT_FALSE(QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(
      screen, [&](const fnd::ObjectRef&) { ++acted; }));
  EXPECT_EQ(acted, 1);
  const std::string log = service().log();
  EXPECT_NE(log.find("/api/v1/mobile/status"), std::string::npos);
  EXPECT_NE(log.find("/oauth/token"), std::string::npos);
  EXPECT_EQ(log.find("ruxi2026"), std::string::npos) << "the password never leaves in the clear";
}

TEST_F(DevServerLoginHome, SignedOutThePublishItemShowsTheLoginAndAfterASignInItPublishes) {
  // No rating prompt in the way: it was answered a moment ago.
  WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
  int composers = 0;
  QVMainTabViewController::services().startPublishSession = [&](QVMainTabViewController&, bool) { ++composers; };
  auto tabs = QVMainTabViewController::make();
  host.open(tabs);
  host.settle();
  // The publish item in the middle of the tab bar, along the bottom 50 points.
  const ui::Point publishItem{375.0 / 2, 667 - 25};

  host.driver().tap(publishItem);
  ASSERT_TRUE(host.waitFor([&] { return presentedHome() && presentedHome()->view()->window(); }));
  host.settle();
  EXPECT_EQ(composers, 0) << "signed out: the login comes instead";
  auto home = presentedHome();
  // Drawn once the login has risen over the tabs.
  host.finishAnimations();
  auto picture = host.render();
  picture.write("publish-item-login");
  // What a person sees over the tabs: the red 登录 button across the screen,
  // the logo's red disc, the phone field's frame, no tab bar left uncovered.
  const ui::Rect login = home->loginButton()->frame();
  EXPECT_TRUE(picture.isNear({login.origin.x + 8, login.midY()}, 0xDA372A, 6));
  EXPECT_TRUE(picture.isNear({login.maxX() - 8, login.midY()}, 0xDA372A, 6));
  EXPECT_GT(picture.countWhere(
                home->sloganImageView()->frame(),
                [](uint32_t p) { return testsupport::pixels::red(p) > 200 && testsupport::pixels::green(p) < 80; }),
            200u);
  EXPECT_TRUE(picture.isNear({187, 667 - 25}, 0xFFFFFF)) << "the login covers the tab bar";

  signInOn(*home, *tabs);
  if (HasFatalFailure()) return;
  host.settle();
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), one("SELECT id FROM users WHERE mobile='13800000001'"));
  EXPECT_EQ(composers, 0) << "the press is repeated after the sign-in";
  auto after = host.render();
  after.write("publish-item-signed-in");
  EXPECT_FALSE(after.isNear({login.origin.x + 8, login.midY()}, 0xDA372A, 6)) << "the tabs show again";

  host.driver().tap(publishItem);
  host.settle();
  EXPECT_EQ(composers, 1) << "signed in, the publish item goes on to the composer";
  EXPECT_EQ(presentedHome(), nullptr);
  EXPECT_EQ(tabs->currentTabIndex(), 0);
}

// Signed out on the own tab, the + item's login signs in: the own tab shows
// the signed-in page at once, as it does once left and entered again.
TEST_F(DevServerLoginHome, SignedInThroughThePublishItemTheOwnTabShowsTheSignedInPageAtOnce) {
  WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
  QVMainTabViewController::services().startPublishSession = [](QVMainTabViewController&, bool) {};
  auto tabs = QVMainTabViewController::make();
  host.open(tabs);
  host.settle();
  const ui::Point homeItem{375.0 / 6, 667 - 25}, publishItem{375.0 / 2, 667 - 25}, ownItem{375.0 * 5 / 6, 667 - 25};
  host.driver().tap(ownItem);
  auto own = std::dynamic_pointer_cast<QVMyProfileViewController>(tabs->viewControllerForIndex(2));
  ASSERT_TRUE(own);
  ASSERT_TRUE(host.waitFor([&] { return tabs->currentTabIndex() == 2 && own->needLoginIntrolView() != nullptr; }));
  ASSERT_TRUE(host.finishAnimations());
  // The placeholder's picture fills the page with a dark red gradient; the
  // signed-in page is white below its grid of items.
  const ui::Rect page{0, 64, 375, 667 - 64 - 50}, belowItems{0, 440, 375, 170};
  auto whiteShare = [&](const testsupport::ScreenPicture& picture) {
    namespace px = testsupport::pixels;
    const size_t white = picture.countWhere(
        belowItems, [](uint32_t c) { return px::red(c) >= 240 && px::green(c) >= 240 && px::blue(c) >= 240; });
    return static_cast<double>(white) / (belowItems.width() * belowItems.height() * 4);
  };
  auto signedOut = host.render();
  signedOut.write("own-tab-signed-out");
  ASSERT_LT(whiteShare(signedOut), 0.05);

  host.driver().tap(publishItem);
  ASSERT_TRUE(host.waitFor([&] { return presentedHome() && presentedHome()->view()->window(); }));
  host.settle();
  auto home = presentedHome();
  signInOn(*home, *tabs);
  if (HasFatalFailure()) return;
  // The own page's reads come back.
  ASSERT_TRUE(host.finishAnimations());
  EXPECT_EQ(tabs->currentTabIndex(), 2) << "still on the own tab";
  auto signedIn = host.render();
  signedIn.write("own-tab-signed-in");
  EXPECT_GT(whiteShare(signedIn), 0.95) << "the placeholder is gone";
  EXPECT_FALSE(own->needLoginIntrolView());

  // The same page once the tab is left and entered again.
  host.driver().tap(homeItem);
  ASSERT_TRUE(host.waitFor([&] { return tabs->currentTabIndex() == 0; }));
  host.driver().tap(ownItem);
  ASSERT_TRUE(host.waitFor([&] { return tabs->currentTabIndex() == 2; }));
  ASSERT_TRUE(host.finishAnimations());
  auto again = host.render();
  again.write("own-tab-entered-again");
  EXPECT_EQ(signedIn.pixelsIn(page), again.pixelsIn(page));
}

// Signed out on the home tab's 动态 page (the own tab seen signed out before),
// the + item's login signs in: the first tap on the own tab shows the
// signed-in page.
TEST_F(DevServerLoginHome, SignedInThroughThePublishItemOnTheHomeTabTheOwnTabShowsThePerson) {
  for (bool ownTabSeenBefore : {true}) {
    SCOPED_TRACE(ownTabSeenBefore ? "own tab seen signed out before" : "own tab never seen");
    WSQVAccountItem::getInstance()->reset();
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    QVMainTabViewController::services().startPublishSession = [](QVMainTabViewController&, bool) {};
    auto tabs = QVMainTabViewController::make();
    host.open(tabs);
    host.settle();
    const ui::Point homeItem{375.0 / 6, 667 - 25}, publishItem{375.0 / 2, 667 - 25}, ownItem{375.0 * 5 / 6, 667 - 25};
    if (ownTabSeenBefore) {
      host.driver().tap(ownItem);
      ASSERT_TRUE(host.waitFor([&] { return tabs->currentTabIndex() == 2; }));
      ASSERT_TRUE(host.finishAnimations());
      host.driver().tap(homeItem);
      ASSERT_TRUE(host.waitFor([&] { return tabs->currentTabIndex() == 0; }));
    }
    // 动态, the followed page, shows its introduction.
    tabs->swichTabIndexPageIndexAnimation(0, 2, false);
    ASSERT_TRUE(host.finishAnimations());
    host.driver().tap(publishItem);
    ASSERT_TRUE(host.waitFor([&] { return presentedHome() && presentedHome()->view()->window(); }));
    host.settle();
    signInOn(*presentedHome(), *tabs);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(host.finishAnimations());
    EXPECT_EQ(tabs->currentTabIndex(), 0) << "still on the home tab";

    host.driver().tap(ownItem);
    ASSERT_TRUE(host.waitFor([&] { return tabs->currentTabIndex() == 2; }));
    ASSERT_TRUE(host.finishAnimations());
    auto own = std::dynamic_pointer_cast<QVMyProfileViewController>(tabs->viewControllerForIndex(2));
    ASSERT_TRUE(own);
    auto picture = host.render();
    picture.write(ownTabSeenBefore ? "own-tab-after-home-sign-in-seen" : "own-tab-after-home-sign-in");
    EXPECT_FALSE(own->needLoginIntrolView()) << "no sign-in placeholder";
    // The signed-in page is white below its grid of items, where the
    // placeholder's picture is a dark red gradient.
    const ui::Rect belowItems{0, 440, 375, 170};
    namespace px = testsupport::pixels;
    const size_t white = picture.countWhere(
        belowItems, [](uint32_t c) { return px::red(c) >= 240 && px::green(c) >= 240 && px::blue(c) >= 240; });
    EXPECT_GT(static_cast<double>(white) / (belowItems.width() * belowItems.height() * 4), 0.95)
        << "the signed-in page, not the placeholder";
    host.navigationController()->setViewControllers({}, false);
    host.settle();
  }
}

// The microblog's sign-in page of the local service in a window.
class DevServerWeiboPage : public devservertest::ServiceSuite<6, 12, 44> {
 protected:
  void SetUp() override {
    ServiceSuite::SetUp();
    accounttest::startSignInKitsAt("http://" + host());
  }
  std::shared_ptr<QVWeiboURLViewController> presentedPage(QVRXBaseViewController& screen) {
    auto nav = std::dynamic_pointer_cast<JXNavigationController>(screen.presentedViewController());
    return nav && !nav->viewControllers().empty()
               ? std::dynamic_pointer_cast<QVWeiboURLViewController>(nav->viewControllers().front())
               : nullptr;
  }
  static std::string one(const std::string& sql) {
    auto rows = service().query(sql);
    return rows.empty() ? std::string() : rows[0];
  }
  static std::vector<std::string> sessionCookies() {
    std::vector<std::string> values;
    for (const auto& cookie : net::HTTPCookieStorage::shared().cookies())
      if (cookie->name() == "WBSESSION") values.push_back(cookie->value());
    return values;
  }
  testsupport::ScreenHost host_;
};

TEST_F(DevServerWeiboPage, TheServicesPageStartsSignedOutAndItsApprovalSignsIn) {
  // A session of an earlier sign-in at the microblog service.
  net::HTTPCookie::Properties earlier;
  earlier.name = "WBSESSION";
  earlier.value = "earlier";
  earlier.domain = "127.0.0.1";
  auto stale = net::HTTPCookie::make(earlier);
  ASSERT_NE(stale, nullptr);
  net::HTTPCookieStorage::shared().setCookie(stale);
  ASSERT_EQ(sessionCookies(), std::vector<std::string>{"earlier"});

  auto screen = host_.open<SignInScreen>();
  std::vector<std::string> events;
  auto token = fnd::NotificationCenter::defaultCenter().observe(
      kQVRUXIDidLoginNotification, [&](const fnd::Notification&) { events.push_back("didLogin"); });
  QVLoginManager::getInstance()->loginToPlatform(
      2, screen, [&] { events.push_back("success"); }, [&] { events.push_back("failure"); });
  ASSERT_TRUE(host_.waitFor([&] { return presentedPage(*screen) != nullptr; }));
  auto page = presentedPage(*screen);
  ASSERT_TRUE(host_.waitFor([&] {
    return page->webView() && !page->webView()->isLoading() &&
           page->webView()->pageSource().find("授权登录") != std::string::npos;
  }));
  host_.settle();
  // Asked for signed out: the service saw no session and set a new one.
  EXPECT_EQ(page->webView()->pageSource().find("已登录"), std::string::npos);
  auto cookies = sessionCookies();
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_NE(cookies[0], "earlier");

  // Drawn once the page has risen over the screen.
  host_.finishAnimations();
  auto picture = host_.render();
  picture.write("weibo-signin-page");
  // The service's orange strip at the top of the page, its red 授权 button further down.
  auto orange = [](uint32_t p) {
    using namespace testsupport::pixels;
    return red(p) > 220 && green(p) > 140 && green(p) < 190 && blue(p) < 70;
  };
  auto signalRed = [](uint32_t p) {
    using namespace testsupport::pixels;
    return red(p) > 200 && green(p) < 60 && blue(p) < 80;
  };
  EXPECT_GT(picture.countWhere({0, 64, 375, 60}, orange), 5000u);
  ui::Rect button{0, 0, 0, 0};
  for (double y = 124; y < 400 && button.height() == 0; y += 2)
    if (picture.countWhere({20, y, 335, 2}, signalRed) > 500) button = {20, y, 335, 44};
  ASSERT_GT(button.height(), 0) << "the red 授权 button is drawn";

  // A person's tap on 授权: the redirect goes to the engine, never loaded; the person signs in.
  const size_t pagesBefore = page->webView()->request() ? 1 : 0;
  host_.driver().tap({187, button.minY() + 20});
  ASSERT_TRUE(host_.waitFor([&] { return std::count(events.begin(), events.end(), "didLogin") == 1; }, 120));
  EXPECT_EQ(events.front(), "success");
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), one("SELECT user_id FROM socials WHERE grant_type='weibo'"));
  EXPECT_EQ(pagesBefore, 1u);
  // The redirect with the tokens was never loaded: the page still shows the service's page.
  EXPECT_NE(page->webView()->pageURL().find("/2/oauth2/authorize"), std::string::npos);
  ASSERT_TRUE(page->webView()->request());
  EXPECT_EQ(page->webView()->request()->url().find("access_token"), std::string::npos);
  ASSERT_TRUE(host_.waitFor([&] { return screen->presentedViewController() == nullptr; }));

  // Refused at the service: nobody signs in and the page closes.
  WSQVAccountItem::getInstance()->reset();
  events.clear();
  QVLoginManager::getInstance()->loginToPlatform(
      2, screen, [&] { events.push_back("success"); }, [&] { events.push_back("failure"); });
  ASSERT_TRUE(host_.waitFor([&] { return presentedPage(*screen) != nullptr; }));
  ASSERT_TRUE(accounttest::followWeiboPageLink(*presentedPage(*screen), "deny"));
  ASSERT_TRUE(host_.waitFor([&] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"failure"});
  EXPECT_FALSE(QVLoginManager::getInstance()->isLoggedIn());
}

}  // namespace
