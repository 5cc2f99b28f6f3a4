// The sign-in screens in a window against the loopback API: the login gate
// (NO and nothing shown while signed in; the login home presented in a
// navigation controller of its own while signed out; the waiting block run
// exactly once after a sign-in, never after the login was closed without
// one), the sign-in placeholder's geometry and look, and the login home (its
// layout and look by pixels, the phone checks in order, the status branches,
// the outside buttons, registration and the forgotten password, closing
// through the gate).
#include <gtest/gtest.h>

#include <algorithm>

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVNeedLoginIntroductionView.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Net/Reachability.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

class SignInHostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(SignInHostScreen, QVRXBaseViewController)
};

// A screen whose own content fills it, title bar and all (as the own profile shows the placeholder).
class BarlessHostScreen : public QVRXBaseViewController {
 public:
  BarlessHostScreen() { setNavigationBarHidden(true); }
  RUXI_CLASS(BarlessHostScreen, QVRXBaseViewController)
};

class SignInScreensTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    api.fallback("{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{}}");
    manager = QVLoginManager::getInstance();
    gate = QVCheckLoginManager::getInstance();
    QVLoginManager::HandOvers handOvers;
    handOvers.phoneNumberEntry = [this](const QVLoginManager::PhoneNumberEntry& e) {
      entries.push_back(e);
      return std::make_shared<SignInHostScreen>();
    };
    handOvers.phoneVerification = [this](const QVLoginManager::PhoneVerification& v) {
      verifications.push_back(v);
      return std::make_shared<SignInHostScreen>();
    };
    manager->setHandOvers(handOvers);
  }
  // The login presented by the gate, its home screen.
  std::shared_ptr<QVLoginHomeViewController> presentedHome() {
    auto nav = gate->currentNavController();
    if (!nav || nav->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<QVLoginHomeViewController>(nav->viewControllers().front());
  }
  // Opens a plain screen and asks the gate from it; the login shows.
  std::shared_ptr<QVLoginHomeViewController> presentLogin(const QVCheckLoginManager::LoginedBlock& block) {
    screen = host.open<SignInHostScreen>();
    EXPECT_TRUE(gate->checkIfNeedLoginWithCurrentControllerLoginedBlock(screen, block));
    host.waitFor([&] { return presentedHome() && presentedHome()->view()->window(); });
    time.clock().advanceBy(0.5);
    host.settle();
    return presentedHome();
  }
  static void signInAs(const std::string& uid) {
    WSQVAccountItem::getInstance()->setAccessToken(std::string("tok-" + uid));
    WSQVAccountItem::getInstance()->setUid(uid);
  }

  std::shared_ptr<QVLoginManager> manager;
  std::shared_ptr<QVCheckLoginManager> gate;
  std::shared_ptr<SignInHostScreen> screen;
  std::vector<QVLoginManager::PhoneNumberEntry> entries;
  std::vector<QVLoginManager::PhoneVerification> verifications;
};

// ---- The gate ----

TEST_F(SignInScreensTest, SignedInTheGateAnswersNoAndRunsNothing) {
  signInAs("42");
  screen = host.open<SignInHostScreen>();
  int runs = 0;
  EXPECT_FALSE(gate->checkIfNeedLoginWithCurrentControllerLoginedBlock(screen, [&](const fnd::ObjectRef&) { ++runs; }));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  EXPECT_FALSE(gate->presetLogin());
  gate->loginDismissWithAnimatedNormalBlock(true, nullptr);
  EXPECT_EQ(runs, 0) << "the block never runs for a signed-in check";
}

TEST_F(SignInScreensTest, TheWaitingBlockRunsOnceAfterASignIn) {
  std::vector<std::string> order;
  auto home = presentLogin([&](const fnd::ObjectRef& arg) {
    EXPECT_EQ(arg, nullptr);
    order.push_back("waiting");
  });
  ASSERT_TRUE(home);
  EXPECT_TRUE(home->isPresent());
  EXPECT_TRUE(gate->presetLogin());
  EXPECT_EQ(screen->presentedViewController(), gate->currentNavController());
  EXPECT_TRUE(std::dynamic_pointer_cast<QVRXNavigationController>(screen->presentedViewController()));
  host.render().write("login-home-presented");

  // Screens of the sign-in flow are pushed inside the presented login.
  auto pushed = std::make_shared<SignInHostScreen>();
  bool normal = false;
  gate->pushToViewControllerAnimatedWithNormalBlock(pushed, false, [&] { normal = true; });
  EXPECT_FALSE(normal);
  EXPECT_EQ(gate->currentNavController()->topViewController(), pushed);

  signInAs("42");
  gate->loginDismissWithAnimatedNormalBlock(true, [&] { order.push_back("normal"); });
  EXPECT_EQ(order, (std::vector<std::string>{"waiting", "normal"}));
  ASSERT_TRUE(host.waitFor([&] { return screen->presentedViewController() == nullptr; }));
  gate->loginDismissWithAnimatedNormalBlock(true, [&] { order.push_back("normal"); });
  EXPECT_EQ(order, (std::vector<std::string>{"waiting", "normal", "normal"})) << "a second dismissal: the given block";
  // With no login shown, a push is the normal block's.
  gate->pushToViewControllerAnimatedWithNormalBlock(pushed, false, [&] { normal = true; });
  EXPECT_TRUE(normal);
}

TEST_F(SignInScreensTest, ClosingTheLoginRunsNoWaitingBlock) {
  int runs = 0;
  auto home = presentLogin([&](const fnd::ObjectRef&) { ++runs; });
  ASSERT_TRUE(home && home->closeButton());
  host.driver().tapView(*home->closeButton());
  ASSERT_TRUE(host.waitFor([&] { return screen->presentedViewController() == nullptr; }));
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(gate->presetLogin());
  // Signed in later by some other way, a dismissal still runs nothing late.
  signInAs("42");
  gate->loginDismissWithAnimatedNormalBlock(true, nullptr);
  EXPECT_EQ(runs, 0);
  // The next check replaces the block.
  WSQVAccountItem::getInstance()->reset();
  int second = 0;
  EXPECT_TRUE(
      gate->checkIfNeedLoginWithCurrentControllerLoginedBlock(screen, [&](const fnd::ObjectRef&) { ++second; }));
  host.waitFor([&] { return presentedHome() != nullptr; });
  signInAs("42");
  gate->loginDismissWithAnimatedNormalBlock(true, nullptr);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(second, 1);
}

// ---- The placeholder ----

TEST_F(SignInScreensTest, PlaceholderButtonSitsAboveThePictureBottom) {
  for (double height : {480.0, 568.0, 667.0, 736.0, 1000.0}) {
    for (bool title : {false, true}) {
      SCOPED_TRACE(testing::Message() << height << (title ? " with title" : ""));
      QVNeedLoginIntroductionView view({0, 0, 320, height}, title, nullptr);
      const ui::Rect picture = view.imageView()->frame();
      EXPECT_EQ(picture.origin.y, title ? 64 : 0);
      EXPECT_EQ(picture.maxY(), height);
      const ui::Rect button = view.loginButton()->frame();  // in the picture's coordinates
      EXPECT_EQ(picture.size.height - button.origin.y, 95);
      EXPECT_EQ(picture.size.height - button.maxY(), 50);
      EXPECT_EQ(button.size.width, 200);
      EXPECT_EQ(button.midX(), 160);
      EXPECT_EQ(view.titleImageView()->frame().origin.y, 56);
    }
  }
  // Below system 7 the title bar has no status strip: the picture starts at 44.
  auto facts = fnd::Device::current();
  facts.systemVersion = "6.1.3";
  fnd::Device::setCurrentForTesting(facts);
  QVNeedLoginIntroductionView old({0, 0, 320, 480}, true, nullptr);
  EXPECT_EQ(old.imageView()->frame().origin.y, 44);
  EXPECT_EQ(old.titleLabel()->frame().origin.y, 0);
}

TEST_F(SignInScreensTest, PlaceholderIsDrawnAndItsButtonAsksTheGate) {
  auto screen = host.open<BarlessHostScreen>();
  int taps = 0;
  std::weak_ptr<BarlessHostScreen> weak = screen;
  auto placeholder =
      std::make_shared<QVNeedLoginIntroductionView>(screen->view()->bounds(), true, [&, weak](const fnd::ObjectRef&) {
        ++taps;
        gate->checkIfNeedLoginWithCurrentController(weak.lock());
      });
  placeholder->setTitle("我的");
  screen->view()->addSubview(placeholder);
  host.settle();
  auto picture = host.render();
  picture.write("need-login-placeholder");
  const ui::Rect button = placeholder->loginButton()->convertRectToView(placeholder->loginButton()->bounds(), nullptr);
  // The brand red behind the button's title, white over it, the gradient picture around.
  EXPECT_TRUE(picture.isNear({button.origin.x + 6, button.midY()}, 0xDA372A, 6));
  EXPECT_GT(
      picture.countWhere(
          button, [](uint32_t p) { return testsupport::pixels::red(p) > 240 && testsupport::pixels::green(p) > 240; }),
      30u)
      << "the white title";
  EXPECT_GT(picture.countWhere({0, 80, 375, 300}, [](uint32_t p) { return testsupport::pixels::isColourful(p); }),
            10000u);
  EXPECT_TRUE(picture.isNear({187, 10}, 0xFFFFFF)) << "the status strip";
  EXPECT_GT(picture.countWhere({100, 20, 175, 44}, [](uint32_t p) { return testsupport::pixels::red(p) < 80; }), 20u)
      << "the title's black text";
  // White title picture text near the picture's top.
  EXPECT_GT(picture.countWhere(
                {40, 64 + 56, 295, 40},
                [](uint32_t p) { return testsupport::pixels::blue(p) > 230 && testsupport::pixels::green(p) > 230; }),
            50u);

  host.driver().tapView(*placeholder->loginButton());
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(host.waitFor([&] { return presentedHome() != nullptr; }));
}

// ---- The login home ----

TEST_F(SignInScreensTest, LoginHomeIsLaidOutAndDrawn) {
  auto home = presentLogin(nullptr);
  ASSERT_TRUE(home);
  auto picture = host.render();
  picture.write("login-home");
  // 375 x 667: the logo 83 + 20 down, the fields 55 below it.
  EXPECT_EQ(home->sloganImageView()->frame().origin.y, 103);
  // Frames are whole points: the centre lines round.
  EXPECT_NEAR(home->sloganImageView()->frame().midX(), 187.5, 0.5);
  EXPECT_EQ(home->userNameBackground()->frame(), (ui::Rect{20, home->sloganImageView()->frame().maxY() + 55, 335, 45}));
  EXPECT_EQ(home->passwordBackground()->frame().origin.y, home->userNameBackground()->frame().maxY() + 10);
  EXPECT_EQ(home->loginButton()->frame(), (ui::Rect{20, home->passwordBackground()->frame().maxY() + 20, 335, 45}));
  EXPECT_NEAR(home->registerButton()->frame().maxX(), 187.5 - 23, 0.5);
  EXPECT_NEAR(home->forgetButton()->frame().origin.x, 187.5 + 23, 0.5);
  EXPECT_EQ(home->registerButton()->frame().origin.y, home->loginButton()->frame().maxY() + 26);
  EXPECT_EQ(home->closeButton()->frame(), (ui::Rect{20, 40, 18, 18}));
  EXPECT_EQ(home->userNameTextField()->placeholder(), "手机号");
  EXPECT_TRUE(home->passwordTextField()->isSecureTextEntry());
  // Without the WeChat app: QQ and microblog only, (width - 100) / 3 apart, 60 above the bottom.
  EXPECT_TRUE(home->wechatButton()->isHidden());
  const double gap = (375.0 - 100) / 3;
  EXPECT_NEAR(home->tencentButton()->frame().origin.x, gap, 0.5);
  EXPECT_NEAR(home->sinaButton()->frame().origin.x, gap * 2 + 50, 0.5);
  EXPECT_EQ(home->sinaButton()->frame().maxY(), 667 - 60);

  // By pixels: the red login button, the logo's red disc, the close cross.
  const ui::Rect login = home->loginButton()->frame();
  EXPECT_TRUE(picture.isNear({login.origin.x + 8, login.midY()}, 0xDA372A, 6));
  EXPECT_GT(picture.countWhere(login, [](uint32_t p) { return testsupport::pixels::green(p) > 240; }), 30u)
      << "the white 登录";
  EXPECT_GT(picture.countWhere(
                home->sloganImageView()->frame(),
                [](uint32_t p) { return testsupport::pixels::red(p) > 200 && testsupport::pixels::green(p) < 80; }),
            200u);
  EXPECT_GT(
      picture.countWhere(home->closeButton()->frame(), [](uint32_t p) { return testsupport::pixels::red(p) < 200; }),
      10u);
  // The QQ tile is blue, the microblog's red.
  auto tileArea = [](const ui::Rect& r) { return ui::Rect{r.origin.x, r.origin.y, r.size.width, 50}; };
  EXPECT_GT(picture.countWhere(
                tileArea(home->tencentButton()->frame()),
                [](uint32_t p) { return testsupport::pixels::blue(p) > 180 && testsupport::pixels::red(p) < 60; }),
            300u);

  // With the WeChat app: three buttons, (width - 150) / 4 apart.
  kits::WeChatKit::setAppInstalled(true);
  gate->loginDismissWithAnimatedNormalBlock(true, nullptr);
  host.waitFor([&] { return screen->presentedViewController() == nullptr; });
  auto withWeChat = presentLogin(nullptr);
  ASSERT_TRUE(withWeChat);
  EXPECT_FALSE(withWeChat->wechatButton()->isHidden());
  const double gap4 = (375.0 - 150) / 4;
  EXPECT_NEAR(withWeChat->wechatButton()->frame().origin.x, gap4, 0.5);
  EXPECT_NEAR(withWeChat->tencentButton()->frame().origin.x, gap4 * 2 + 50, 0.5);
  EXPECT_NEAR(withWeChat->sinaButton()->frame().origin.x, gap4 * 3 + 100, 0.5);
}

TEST_F(SignInScreensTest, TheLoginHomesButtonTitlesAreDrawnWhole) {
  // "QQ登录" read "OO登录" when a title under its picture, taller than the room
  // the insets leave, was cut at the button's edge.
  kits::WeChatKit::setAppInstalled(true);
  auto home = presentLogin(nullptr);
  ASSERT_TRUE(home);
  host.render().write("login-home-titles");
  const std::pair<const char*, std::shared_ptr<ui::Button>> buttons[] = {
      {"微信登录", home->wechatButton()}, {"QQ登录", home->tencentButton()},    {"微博登录", home->sinaButton()},
      {"登录", home->loginButton()},      {"注册账号", home->registerButton()}, {"忘记密码", home->forgetButton()}};
  for (const auto& [title, button] : buttons) {
    SCOPED_TRACE(title);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), title);
    EXPECT_TRUE(testsupport::titleDrawnWhole(host, *button));
  }
}

// A tap on a field makes it the one typing goes to; a tap on the background
// above the keyboard closes it (a tap on the keyboard itself types).
TEST_F(SignInScreensTest, TappedFieldTakesTheTyping) {
  auto home = presentLogin(nullptr);
  ASSERT_TRUE(home);
  auto hit = host.driver().tapView(*home->userNameTextField());
  EXPECT_TRUE(home->userNameTextField()->isFirstResponder()) << (hit ? hit->className() : "nothing");
  home->userNameTextField()->insertText("138");
  EXPECT_EQ(home->userNameTextField()->text(), "138");
  host.driver().tapView(*home->passwordTextField());
  EXPECT_TRUE(home->passwordTextField()->isFirstResponder());
  host.driver().tap({330, 160});
  EXPECT_FALSE(home->passwordTextField()->isFirstResponder());
}

TEST_F(SignInScreensTest, PhoneChecksComeInOrder) {
  auto home = presentLogin(nullptr);
  ASSERT_TRUE(home);
  struct Case {
    const char* number;
    const char* password;
    const char* toast;
  } cases[] = {
      {"", "", "请输入手机号"},
      {"  \n", "pw", "请输入手机号"},
      {"13800000001", " ", "请输入密码"},
      {"23800000001", "pw", "请输入有效的手机号码"},
      {"1380000000", "pw", "请输入有效的手机号码"},
      {"138000000011", "pw", "请输入有效的手机号码"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    TZAlertCenter::resetForTesting();
    home->userNameTextField()->setText(c.number);
    home->passwordTextField()->setText(c.password);
    host.driver().tapView(*home->loginButton());
    EXPECT_TRUE(testsupport::toastReads(host, c.toast));
    EXPECT_TRUE(testsupport::noToastAfter());
    time.clock().advanceBy(2);
  }
  // Any 11 characters beginning with 1 pass this screen's check.
  EXPECT_TRUE(QVLoginHomeViewController::validateMobileNum("1abcdefghij"));
  EXPECT_FALSE(QVLoginHomeViewController::validateMobileNum("2abcdefghij"));
  EXPECT_TRUE(api.requests().empty());

  // Without the API host: the network toast, and the number is still kept.
  TZAlertCenter::resetForTesting();
  Ru_Reachability_rx::sharedReachability();  // watched since the program's first request
  net::Reachability::forceStatusForTesting(net::NetworkStatus::NotReachable);
  ASSERT_TRUE(host.waitFor([] { return !Ru_Reachability_rx::isReachable(); }));
  home->userNameTextField()->setText("13800000001");
  home->passwordTextField()->setText("ruxi2026");
  host.driver().tapView(*home->loginButton());
  EXPECT_TRUE(testsupport::noToastWithin(0.29)) << "the check runs 0.3 s later";
  time.clock().advanceBy(0.02);
  host.settle();
  EXPECT_TRUE(testsupport::toastReads(host, "网络连接超时\n请稍后重试"));
  EXPECT_TRUE(testsupport::noToastAfter());
  EXPECT_EQ(WSQVUserSettings::getInstance()->mobileLoginNumber(), "13800000001");
  EXPECT_TRUE(api.requests().empty());
}

TEST_F(SignInScreensTest, TheNumbersStatusDecidesWhatFollows) {
  auto home = presentLogin(nullptr);
  ASSERT_TRUE(home);
  auto tryNumber = [&](const char* status) {
    api.route("GET", "/api/v1/mobile/status",
              std::string("{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":\"") + status + "\"}");
    TZAlertCenter::resetForTesting();
    time.clock().advanceBy(2);
    home->userNameTextField()->setText("13800000001");
    home->passwordTextField()->setText("ruxi2026");
    EXPECT_FALSE(home->textFieldShouldReturn(*home->passwordTextField())) << "the password's return key logs in";
  };
  tryNumber("NotBinded");
  EXPECT_TRUE(testsupport::toastReads(host, "您的手机号还没注册"));
  EXPECT_TRUE(testsupport::noToastAfter());

  // Bound without a password: a code for setting one, then the verification screen inside the login.
  api.route("POST", "/api/v1/password/mobile/code", "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":true}");
  tryNumber("Binded");
  ASSERT_TRUE(host.waitFor([&] { return verifications.size() == 1; }));
  EXPECT_EQ(verifications[0].action, 2);
  EXPECT_EQ(verifications[0].mobileNumber, "13800000001");
  EXPECT_EQ(api.requestsTo("/api/v1/password/mobile/code"), 1u);
  ASSERT_TRUE(host.waitFor([&] { return gate->currentNavController()->viewControllers().size() == 2; }));
  gate->currentNavController()->popToRootViewController(false);

  // Registered: the token request, the HUD, then the login closes through the gate.
  int runs = 0;
  gate->loginDismissWithAnimatedNormalBlock(true, nullptr);
  host.waitFor([&] { return screen->presentedViewController() == nullptr; });
  home = presentLogin([&](const fnd::ObjectRef&) { ++runs; });
  api.route("GET", "/oauth/token", R"({"access_token":"srv","id":"88"})");
  tryNumber("Registered");
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/oauth/token") == 1; }));
  ASSERT_TRUE(host.waitFor([&] { return screen->presentedViewController() == nullptr; }));
  EXPECT_EQ(runs, 1) << "the action that waited for the sign-in";
  EXPECT_TRUE(manager->isLoggedIn());
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
}

TEST_F(SignInScreensTest, RegistrationAndForgottenPasswordOpenThePhoneEntry) {
  auto home = presentLogin(nullptr);
  ASSERT_TRUE(home);
  host.driver().tapView(*home->registerButton());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].action, 1);
  EXPECT_FALSE(entries[0].newRegister);
  EXPECT_EQ(manager->currentViewController(), home);
  ASSERT_TRUE(host.waitFor([&] { return gate->currentNavController()->viewControllers().size() == 2; }));
  gate->currentNavController()->popToRootViewController(false);
  host.settle();
  time.clock().advanceBy(1);
  host.driver().tapView(*home->forgetButton());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].action, 2);
  // A password set after a reset closes the whole login.
  fnd::NotificationCenter::defaultCenter().post("QVRUXIDidResetPsdLoginSuccNotification");
  EXPECT_TRUE(host.waitFor([&] { return screen->presentedViewController() == nullptr; }));
}

TEST_F(SignInScreensTest, QQSignInAsksFirstWhenQQRegistrationIsForbidden) {
  auto item = QVRawItem::createWithDict<QVConstantItem>(fnd::Value(fnd::Dictionary()));
  item->setForbiddenQQRegister(true);
  WSQVUserSettings::getInstance()->setConstantItem(item);
  auto home = presentLogin(nullptr);
  ASSERT_TRUE(home);
  ui::AlertView::resetForTesting();
  host.driver().tapView(*home->tencentButton());
  EXPECT_TRUE(testsupport::alertSays(host, "目前不支持使用QQ帐号注册", "你可以继续选择\n",
                                     {"取消", "已用QQ注册？立即登录", "用新浪微博注册新用户"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "取消"));
  time.clock().advanceBy(1);
  host.settle();
  EXPECT_FALSE(testsupport::alertDrawn(host.window()));
  EXPECT_EQ(home->presentedViewController(), nullptr) << "取消 changes nothing";
  host.driver().tapView(*home->tencentButton());
  ASSERT_TRUE(testsupport::tapAlertButton(host, "用新浪微博注册新用户"));
  EXPECT_TRUE(host.waitFor([&] { return home->presentedViewController() != nullptr; })) << "the microblog's page opens";
}

}  // namespace
