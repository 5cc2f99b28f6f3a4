// The registration profile screen against the loopback API: what an outside
// profile prefills (per source), the chain of an outside registration (the
// client's token, the registration token, "v1/register/<source>", the sign-in
// token of the source, the phone binding of a QQ registration: a failed one
// says "Bind Mobile failed" and still shows the recommended people; the
// sign-in is announced once; the product's QQ account followed when the
// server's constants ask), and a failed registration: the engines' tokens
// dropped, the screen's own kept, "完成" and the way back open again, and a
// second "完成" registers once more.
#include <gtest/gtest.h>

#include <algorithm>

#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVRegisterUserInfoViewController.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/Account/WeChatEngine.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TextField.h"
#include "tests/Class/WebServicesCore/ApiTestSupport.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// An empty screen for two places: the root below the profile and the result of the
// recommended-people hand-over.
class RegisterHostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(RegisterHostScreen, QVRXBaseViewController)
};

class RegisterUserInfoTest : public testsupport::ScreenTest {
 protected:
  // One token route answers both the registration token and the later sign-in, which is why
  // "srv-token-77" and uid "77" turn up in several checks. No registration hand-over is set, so
  // the manager pushes its own profile screen, the one under test.
  void SetUp() override {
    api.fallback(R"({"meta":{"status":200,"msg":""},"response":{}})");
    api.route("GET", "/oauth/token", R"({"access_token":"srv-token-77","refresh_token":"r77","id":"77"})");
    manager = QVLoginManager::getInstance();
    QVLoginManager::HandOvers handOvers;
    handOvers.personRecommend = [this] {
      ++onboardings;
      return std::make_shared<RegisterHostScreen>();
    };
    manager->setHandOvers(handOvers);
    TZAlertCenter::resetForTesting();
    // Counts sign-in announcements from here on; the token is a member so that it lasts as long as
    // the fixture its handler writes to.
    didLogin = fnd::NotificationCenter::defaultCenter().observe(kQVNotificationDidLogin,
                                                                [this](const fnd::Notification&) { ++didLogins; });
  }
  // Goes through the login manager instead of building the screen, so the passing on of tokens,
  // open id and phone data is tested too. The result is null if another screen is on top, so
  // callers assert it before use.
  std::shared_ptr<QVRegisterUserInfoViewController> open(const QVLoginManager::Registration& r) {
    root = std::make_shared<RegisterHostScreen>();
    host.open(root);
    manager->setCurrentViewController(root);
    manager->registerWithUserInfo(r.userInfo, r.userSource, r.accessTokenFrom3thParty, r.refreshToken, r.openId,
                                  r.mobileNumber, r.mobilePassword, r.mobileVerifyCode);
    host.settle();
    auto screen =
        std::dynamic_pointer_cast<QVRegisterUserInfoViewController>(host.navigationController()->topViewController());
    // An ASSERT cannot be used here because it returns without a value; this only records the
    // failure, and the caller's ASSERT_TRUE stops the test.
    EXPECT_TRUE(screen) << "the login manager pushes the registration profile";
    return screen;
  }
  // The paths asked, in order, without the tests' own fallbacks for pictures.
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    // The query is cut off, so "/oauth/token?a=b" is listed as "GET /oauth/token". Without a "?"
    // the whole target is kept.
    for (const auto& r : api.requests()) out.push_back(r.method + " " + r.target.substr(0, r.target.find('?')));
    return out;
  }
  std::string lastBody(const std::string& path) const {
    std::string body;
    // The path without its query must match exactly, and the last match wins. No match leaves an
    // empty body, in which a search for a field fails.
    for (const auto& r : api.requests())
      if (r.target.substr(0, r.target.find('?')) == path) body = r.body;
    return body;
  }
  // A missing left item counts as not enabled, so a screen without a back button reads as locked.
  bool backEnabled(QVRegisterUserInfoViewController& screen) {
    auto item = screen.navigationItem()->leftBarButtonItem();
    return item && item->isEnabled();
  }

  std::shared_ptr<QVLoginManager> manager;
  std::shared_ptr<RegisterHostScreen> root;
  fnd::NotificationCenter::Token didLogin;
  int onboardings = 0;
  int didLogins = 0;
};

TEST_F(RegisterUserInfoTest, AnOutsideProfilePrefillsBySource) {
  // A null pointer in a row means that the profile must leave this value unset, not that it is
  // skipped.
  struct Row {
    uint64_t source;
    const char* profile;
    const char* name;
    const char* avatar;
    const char* signature;
    const char* ownId;
  };
  // The WeChat row has both "nickname" and "name", and the nickname must win. The own id comes
  // from a numeric "id" for source 2, turned into the text "123", and from "unionid" for source 8;
  // source 4 gives none.
  const Row rows[] = {
      {2, R"({"name":"微博友","avatar_large":"http://a/l","description":"签","id":123})", "微博友", "http://a/l", "签",
       "123"},
      {8, R"({"nickname":"微信友","name":"x","unionid":"u-9"})", "微信友", nullptr, nullptr, "u-9"},
      {4, R"({"name":"QQ友","avatar_large":"http://q/h/100"})", "QQ友", "http://q/h/100", nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    // Built without a window or login manager: the prefilled values are readable as soon as the
    // constructor returns.
    QVRegisterUserInfoViewController screen(fnd::parseJson(row.profile), row.source);
    const fnd::Dictionary& info = screen.userInfo();
    EXPECT_EQ(info.get("name"), fnd::Value(row.name));
    // A key that is absent reads as a nil value, which equals a default Value, so one comparison
    // covers present and absent fields.
    EXPECT_EQ(info.get("avatar_url"), row.avatar ? fnd::Value(row.avatar) : fnd::Value());
    EXPECT_EQ(info.get("signature"), row.signature ? fnd::Value(row.signature) : fnd::Value());
    EXPECT_EQ(screen.sinaUserID(), row.ownId ? std::optional<std::string>(row.ownId) : std::nullopt);
    EXPECT_FALSE(screen.supportGestruePop());
  }
  EXPECT_EQ(QVRegisterUserInfoViewController::grantType(2), std::optional<std::string>("weibo"));
  EXPECT_EQ(QVRegisterUserInfoViewController::grantType(8), std::optional<std::string>("weixin"));
  EXPECT_EQ(QVRegisterUserInfoViewController::grantType(4), std::optional<std::string>("qqconnect"));
  // A source without a grant of its own yields no value rather than an empty text.
  EXPECT_EQ(QVRegisterUserInfoViewController::grantType(256), std::nullopt);
}

TEST_F(RegisterUserInfoTest, AQQRegistrationSignsInAndAFailedPhoneBindingStillOnboards) {
  api.route("POST", "/api/v1/register/qqconnect", apitest::envelope("\"srv-token-77\""));
  // The refusal is given both in the envelope and as the HTTP status, so the binding fails as a
  // request.
  api.route("POST", "/api/v1/bind/mobile", apitest::envelope("null", 400, "验证码不正确"), 400);
  // The server's constants ask a QQ sign-up to follow the product's QQ account.
  api.route("POST", "/qq/relation/add_idol", R"({"ret":0})");
  // Points the QQ calls at the loopback server, so the follow request lands in the same request
  // list as the product's API calls and can be counted there.
  QVSocialSettings::setQqAPIBase("http://" + api.host() + "/qq/");
  QVSocialSettings::setQqOwnAccountOpenId("FEDCBA9876543210FEDCBA9876543210");
  // Starts from an empty dictionary and switches on just the follow flag, then installs the item
  // in the shared settings the registration reads.
  auto constants = QVRawItem::createWithDict<QVConstantItem>(fnd::Value(fnd::Dictionary()));
  constants->setQqFollowOnRegister(true);
  WSQVUserSettings::getInstance()->setConstantItem(constants);
  QVLoginManager::Registration r;
  r.userInfo = fnd::parseJson(R"({"name":"QQ友","description":"你好"})");
  r.userSource = QVLoginManager::kSourceTencent;
  r.accessTokenFrom3thParty = "qq-token-1";
  r.openId = "qq-open-1";
  // A number and a code without a password: enough for the binding to be asked for after the
  // sign-in.
  r.mobileNumber = "13800000009";
  r.mobileVerifyCode = "4321";
  auto screen = open(r);
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), "QQ友");
  EXPECT_EQ(screen->nameTextField()->text(), "QQ友");
  screen->doneButtonPressed(nullptr);
  // Onboarding is the last step and must come although the binding fails, so it is the event to
  // wait for; the counts below then show that it and the announcement happened once.
  ASSERT_TRUE(host.waitFor([&] { return onboardings > 0; }, 30));
  EXPECT_TRUE(testsupport::toastReads(host, "Bind Mobile failed"));
  EXPECT_TRUE(testsupport::noToastAfter());
  EXPECT_EQ(onboardings, 1);
  EXPECT_EQ(didLogins, 1);
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), std::optional<std::string>("77")) << "signed in by the QQ grant";
  auto asked = paths();
  // The follow goes to QQ beside the binding (to another server: no order between the two).
  const auto follow = std::find(asked.begin(), asked.end(), "POST /qq/relation/add_idol");
  ASSERT_NE(follow, asked.end()) << testing::PrintToString(asked);
  // A distance above 1 means that at least one request lies between the two: with the registration
  // at index 2, the follow may be at 4 but not at 3.
  EXPECT_GT(follow - std::find(asked.begin(), asked.end(), "POST /api/v1/register/qqconnect"), 1)
      << "after the registration and its sign-in";
  asked.erase(follow);
  // The signed-in client's own start-up reads (the configuration and the
  // like) go out beside the binding, in no order with it: the chain is read
  // among the registration's, the sign-in's and the binding's requests.
  const std::vector<std::string> chain = {"POST /api/v1/register/qqconnect", "GET /oauth/token",
                                          "POST /api/v1/bind/mobile"};
  // Keeps just the paths named in the chain and leaves their order as it was, so unrelated
  // requests in between cannot break the search below.
  asked.erase(
      std::remove_if(asked.begin(), asked.end(),
                     [&](const std::string& r) { return std::find(chain.begin(), chain.end(), r) == chain.end(); }),
      asked.end());
  // Looks for the three requests side by side. From token, registration, token, binding it finds
  // the chain at index 1, and the one token request before that is the registration token counted
  // below.
  auto at = std::search(asked.begin(), asked.end(), chain.begin(), chain.end());
  EXPECT_NE(at, asked.end()) << "registration, the QQ sign-in, then the binding: " << testing::PrintToString(asked);
  EXPECT_GE(std::count(asked.begin(), at, "GET /oauth/token"), 1) << "the registration token first";
  // The form carries two different tokens: "accesstoken" is QQ's and "access_token" the one from
  // the product's server. The signature is the profile's description, 你好, as percent-encoded
  // UTF-8.
  const std::string form = lastBody("/api/v1/register/qqconnect");
  for (const char* field :
       {"accesstoken=qq-token-1", "openid=qq-open-1", "access_token=srv-token-77", "signature=%E4%BD%A0%E5%A5%BD"})
    EXPECT_NE(form.find(field), std::string::npos) << field << " in " << form;
  const std::string bind = lastBody("/api/v1/bind/mobile");
  EXPECT_NE(bind.find("13800000009"), std::string::npos);
  EXPECT_NE(bind.find("4321"), std::string::npos);
  EXPECT_EQ(WSQVUserSettings::getInstance()->mobileNumber(), std::nullopt) << "a failed binding stores no number";
  EXPECT_EQ(api.requestsTo("/qq/relation/add_idol"), 1u) << "the product's QQ account followed once";
  EXPECT_NE(lastBody("/qq/relation/add_idol").find("fopenids=FEDCBA9876543210FEDCBA9876543210"), std::string::npos);
}

TEST_F(RegisterUserInfoTest, AFailedRegistrationCanBeTriedAgain) {
  api.route("POST", "/api/v1/register/weixin", apitest::envelope("null", 409, "该帐号已注册"), 409);
  QVLoginManager::Registration r;
  r.userInfo = fnd::parseJson(R"({"nickname":"微信友","unionid":"u-1"})");
  r.userSource = QVLoginManager::kSourceWechat;
  r.accessTokenFrom3thParty = "wx-token-1";
  r.refreshToken = "wx-refresh";
  r.openId = "wx-open-1";
  auto screen = open(r);
  ASSERT_TRUE(screen);
  screen->doneButtonPressed(nullptr);
  // Read right after the press, before any waiting lets the answer in; later the lock would
  // already be gone.
  EXPECT_FALSE(backEnabled(*screen)) << "locked while the request runs";
  // Both conditions are needed: the request count alone is reached before the answer has been
  // handled, and the enabled button alone does not show that a request went out.
  ASSERT_TRUE(host.waitFor(
      [&] { return api.requestsTo("/api/v1/register/weixin") == 1 && screen->doneButtonItem()->isEnabled(); }, 30));
  host.settle();
  EXPECT_TRUE(backEnabled(*screen)) << "a failed registration may be left";
  EXPECT_TRUE(host.navigationController()->view()->isUserInteractionEnabled());
  EXPECT_FALSE(manager->isLoggedIn());
  EXPECT_EQ(didLogins, 0);
  // The shared engine loses its token while the screen keeps its copy. The second press depends on
  // that copy, since the user does not go through WeChat again.
  EXPECT_EQ(WeChatEngine::getInstance()->accessToken(), std::nullopt) << "the engines' tokens dropped";
  EXPECT_EQ(screen->accessTokenFrom3thParty(), std::optional<std::string>("wx-token-1")) << "the screen keeps its own";

  // The new answer for the same path replaces the refusal; the screen stays open and is not given
  // its data again.
  api.route("POST", "/api/v1/register/weixin", apitest::envelope("\"srv-token-77\""));
  screen->doneButtonPressed(nullptr);
  ASSERT_TRUE(host.waitFor([&] { return didLogins > 0; }, 30));
  host.settle();
  // The total covers both presses, one refused and one accepted, so a press that registered twice
  // would show here.
  EXPECT_EQ(api.requestsTo("/api/v1/register/weixin"), 2u) << "one registration per 完成";
  EXPECT_EQ(onboardings, 1);
  // The last body belongs to the second attempt, so the refresh token too has survived the
  // failure.
  EXPECT_NE(lastBody("/api/v1/register/weixin").find("refreshtoken=wx-refresh"), std::string::npos);
}

}  // namespace
