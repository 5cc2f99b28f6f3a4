// The phone number entry screen in a window against the loopback API: its
// title per action, layout and look by pixels, "下一步" enabled only for a
// valid number, the skip rule, and the code kept for the server's limit (a
// second "下一步" with the same number opens the verification screen at once
// with the seconds left and asks nothing; another number, or the limit over,
// asks again).
#include <gtest/gtest.h>

#include "Class/Controllers/Account/QVBindPhoneNumberViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// An empty screen with two uses: the manager's hand-over returns it in place of the verification
// screen, and the last test registers from it.
class PhoneEntryVerifyScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(PhoneEntryVerifyScreen, QVRXBaseViewController)
};

// The reply for a code that was sent. Its response is true, where the refused request further down
// answers false.
constexpr const char* kPhoneEntryCodeSent = "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":true}";

// The entry screen is the root of the host window and next() is called on it directly. What it
// does is read from two counts: the verifications handed over, and the requests that reached the
// loopback API.
class PhoneNumberEntryTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    api.fallback("{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{}}");
    manager = QVLoginManager::getInstance();
    QVLoginManager::HandOvers handOvers;
    // Records each hand-over before returning the screen to show, so the size of the list tells
    // how often verification was opened and its entries tell with which values. The lambda holds
    // the fixture's address and may only run while the fixture lives.
    handOvers.phoneVerification = [this](const QVLoginManager::PhoneVerification& v) {
      verifications.push_back(v);
      return std::make_shared<PhoneEntryVerifyScreen>();
    };
    manager->setHandOvers(handOvers);
  }
  // Opens the screen as the root of the stack. A new registration together with action 0 is the
  // combination that shows the skip button.
  std::shared_ptr<QVBindPhoneNumberViewController> openEntry(int64_t action, bool newRegister = false) {
    QVLoginManager::PhoneNumberEntry entry;
    entry.action = action;
    entry.newRegister = newRegister;
    auto screen = QVBindPhoneNumberViewController::makeWithEntry(entry);
    host.open(screen);
    host.settle();
    return screen;
  }
  void typeNumber(QVBindPhoneNumberViewController& screen, const std::string& number) {
    // Emptied first because typing appends: a second eleven-digit number would otherwise make
    // twenty-two digits and leave the button disabled.
    screen.phoneNumberInputField()->setText("");
    // The driver types into the field that has the focus, so the inner text field must be first
    // responder before any key is sent.
    screen.phoneNumberInputField()->textField()->becomeFirstResponder();
    host.driver().typeText(number);
    host.settle();
  }
  void backToEntry() {
    // Takes the verification screen off and leaves the same entry screen object on show, with the
    // number and the running countdown it remembers. Opening a new one here would lose what the
    // limit tests rely on.
    host.navigationController()->popToRootViewController(false);
    host.settle();
  }

  std::shared_ptr<QVLoginManager> manager;
  std::vector<QVLoginManager::PhoneVerification> verifications;
};

TEST_F(PhoneNumberEntryTest, TitlesFollowTheAction) {
  const struct {
    int64_t action;
    const char* title;
  } cases[] = {{0, "绑定手机号"}, {1, "注册新用户"}, {2, "设置密码"}, {3, "绑定手机号"}};
  for (const auto& c : cases) {
    // The controller is built without a window, so the title depends on the action alone. Actions
    // 0 and 3 share one.
    EXPECT_EQ(QVBindPhoneNumberViewController(c.action).titleWithAction(), std::optional<std::string>(c.title));
  }
  // An action outside the table gives no title at all, which is not the same as an empty one.
  EXPECT_EQ(QVBindPhoneNumberViewController(7).titleWithAction(), std::nullopt);
}

TEST_F(PhoneNumberEntryTest, IsLaidOutAndDrawn) {
  auto screen = openEntry(1);
  EXPECT_EQ(screen->title(), "注册新用户");
  // In the 375 wide window this leaves 15 on both sides, as 15 + 345 = 360. The bottom is at 25 +
  // 37 = 62, so the hint at 72 starts 10 below it.
  EXPECT_EQ(screen->fieldBackground()->frame(), (ui::Rect{15, 25, 345, 37}));
  EXPECT_EQ(screen->hintLabel()->frame().origin.y, 72);
  EXPECT_EQ(screen->nextButton()->frame().size, (ui::Size{112, 37}));
  // 187.5 is the middle of the 375 wide window.
  EXPECT_NEAR(screen->nextButton()->frame().midX(), 187.5, 0.5) << "alone, centred";
  EXPECT_EQ(screen->skipButton(), nullptr) << "no skip when registering";
  EXPECT_FALSE(screen->nextButton()->isEnabled());
  auto picture = host.render();
  picture.write("phone-number-entry");
  // The grey hint text and the "+86" prefix are drawn.
  auto toWindow = [](const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
  // A red channel between 120 and 200 picks out the grey letters and leaves out both a white
  // ground and dark text. More than 40 such pixels are asked for, so a few stray ones do not pass
  // for a drawn hint.
  EXPECT_GT(picture.countWhere(
                toWindow(*screen->hintLabel()),
                [](uint32_t p) { return testsupport::pixels::red(p) < 200 && testsupport::pixels::red(p) > 120; }),
            40u);
  EXPECT_GT(picture.countWhere(toWindow(*screen->fieldBackground()),
                               [](uint32_t p) { return testsupport::pixels::red(p) < 160; }),
            20u)
      << "the +86 and the placeholder";
  // Under the navigation bar, not behind it.
  EXPECT_GE(toWindow(*screen->fieldBackground()).origin.y, 64);
  // The red outline of 下一步.
  EXPECT_GT(picture.countWhere(
                toWindow(*screen->nextButton()),
                [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 120; }),
            50u);

  // Ten digits: disabled; the eleventh enables; one deleted disables again.
  typeNumber(*screen, "1380000000");
  EXPECT_FALSE(screen->nextButton()->isEnabled());
  // Typed without clearing, so the digit is appended and the number becomes 13800000001, eleven
  // digits long.
  host.driver().typeText("1");
  host.settle();
  EXPECT_TRUE(screen->nextButton()->isEnabled());
  auto enabled = host.render();
  enabled.write("phone-number-entry-valid");
  host.driver().pressBackspace();
  host.settle();
  // The button follows each edit in both directions; a number that was valid once does not keep it
  // enabled.
  EXPECT_FALSE(screen->nextButton()->isEnabled());
}

TEST_F(PhoneNumberEntryTest, SkipShownForANewRegistrationBesideNext) {
  auto screen = openEntry(0, true);
  ASSERT_TRUE(screen->skipButton());
  EXPECT_EQ(screen->skipButton()->titleForState(ui::ControlState::Normal), "跳过, 暂不绑定 >");
  // The skip button starts 10 to the right of the other one, so the frames are compared directly
  // and both must share one parent view for this to mean anything.
  EXPECT_EQ(screen->skipButton()->frame().origin.x, screen->nextButton()->frame().maxX() + 10);
  EXPECT_NEAR(screen->skipButton()->frame().midY(), screen->nextButton()->frame().midY(), 0.5);
  const double pairLeft = screen->nextButton()->frame().origin.x;
  const double pairRight = screen->skipButton()->frame().maxX();
  // Left edge plus right edge is twice the middle, so 375 stands for a middle of 187.5. The
  // tolerance of 2 on the sum allows the pair to be off by 1.
  EXPECT_NEAR(pairLeft + pairRight, 375, 2) << "the pair centred";
  host.render().write("phone-number-entry-skip");
}

TEST_F(PhoneNumberEntryTest, ACodeIsKeptForTheLimit) {
  // The limit in seconds that all the arithmetic below rests on.
  WSQVUserSettings::sharedConstantItem()->setMobileVerifyCodeLimit(60);
  api.route("POST", "/api/v1/mobile/verify", kPhoneEntryCodeSent);
  auto screen = openEntry(3);
  typeNumber(*screen, "13800000001");
  screen->next();
  ASSERT_TRUE(host.waitFor([&] { return verifications.size() == 1; }));
  EXPECT_EQ(api.requestsTo("/api/v1/mobile/verify"), 1u);
  EXPECT_EQ(verifications[0].action, 3);
  // Here 0 does not mean that the time is over. It tells the verification screen to start with the
  // full limit.
  EXPECT_EQ(verifications[0].countDownTime, 0) << "a new code: the whole limit";
  backToEntry();

  // 20.5 s later, the same number: the screen again at once, 40 s left (rounded up), no request.
  host.waitFor([] { return false; }, 20.5);
  // 60 - 20.5 leaves 39.5 s, which is handed over as 40. Rounding down would give 39 and let the
  // countdown end before the limit does.
  screen->next();
  // Settling is enough, with no wait for a reply, because this path must not ask the server.
  host.settle();
  ASSERT_EQ(verifications.size(), 2u);
  EXPECT_EQ(verifications[1].countDownTime, 40);
  EXPECT_EQ(verifications[1].mobileNumber, "13800000001");
  // Still the one request from the first tap.
  EXPECT_EQ(api.requestsTo("/api/v1/mobile/verify"), 1u);
  backToEntry();

  // Another number asks again.
  typeNumber(*screen, "13800000002");
  screen->next();
  ASSERT_TRUE(host.waitFor([&] { return verifications.size() == 3; }));
  // The limit of the first number had not run out yet, so this request comes from the change of
  // number and not from the time passed.
  EXPECT_EQ(api.requestsTo("/api/v1/mobile/verify"), 2u);
  backToEntry();

  // The limit over: the same number asks again.
  host.waitFor([] { return false; }, 61);
  // 61 s is just past the 60 s started by the second number's code. The countdown stops at 0 and
  // does not go negative.
  EXPECT_EQ(screen->countDownTime(), 0);
  screen->next();
  ASSERT_TRUE(host.waitFor([&] { return verifications.size() == 4; }));
  EXPECT_EQ(api.requestsTo("/api/v1/mobile/verify"), 3u);
}

TEST_F(PhoneNumberEntryTest, AFailedRequestAsksAgainAndNoLimitAlwaysAsks) {
  WSQVUserSettings::sharedConstantItem()->setMobileVerifyCodeLimit(60);
  api.route("POST", "/api/v1/mobile/verify", "{\"meta\":{\"status\":400,\"msg\":\"bad\"},\"response\":false}", 400);
  auto screen = openEntry(0);
  typeNumber(*screen, "13800000001");
  screen->next();
  // A refused request must leave no remembered number. If it stayed, the next tap with the same
  // number could count as a repeat within the limit and open verification for a code that was
  // never sent.
  ASSERT_TRUE(host.waitFor([&] { return !screen->lastMobileNumber(); }));
  api.route("POST", "/api/v1/mobile/verify", kPhoneEntryCodeSent);
  screen->next();
  ASSERT_TRUE(host.waitFor([&] { return verifications.size() == 1; }));
  // The refused request and the repeated one. Only the second led to a verification.
  EXPECT_EQ(api.requestsTo("/api/v1/mobile/verify"), 2u);
  backToEntry();

  // Without a limit every tap asks.
  WSQVUserSettings::sharedConstantItem()->setMobileVerifyCodeLimit(0);
  // A fresh screen, so nothing remembered by the first one plays a part in what follows.
  screen = openEntry(0);
  typeNumber(*screen, "13800000001");
  screen->next();
  ASSERT_TRUE(host.waitFor([&] { return verifications.size() == 2; }));
  backToEntry();
  // Same screen, same number and hardly any time between: under a limit this would reuse the code,
  // and with a limit of 0 it asks again.
  screen->next();
  ASSERT_TRUE(host.waitFor([&] { return verifications.size() == 3; }));
  EXPECT_EQ(screen->countDownTime(), 0);
  // Two requests from the first half and two from the second.
  EXPECT_EQ(api.requestsTo("/api/v1/mobile/verify"), 4u);
}

TEST_F(PhoneNumberEntryTest, RegisteringARegisteredNumberAsksNoCode) {
  // This answer alone decides the test: for action 1 the number's status is looked up, and
  // "Registered" ends the attempt before a code is asked for.
  api.route("GET", "/api/v1/mobile/status", "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":\"Registered\"}");
  TZAlertCenter::resetForTesting();
  auto screen = openEntry(1);
  typeNumber(*screen, "13800000001");
  screen->next();
  EXPECT_TRUE(testsupport::toastReads(host, "该手机已注册过 \n 可直接登录"));
  EXPECT_TRUE(testsupport::noToastAfter());
  // Read after the toast checks have let time pass, so a code request that follows the toast late
  // would be counted too.
  EXPECT_EQ(api.requestsTo("/api/v1/mobile/verify"), 0u);
  // Nothing is remembered, so the attempt starts no limit for this number.
  EXPECT_FALSE(screen->lastMobileNumber());
  EXPECT_TRUE(verifications.empty());
}

// Registration asked from a screen: the manager pushes this screen there, action 1.
TEST_F(PhoneNumberEntryTest, TheManagerPushesItForARegistration) {
  auto from = std::make_shared<PhoneEntryVerifyScreen>();
  host.open(from);
  // Both blocks may be null when only the push is of interest.
  manager->registerToMobileWithViewController(from, nullptr, nullptr);
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->viewControllers().size() == 2; }));
  auto screen =
      std::dynamic_pointer_cast<QVBindPhoneNumberViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(screen);
  // The pushed screen must carry the action itself, since its title and the look-up of the
  // number's status depend on it.
  EXPECT_EQ(screen->phoneNumberActionType(), QVLoginManager::kMobileActionRegister);
  EXPECT_EQ(screen->title(), "注册新用户");
}

}  // namespace
