// The phone verification screen in a window against the loopback API: its
// look per action by pixels, the resend countdown, the password rule against
// Python's re.fullmatch, and each action's end: a registration handed the
// verified number, a wrong code, a binding (number and code stored, the
// phone connected, a password set as its digest), a password reset that signs
// in, a new code; and the microblog offer after a phone registration.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Class/Controllers/Account/QVBindPhoneNumberViewController.h"
#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVMobileBindSinaWeiboViewController.h"
#include "Class/Controllers/Account/QVVerifyPhoneNumberViewController.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "tests/Class/Account/AccountTestSupport.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// Both answers carry status 200; only the boolean in response differs. A test routed to kVerifyNo
// therefore exercises a refused code, not a failed request.
constexpr const char* kVerifyYes = R"({"meta":{"status":200,"msg":""},"response":true})";
constexpr const char* kVerifyNo = R"({"meta":{"status":200,"msg":""},"response":false})";

// An empty screen, used as the bottom of the navigation stack and as the result of the hand-overs.
// What was handed over is read from the fixture's records, not from this screen.
class VerifyHostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(VerifyHostScreen, QVRXBaseViewController)
};

class PhoneVerificationTest : public testsupport::ScreenTest {
 protected:
  // A path without a route of its own gets the fallback's empty successful dictionary, so side
  // requests of the screens need no set-up in each test.
  void SetUp() override {
    api.fallback(R"({"meta":{"status":200,"msg":""},"response":{}})");
    manager = QVLoginManager::getInstance();
    QVLoginManager::HandOvers handOvers;
    // The manager keeps these lambdas and they write into this fixture, so each SetUp has to put
    // in new ones. The registration is copied, which lets a test compare its fields after the
    // screens have moved on.
    handOvers.registration = [this](const QVLoginManager::Registration& r) {
      registrations.push_back(r);
      return std::make_shared<VerifyHostScreen>();
    };
    handOvers.personRecommend = [this] {
      ++onboardings;
      return std::make_shared<VerifyHostScreen>();
    };
    manager->setHandOvers(handOvers);
    // Toast texts are compared in several tests, so a message left by an earlier test must not be
    // taken for one of this test.
    TZAlertCenter::resetForTesting();
  }
  // Among the tests below, action 0 verifies without a password, 1 registers, 2 resets a password
  // and 3 binds a number and sets a password. Actions 1 to 3 have a password field to type into.
  // The success block only counts, so a test can wait for the end of a flow.
  std::shared_ptr<QVVerifyPhoneNumberViewController> openVerify(int64_t action, const std::string& number,
                                                                double countDown = 0) {
    QVLoginManager::PhoneVerification v;
    v.action = action;
    v.mobileNumber = number;
    v.countDownTime = countDown;
    v.successBlock = [this] { ++successes; };
    return openWith(v);
  }
  // The order matters: the host opens the root first so that there is a navigation controller to
  // push on, and the manager learns its current screen before the verification can hand anything
  // over. The push is not animated and is followed by settle, so callers can read frames at once.
  std::shared_ptr<QVVerifyPhoneNumberViewController> openWith(const QVLoginManager::PhoneVerification& v) {
    root = std::make_shared<VerifyHostScreen>();
    host.open(root);
    manager->setCurrentViewController(root);
    auto screen = QVVerifyPhoneNumberViewController::makeWithVerification(v);
    host.navigationController()->pushViewController(screen, false);
    host.settle();
    return screen;
  }
  // The typed text goes to the first responder, so the field must take the focus before typing. It
  // is emptied first so that a loop can type several passwords into one field without joining
  // them.
  void type(ui::TextField& field, const std::string& text) {
    field.setText("");
    field.becomeFirstResponder();
    host.driver().typeText(text);
    host.settle();
  }
  // Fills the shared account item directly, without a token request. For uid "42" the token is
  // "tok-42".
  static void signInAs(const std::string& uid) {
    WSQVAccountItem::getInstance()->setAccessToken(std::string("tok-" + uid));
    WSQVAccountItem::getInstance()->setUid(uid);
  }
  // The form body of the last request to a path.
  std::string lastBody(const std::string& path) {
    std::string body;
    // The path must end the target or be followed by "?", so a request to
    // "/api/v1/mobile/verify/code" is not counted for "/api/v1/mobile/verify". Later matches
    // overwrite earlier ones; with no match the body stays empty and a search for a field in it
    // fails.
    for (const auto& r : api.requests())
      if (r.target.rfind(path, 0) == 0 && (r.target.size() == path.size() || r.target[path.size()] == '?'))
        body = r.body;
    return body;
  }

  std::shared_ptr<QVLoginManager> manager;
  std::shared_ptr<VerifyHostScreen> root;
  // One entry per registration hand-over, in order. It grows over the whole test, so a second flow
  // in the same test is found at index 1.
  std::vector<QVLoginManager::Registration> registrations;
  // Counts the hand-overs to the recommended people; a flow that is not a sign-up must leave it at
  // 0.
  int onboardings = 0;
  int successes = 0;
};

TEST_F(PhoneVerificationTest, IsDrawnPerAction) {
  auto bind = openVerify(0, "13800000001");
  EXPECT_EQ(bind->title(), "手机号验证");
  EXPECT_EQ(bind->passwordTextField(), nullptr) << "binding only: no password";
  ASSERT_TRUE(bind->sentToLabel());
  EXPECT_EQ(bind->sentToLabel()->text(), "已给手机 13800000001 发了一条短信，请输入短信中的数字验证码");
  EXPECT_EQ(bind->nextButton()->titleForState(ui::ControlState::Normal), "下一步");
  EXPECT_FALSE(bind->resendCodeButton()->isEnabled());
  // Half of a width of 375 is 187.5, less 142 gives 45.5; the tolerance of 0.5 admits an edge
  // rounded to 45 or 46. With a width of 130 and a gap of 23, the resend button then starts at
  // 198.5.
  EXPECT_NEAR(bind->nextButton()->frame().origin.x, 375 / 2.0 - 142, 0.5);
  EXPECT_EQ(bind->nextButton()->frame().origin.y, 120);
  EXPECT_EQ(bind->nextButton()->frame().size, (ui::Size{130, 37}));
  EXPECT_EQ(bind->resendCodeButton()->frame().origin.x, bind->nextButton()->frame().maxX() + 23);
  auto picture = host.render();
  picture.write("verify-bind");
  // Converting to a null view gives window coordinates, the ones the rendered picture is counted
  // in; a view's own frame is relative to its parent.
  auto toWindow = [](const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
  // The red action button, the grey sent-to text.
  EXPECT_GT(picture.countWhere(
                toWindow(*bind->nextButton()),
                [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 120; }),
            500u);
  // Red below 200 picks out the text's ink and leaves a light background out. The low limit of 100
  // pixels only has to tell drawn text from an empty label.
  EXPECT_GT(
      picture.countWhere(toWindow(*bind->sentToLabel()), [](uint32_t p) { return testsupport::pixels::red(p) < 200; }),
      100u);
  EXPECT_GE(toWindow(*bind->codeTextField()).origin.y, 64) << "under the navigation bar";

  // The reset screen differs from the binding in both optional parts: it has the password field
  // and lacks the sent-to text, so each pointer is checked for null in the opposite sense.
  auto reset = openVerify(2, "13800000001");
  EXPECT_EQ(reset->title(), "设置密码");
  ASSERT_TRUE(reset->passwordTextField());
  EXPECT_TRUE(reset->passwordTextField()->isSecureTextEntry());
  EXPECT_EQ(reset->sentToLabel(), nullptr);
  EXPECT_EQ(reset->nextButton()->titleForState(ui::ControlState::Normal), "完成");
  host.render().write("verify-reset");
}

TEST_F(PhoneVerificationTest, ResendCountsDownFromTheSecondsLeft) {
  // The limit of 60 differs from the 25 seconds handed in, so a countdown wrongly started from the
  // full limit would show at once.
  WSQVUserSettings::sharedConstantItem()->setMobileVerifyCodeLimit(60);
  auto screen = openVerify(1, "13800000001", 25);
  EXPECT_EQ(screen->countDownNumber(), 25);
  // A condition that is never true makes waitFor run for its whole time, which lets the countdown
  // tick. After 1 s the title reads 24, after 23 more one second is left and the button is still
  // disabled, and the last second brings the total to 25.
  host.waitFor([] { return false; }, 1.0);
  EXPECT_EQ(screen->resendCodeButton()->titleForState(ui::ControlState::Disabled), "重新发送(24)");
  EXPECT_EQ(screen->resendCodeButton()->currentTitle(), "重新发送(24)");
  host.render().write("verify-countdown");
  host.waitFor([] { return false; }, 23.0);
  EXPECT_FALSE(screen->resendCodeButton()->isEnabled());
  host.waitFor([] { return false; }, 1.0);
  EXPECT_TRUE(screen->resendCodeButton()->isEnabled()) << "25 s after opening";
  EXPECT_EQ(screen->resendCodeButton()->currentTitle(), "重新发送");
}

TEST_F(PhoneVerificationTest, PasswordRuleMatchesPythonsFullmatch) {
  // Hand-picked edges: 5 and 21 characters fall just outside the range, 6 and 20 just inside. The
  // word with a newline matters because "$" alone would accept one at the end while fullmatch does
  // not. The Chinese text and "aaaaaé" are six characters long but not ASCII letters or digits.
  std::vector<std::string> inputs = {"abc12",   "abc123",   "abc_123", std::string(20, 'a'), std::string(21, 'a'),
                                     "ABCdef9", "abcdef\n", "abc def", "密码密码密码",       "",
                                     "aaaaaé"};
  // A fixed seed and plain remainders, with no library distribution, give the same inputs on each
  // run, so a failing text can be met again.
  std::mt19937 random(60);
  const std::string alphabet = "abcXYZ0189_-. \n\t";
  for (int i = 0; i < 400; ++i) {
    std::string s;
    // Lengths run from 3 + 0 to 3 + 20, that is 3 to 23, and so cross both limits of the rule.
    const int length = 3 + static_cast<int>(random() % 21);
    for (int k = 0; k < length; ++k) {
      // Mostly letters and digits, so both sides of the rule are met often.
      s += random() % 50 != 0 ? alphabet[random() % 10] : alphabet[10 + random() % 6];
    }
    inputs.push_back(s);
  }
  auto extra = accounttest::randomTexts(100, 22, 6060);
  inputs.insert(inputs.end(), extra.begin(), extra.end());
  // Python judges the full list, so this comes after the last insertion; answer i belongs to input
  // i.
  auto expected =
      accounttest::pythonEach("'1' if __import__('re').fullmatch(r'^[a-zA-Z0-9]{6,20}$', s) else '0'", inputs);
  // Has to stop the test on a mismatch, because the loop below indexes expected by the position in
  // inputs.
  ASSERT_EQ(expected.size(), inputs.size());
  size_t valid = 0;
  for (size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(QVVerifyPhoneNumberViewController::isValidPassword(inputs[i]), expected[i] == "1") << inputs[i];
    valid += expected[i] == "1";
  }
  // Keeps the comparison meaningful: with hardly any valid input, a rule that refused everything
  // would agree with Python almost everywhere.
  EXPECT_GT(valid, 50u);
}

TEST_F(PhoneVerificationTest, ABadPasswordSendsNothing) {
  auto screen = openVerify(1, "13800000001");
  type(*screen->codeTextField(), "123456");
  // Each password breaks the rule in one way: 5 characters, an underscore, 21 characters. The code
  // field is already filled, so only the password can hold the request back.
  for (const char* password : {"abc12", "abc_123", "abcdefghij0123456789x"}) {
    // The expected message is the same in each round, so without the reset the toast of the
    // previous password could satisfy the check for this one.
    TZAlertCenter::resetForTesting();
    type(*screen->passwordTextField(), password);
    screen->next();
    EXPECT_TRUE(testsupport::toastReads(host, "6~20位密码，仅限字母和数字")) << password;
    EXPECT_TRUE(testsupport::noToastAfter()) << password;
  }
  EXPECT_EQ(api.requestsTo("/api/v1/mobile/verify/code"), 0u);
}

TEST_F(PhoneVerificationTest, ARegistrationInProgressGetsTheVerifiedNumber) {
  api.route("POST", "/api/v1/mobile/verify/code", kVerifyYes);
  QVLoginManager::PhoneVerification v;
  v.action = 0;
  v.newRegister = true;
  v.mobileNumber = "13800000009";
  // Starts as nil and is filled by the block, so waiting for a value that is not nil means waiting
  // for the hand-over. Comparing the whole dictionary afterwards also rules out extra keys.
  fnd::Value got;
  v.verifySuccessBlock = [&](const fnd::Value& info) { got = info; };
  auto screen = openWith(v);
  type(*screen->codeTextField(), "424242");
  screen->next();
  ASSERT_TRUE(host.waitFor([&] { return !got.isNil(); }));
  EXPECT_EQ(got, fnd::Value::dict({{"phoneNumber", "13800000009"}, {"verifyCode", "424242"}}));
  // The handed-over pair must also be what the server was asked about, hence the look at the form
  // fields of the request itself.
  const std::string body = lastBody("/api/v1/mobile/verify/code");
  EXPECT_NE(body.find("code=424242"), std::string::npos) << body;
  EXPECT_NE(body.find("mobile=13800000009"), std::string::npos) << body;
}

TEST_F(PhoneVerificationTest, AWrongCodeKeepsTheScreenAndThePassword) {
  api.route("POST", "/api/v1/mobile/verify/code", kVerifyNo);
  auto screen = openVerify(1, "13800000001");
  type(*screen->codeTextField(), "000000");
  type(*screen->passwordTextField(), "abc123");
  screen->next();
  // The toast shows that the refusal has been handled. Checked earlier, the screen would still be
  // on top and the password still there merely because no answer had come.
  ASSERT_TRUE(testsupport::toastReads(host, "验证码错误"));
  EXPECT_TRUE(testsupport::noToastAfter());
  EXPECT_EQ(host.navigationController()->topViewController(), screen);
  EXPECT_EQ(screen->passwordTextField()->text(), "abc123");
}

TEST_F(PhoneVerificationTest, APhoneRegistrationGoesToTheMicroblogOfferOrStraightOn) {
  api.route("POST", "/api/v1/mobile/verify/code", kVerifyYes);
  WSQVUserSettings::sharedConstantItem()->setSkipMobileSinaBindOnRegister(true);
  auto screen = openVerify(1, "13800000001");
  type(*screen->codeTextField(), "123456");
  type(*screen->passwordTextField(), "abc123");
  screen->next();
  // The offer is pushed only after the server has accepted the code, so the type of the top screen
  // is polled instead of being read right after next().
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVMobileBindSinaWeiboViewController>(
               host.navigationController()->topViewController()) != nullptr;
  }));
  auto offer =
      std::dynamic_pointer_cast<QVMobileBindSinaWeiboViewController>(host.navigationController()->topViewController());
  host.settle();
  EXPECT_EQ(offer->title(), "绑定新浪微博");
  EXPECT_EQ(offer->password(), "abc123") << "as typed";
  EXPECT_EQ(offer->verifiyCode(), "123456");
  ASSERT_TRUE(offer->skipButton());
  host.finishAnimations();  // the push of the offer has ended
  auto picture = host.render();
  picture.write("microblog-offer");
  auto toWindow = [](const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
  EXPECT_GT(picture.countWhere(
                toWindow(*offer->bindButton()),
                [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 120; }),
            1000u)
      << "the red button";
  // The logo's green limit of 60 is stricter than the button's 120, so only a deep red counts
  // here.
  EXPECT_GT(picture.countWhere(
                toWindow(*offer->logoView()),
                [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 60; }),
            1000u)
      << "the logo";
  // Skip: the registration profile for a phone registration.
  offer->skipButtonPressed(nullptr);
  // Skipping hands over within the call, so there is no wait here. The size is asserted because
  // the next lines read element 0.
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].userSource, QVLoginManager::kSourceMobile);
  EXPECT_EQ(registrations[0].mobileNumber, std::optional<std::string>("13800000001"));
  EXPECT_EQ(registrations[0].mobilePassword, std::optional<std::string>("abc123"));
  EXPECT_EQ(registrations[0].mobileVerifyCode, std::optional<std::string>("123456"));
  EXPECT_TRUE(registrations[0].registerMobile);

  // Without the skip constant there is no skip link; with the offer turned off
  // the registration opens at once.
  WSQVUserSettings::sharedConstantItem()->setSkipMobileSinaBindOnRegister(false);
  // Pushed directly, without a verification before it, because only the presence of the skip link
  // is in question; settle lets the view be built before skipButton is read.
  auto plain = std::make_shared<QVMobileBindSinaWeiboViewController>();
  host.navigationController()->pushViewController(plain, false);
  host.settle();
  EXPECT_EQ(plain->skipButton(), nullptr);
  WSQVUserSettings::sharedConstantItem()->setNot_show_sina_on_mobile_reg(true);
  // This starts again from a new root, but registrations still holds the first entry, so the
  // second flow is complete at size 2.
  screen = openVerify(1, "13800000002");
  type(*screen->codeTextField(), "654321");
  type(*screen->passwordTextField(), "xyz789");
  screen->next();
  ASSERT_TRUE(host.waitFor([&] { return registrations.size() == 2; }));
  EXPECT_EQ(registrations[1].mobilePassword, std::optional<std::string>("xyz789"));
  EXPECT_EQ(registrations[1].userSource, QVLoginManager::kSourceMobile);
}

TEST_F(PhoneVerificationTest, BindingStoresNumberAndCodeAndSetsThePassword) {
  signInAs("42");
  // The flow of action 3 calls for a code check, a binding and a password, each with its own path.
  // All three answer true so that it can reach its success block.
  api.route("POST", "/api/v1/mobile/verify/code", kVerifyYes);
  api.route("POST", "/api/v1/bind/mobile", kVerifyYes);
  api.route("POST", "/api/v1/password/mobile", kVerifyYes);
  auto screen = openVerify(3, "13800000005");
  type(*screen->codeTextField(), "135790");
  type(*screen->passwordTextField(), "Secret42");
  screen->next();
  // The success block marks the end of the chain; the stored settings are read only after it has
  // run.
  ASSERT_TRUE(host.waitFor([&] { return successes == 1; }));
  auto settings = WSQVUserSettings::getInstance();
  EXPECT_EQ(settings->mobileNumber(), std::optional<std::string>("13800000005"));
  EXPECT_EQ(settings->mobileVerifyCode(), std::optional<std::string>("135790"));
  EXPECT_TRUE(settings->connectedToMobile());
  const std::string digest = NSStringRuXiOriginTools::md5Hash("Secret42");
  // The digest is compared with Python's hashlib, so that an error in the helper cannot confirm
  // itself when the same helper builds the expected form field.
  EXPECT_EQ(digest, accounttest::pythonEach("hashlib.md5(s.encode('utf-8')).hexdigest()", {"Secret42"}).at(0));
  EXPECT_NE(lastBody("/api/v1/password/mobile").find("password=" + digest), std::string::npos);
  // The typed password must not appear in the body of any request, including the code check and
  // the binding, not just in the one that sets it.
  for (const auto& r : api.requests()) EXPECT_EQ(r.body.find("Secret42"), std::string::npos) << r.target;
  EXPECT_TRUE(testsupport::toastReads(host, "密码设置成功"));
  EXPECT_TRUE(testsupport::noToastAfter());
  EXPECT_EQ(onboardings, 0);
}

TEST_F(PhoneVerificationTest, APasswordResetSignsInAndClosesTheLogin) {
  api.route("POST", "/api/v1/password/mobile/reset", kVerifyYes);
  // The sign-in after the reset takes its account from this answer: id "9" is the uid checked at
  // the end.
  api.route("GET", "/oauth/token", R"({"access_token":"srv-token-9","refresh_token":"r9","id":"9"})");
  int closed = 0;
  // The observation token is held in a local until the end of the test; the count tells a single
  // announcement from a repeated one.
  auto observer = fnd::NotificationCenter::defaultCenter().observe(kQVRUXIDidResetPsdLoginSuccNotification,
                                                                   [&](const fnd::Notification&) { ++closed; });
  auto screen = openVerify(2, "13800000001");
  type(*screen->codeTextField(), "112233");
  type(*screen->passwordTextField(), "newpass1");
  screen->next();
  ASSERT_TRUE(host.waitFor([&] { return manager->isLoggedIn(); }));
  EXPECT_EQ(closed, 1);
  const std::string digest = NSStringRuXiOriginTools::md5Hash("newpass1");
  const std::string body = lastBody("/api/v1/password/mobile/reset");
  EXPECT_NE(body.find("password=" + digest), std::string::npos) << body;
  EXPECT_NE(body.find("code=112233"), std::string::npos) << body;
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), std::optional<std::string>("9"));
}

TEST_F(PhoneVerificationTest, ANewCodeClearsTheFieldAndRestartsTheEntrysCountdown) {
  // A limit of 3 seconds lets a whole countdown pass within the test, twice.
  WSQVUserSettings::sharedConstantItem()->setMobileVerifyCodeLimit(3);
  api.route("POST", "/api/v1/mobile/verify", kVerifyYes);
  // The entry screen itself is the root here, instead of openVerify's empty one, because a resend
  // on the screen above must restart the countdown this one keeps.
  auto rootEntry = std::make_shared<QVBindPhoneNumberViewController>(0);
  host.open(rootEntry);
  host.settle();
  QVLoginManager::PhoneVerification v;
  v.action = 0;
  v.mobileNumber = "13800000001";
  auto screen = QVVerifyPhoneNumberViewController::makeWithVerification(v);
  host.navigationController()->pushViewController(screen, false);
  host.settle();
  // Half a second more than the limit leaves room for the last tick.
  host.waitFor([] { return false; }, 3.5);
  ASSERT_TRUE(screen->resendCodeButton()->isEnabled());
  // The entry starts from 0, so a positive value later can only come from the resend.
  EXPECT_EQ(rootEntry->countDownTime(), 0);
  type(*screen->codeTextField(), "999");
  screen->resend();
  // Read without waiting: the button locks and shows the full 3 seconds as soon as resend()
  // returns, before the server's answer is waited for.
  EXPECT_FALSE(screen->resendCodeButton()->isEnabled());
  EXPECT_EQ(screen->resendCodeButton()->currentTitle(), "重新发送(3)");
  // The wait of 2 is shorter than the countdown of 3, so the entry's restarted time cannot have
  // run out again unnoticed.
  ASSERT_TRUE(
      host.waitFor([&] { return api.requestsTo("/api/v1/mobile/verify") == 1 && rootEntry->countDownTime() > 0; }, 2));
  EXPECT_EQ(screen->codeTextField()->text(), "");
  EXPECT_TRUE(screen->nextButton()->isEnabled());

  // A refused new code: the action button is disabled.
  api.route("POST", "/api/v1/mobile/verify", R"({"meta":{"status":400,"msg":"no"},"response":false})", 400);
  // Lets the countdown started by the first resend run out before the next one is asked for.
  host.waitFor([] { return false; }, 3.5);
  screen->resend();
  ASSERT_TRUE(host.waitFor([&] { return !screen->nextButton()->isEnabled(); }));
  EXPECT_EQ(api.requestsTo("/api/v1/mobile/verify"), 2u);
  // The toast shows the general server error and not the "no" from the answer's meta.
  EXPECT_TRUE(testsupport::toastReads(host, "服务器出错了\n请将错误反馈给我们")) << "the request's own error";
}

}  // namespace

// With the program's text backend (pango, fractional widths) the skip link
// is drawn whole, "跳过，暂不绑定 >", not cut short in its middle: it draws
// as much ink as the same words in a label of their own width.
TEST_F(PhoneVerificationTest, TheSkipLinkIsDrawnWholeWithTheProgramsTextMetrics) {
  // Chosen before the screen opens, so that the link and the reference label are both measured
  // with it.
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Pango);
  WSQVUserSettings::sharedConstantItem()->setSkipMobileSinaBindOnRegister(true);
  auto offer = host.open<QVMobileBindSinaWeiboViewController>();
  host.finishAnimations();
  const auto& skip = offer->skipButton();
  ASSERT_TRUE(skip);
  EXPECT_EQ(skip->titleLabel()->text(), "跳过，暂不绑定 >");
  // The same words, same font and colour, in a label sized to them, in an empty part of the screen.
  auto reference = std::make_shared<ui::Label>(ui::Rect{});
  reference->setFont(skip->titleLabel()->font());
  reference->setTextColor(skip->titleLabel()->textColor());
  reference->setText(skip->titleLabel()->text());
  reference->sizeToFit();
  const ui::Size size = reference->frame().size;
  // The width is rounded up and widened by 10 so that the reference itself cannot be cut: 101.3
  // would become 112. The extra space is background and adds no ink.
  reference->setFrame({20, 560, std::ceil(size.width) + 10, std::ceil(size.height)});
  offer->view()->addSubview(reference);
  host.settle();
  auto picture = host.render();
  picture.write("skip-link");
  // The high limit of 235 also counts the pale smoothed edges of the letters, which make up much
  // of thin text, and still leaves white out.
  auto ink = [](uint32_t p) { return testsupport::pixels::red(p) < 235; };
  auto inWindow = [](const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
  const size_t whole = picture.countWhere(inWindow(*reference), ink);
  const size_t drawn = picture.countWhere(inWindow(*skip), ink);
  // Without a lower limit, two empty areas would agree at 0 and the comparison below would pass.
  ASSERT_GT(whole, 200u);
  // Five percent allows for letters falling on different pixel fractions: with 400 ink pixels in
  // the reference, the link may have 380 to 420.
  EXPECT_NEAR(static_cast<double>(drawn), static_cast<double>(whole), whole * 0.05)
      << "the link drew " << drawn << " ink pixels, its whole words " << whole;
  EXPECT_GE(skip->titleLabel()->frame().width(), size.width) << "the title's box holds its words";
}
