// The account binding screen against the local service (tools/devserver) run
// as a program, the outside services' APIs played by a loopback server, every
// step a tap on the screen:
// - binding the outside sign-ins (the first demo account): QQ with the QQ
//   account the second demo account holds is refused by the service (the row
//   still "绑定", the engine signed out); a QQ account nobody bound is bound
//   and, its first binding and the server's constants asking, follows the
//   product's own QQ account; WeChat is unbound after the question and a new
//   WeChat account bound through its code; the microblog is unbound and bound
//   again through its web page (served by the local service). Each row then
//   shows "取消绑定" and the account's name; the service holds the bindings;
//   drawn, checked by pixels.
// - "设置密码": the question names the bound number (masked), the service sends
//   the code to that number, the code and a new password typed on the
//   verification screen set the password ("密码设置成功", back on the binding
//   screen); the service signs the number in with the new password only.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Class/Controllers/Account/QVAccountBindingViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/Account/QVVerifyPhoneNumberViewController.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/Account/WeChatEngine.h"
#include "Class/Controllers/Account/WeiboEngine.h"
#include "Class/Controllers/Account/QVWeiboURLViewController.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVButtonAccessoryCell.h"
#include "Class/RUXI-Common/Lists/QVButtonAccessoryCellItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/Web/WebView.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "Class/Controllers/RUXI-Common/FaceView.h"
#include "Class/RUXI-network/WebServicesCore/QVHJAppSettings.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Pasteboard.h"
#include "QVCore/VyCore/Core/Categories/UIApplication+Tools.h"
#include "tests/Class/Account/AccountTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/ApiRoutes.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ScreenHost.h"

namespace {

using Binding = QVAccountBindingViewController;

class BindingStartScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(BindingStartScreen, QVRXBaseViewController)
};

class DevServerBinding : public devservertest::ServiceSuite<6, 12, 60> {
 protected:
  void SetUp() override {
    ServiceSuite::SetUp();
    accounttest::startSignInKitsAt("http://127.0.0.1:" + std::to_string(outside.port()));
    ui::AlertView::resetForTesting();
    TZAlertCenter::resetForTesting();
    // No rating prompt over the main tabs a signed-out session lands on: it
    // was answered a moment ago.
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
  }
  void TearDown() override {
    screens.reset();
    ServiceSuite::TearDown();
  }
  // Signed in by phone as a demo account, the binding screen pushed over a first screen.
  void signInAndOpenBinding(const std::string& mobile) {
    screens = std::make_unique<testsupport::ScreenHost>();
    auto manager = QVLoginManager::getInstance();
    start = screens->open<BindingStartScreen>();
    manager->loginToPlatform(256, start, nullptr, nullptr);
    manager->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock(mobile, "ruxi2026", false, nullptr);
    auto account = WSQVAccountItem::getInstance();
    // The screen hides the button of the source the account registered with,
    // which the signed-in person's full read carries.
    ASSERT_TRUE(screens->waitFor(
        [&] {
          return manager->isLoggedIn() && account->myselfPersonItem() &&
                 account->myselfPersonItem()->registerSource() != 0;
        },
        60));
    me = one("SELECT id FROM users WHERE mobile='" + mobile + "'");
    binding = std::make_shared<Binding>();
    start->navigationController()->pushViewController(binding, false);
    ASSERT_TRUE(screens->waitFor(
        [&] {
          auto row = binding->rowOfPlatform(Binding::kSina);
          return row && row->buttonState() != 0;
        },
        30));
    screens->settle();
  }
  static size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  static std::string one(const std::string& sql) {
    auto rows = service().query(sql);
    return rows.empty() ? std::string() : rows[0];
  }
  ui::Rect rowRect(long row) {
    auto table = binding->tableView();
    return table->convertRectToView(table->rectForRowAtIndexPath({0, row}), nullptr);
  }
  // The row's button at its right end, as a finger taps it (a moment after
  // the last tap: two quick taps at one spot are a double tap). The tap lands
  // on the button drawn there.
  void tapButtonOfRow(long row) {
    screens->waitFor([] { return false; }, 1);
    const ui::Rect r = rowRect(row);
    auto cell = std::dynamic_pointer_cast<QVButtonAccessoryCell>(
        binding->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    ASSERT_NE(cell, nullptr);
    auto hit = screens->driver().tap({r.maxX() - 45, r.y() + r.height() / 2});
    EXPECT_TRUE(hit && hit->isDescendantOfView(cell->button().get()))
        << "the tap at the row's right end missed its button (" << (hit ? hit->className() : "nothing") << ")";
  }
  // The microblog's sign-in page the binding screen presents, once it is
  // there and `ready` holds for it (nil when not within 30 seconds).
  std::shared_ptr<QVWeiboURLViewController> presentedWeiboPage(
      const std::function<bool(QVWeiboURLViewController&)>& ready = nullptr) {
    std::shared_ptr<QVWeiboURLViewController> page;
    const bool shown = screens->waitFor(
        [&] {
          auto nav = std::dynamic_pointer_cast<JXNavigationController>(binding->presentedViewController());
          page = nav && !nav->viewControllers().empty()
                     ? std::dynamic_pointer_cast<QVWeiboURLViewController>(nav->viewControllers().front())
                     : nullptr;
          return page && (!ready || ready(*page));
        },
        30);
    return shown ? page : nullptr;
  }
  // Unbinds a bound row after its question, as a person does.
  void unbindRow(long row, const std::shared_ptr<QVButtonAccessoryCellItem>& item) {
    // The row shows its binding once the service's bindings have been read.
    ASSERT_TRUE(
        screens->waitFor([&] { return item->buttonState() == Binding::kBound && !item->buttonDisabled(); }, 60));
    tapButtonOfRow(row);
    ASSERT_TRUE(testsupport::alertSays(*screens, "", "确定要取消绑定吗？", {"取消", "确定"}));
    ASSERT_TRUE(testsupport::tapAlertButton(*screens, "确定"));
    ASSERT_TRUE(
        screens->waitFor([&] { return item->buttonState() == Binding::kUnbound && !item->buttonDisabled(); }, 60));
  }
  size_t outsideRequestsTo(const std::string& path) const {
    auto all = outside.requests();
    return static_cast<size_t>(std::count_if(
        all.begin(), all.end(), [&](const auto& r) { return r.target.substr(0, r.target.find('?')) == path; }));
  }
  std::string outsideBodyOf(const std::string& path) const {
    std::string body;
    for (const auto& r : outside.requests())
      if (r.target.substr(0, r.target.find('?')) == path) body = r.body;
    return body;
  }
  static size_t redIn(const testsupport::ScreenPicture& picture, const ui::Rect& area) {
    return picture.countWhere(area, [](uint32_t p) {
      using namespace testsupport::pixels;
      return red(p) > 190 && green(p) < 110 && blue(p) < 110;
    });
  }
  static size_t darkIn(const testsupport::ScreenPicture& picture, const ui::Rect& area) {
    return picture.countWhere(area, [](uint32_t p) {
      using namespace testsupport::pixels;
      return red(p) < 110 && green(p) < 110 && blue(p) < 110;
    });
  }
  // The code the service wrote to its log for the number (the last one).
  static std::string sentCode(const std::string& mobile) {
    const std::string log = service().log();
    const std::string marker = "verification code for " + mobile + ": ";
    size_t at = log.rfind(marker);
    return at == std::string::npos ? std::string() : log.substr(at + marker.size(), 6);
  }

  testsupport::ApiRoutes outsideRoutes;
  testsupport::ScriptedServer outside{testsupport::answeringFrom(outsideRoutes)};
  std::unique_ptr<testsupport::ScreenHost> screens;
  std::shared_ptr<BindingStartScreen> start;
  std::shared_ptr<Binding> binding;
  std::string me;
};

TEST_F(DevServerBinding, TheOutsideSignInsBindFromTheirRows) {
  // The first demo account: registered by phone, its microblog and WeChat bound, not QQ.
  ASSERT_NO_FATAL_FAILURE(signInAndOpenBinding("13800000001"));
  auto phone = binding->rowOfPlatform(Binding::kMobile);
  auto sina = binding->rowOfPlatform(Binding::kSina);
  auto qq = binding->rowOfPlatform(Binding::kTencent);
  auto wechat = binding->rowOfPlatform(Binding::kWechat);
  EXPECT_FALSE(phone->showButton()) << "the source it registered with";
  ASSERT_EQ(sina->buttonState(), Binding::kBound);
  ASSERT_EQ(qq->buttonState(), Binding::kUnbound);
  ASSERT_EQ(wechat->buttonState(), Binding::kBound);
  // Named by the accounts' names the service holds, never by their open ids.
  EXPECT_EQ(sina->titleString(), std::optional<std::string>("新浪微博（微博测试帐号）"));
  EXPECT_EQ(wechat->titleString(), std::optional<std::string>("微信账号（微信测试帐号）"));
  auto constants = QVRawItem::createWithDict<QVConstantItem>(fnd::Value(fnd::Dictionary()));
  constants->setQqFollowOnBind(true);
  WSQVUserSettings::getInstance()->setConstantItem(constants);
  QVSocialSettings::setQqOwnAccountOpenId("0123456789ABCDEF0123456789ABCDEF");
  outsideRoutes.add("POST", "/qq/user/get_info",
                    testsupport::RouteReply{200, R"({"ret":0,"data":{"nick":"企鹅新友","head":"http://q/h"}})", {}});
  outsideRoutes.add("POST", "/qq/relation/add_idol", testsupport::RouteReply{200, R"({"ret":0,"msg":"ok"})", {}});

  // QQ, first with the QQ account the second demo account holds: the service
  // refuses it, the row still offers to bind and the engine is signed out.
  tapButtonOfRow(2);
  EXPECT_FALSE(qq->buttonDisabled()) << "the QQ row never spins";
  ASSERT_TRUE(screens->waitFor(
      [&] {
        return service().log().find("/api/v1/bind/qqconnect") != std::string::npos &&
               !TencentEngine::getInstance()->isLoggedIn();
      },
      60))
      << service().log();
  screens->settle();
  EXPECT_EQ(qq->buttonState(), Binding::kUnbound);
  EXPECT_EQ(qq->titleString(), std::optional<std::string>("QQ帐号"));
  EXPECT_EQ(one("SELECT COUNT(*) FROM socials WHERE grant_type='qqconnect' AND user_id=" + me), "0");
  EXPECT_EQ(outsideRequestsTo("/qq/relation/add_idol"), 0u);
  // The refusal, as drawn.
  ASSERT_TRUE(testsupport::toastFullyShown());
  EXPECT_TRUE(testsupport::toastShows(*screens, "该帐号已绑定其他用户"));
  // The person reads the message until it goes.
  ASSERT_TRUE(screens->waitFor([] { return !TZAlertCenter::defaultCenter()->active(); }, 10));
  // Then a QQ account nobody has bound: bound; its first binding follows the
  // product's QQ account, as the constants ask.
  kits::TencentOAuth::setNextAnswer({kits::TencentAnswer::Kind::Login, true, "qq-new-token", "qq-new-openid", 7776000});
  tapButtonOfRow(2);
  ASSERT_TRUE(screens->waitFor([&] { return qq->buttonState() == Binding::kBound; }, 60))
      << service().log() << "\n"
      << [] {
           std::string t;
           for (const auto& c : kits::TencentOAuth::recorder().calls()) t += c.name + " ";
           t += "[toast " + testsupport::toastText() + "] ";
           return t;
         }();
  ASSERT_TRUE(screens->waitFor([&] { return outsideRequestsTo("/qq/relation/add_idol") == 1; }, 30));
  const std::string follow = outsideBodyOf("/qq/relation/add_idol");
  EXPECT_NE(follow.find("fopenids=0123456789ABCDEF0123456789ABCDEF"), std::string::npos) << follow;
  EXPECT_NE(follow.find("openid=qq-new-openid"), std::string::npos) << "as the new QQ account: " << follow;
  ASSERT_TRUE(screens->waitFor(
      [&] { return qq->titleString() && qq->titleString()->find("企鹅新友") != std::string::npos; }, 30))
      << qq->titleString().value_or("");
  EXPECT_EQ(one("SELECT open_id FROM socials WHERE grant_type='qqconnect' AND user_id=" + me), "qq-new-openid");

  // WeChat: unbound, then a new WeChat account bound through the app's code.
  ASSERT_NO_FATAL_FAILURE(unbindRow(3, wechat));
  EXPECT_EQ(one("SELECT COUNT(*) FROM socials WHERE grant_type='weixin' AND user_id=" + me), "0");
  outsideRoutes.add("GET", "/sns/oauth2/access_token",
                    testsupport::RouteReply{
                        200, R"({"access_token":"wx-new-token","openid":"wx-new-openid","refresh_token":"wr"})", {}});
  outsideRoutes.add("GET", WeChatEngine::kUserInfoPath,
                    testsupport::RouteReply{200, R"({"openid":"wx-new-openid","nickname":"微信新友"})", {}});
  kits::WeChatKit::setAppInstalled(true);
  tapButtonOfRow(3);
  ASSERT_TRUE(
      screens->waitFor([&] { return wechat->buttonState() == Binding::kBound && !wechat->buttonDisabled(); }, 60))
      << service().log() << [this] {
           std::string t;
           for (const auto& c : kits::WeChatKit::recorder().calls()) t += c.name + " ";
           for (const auto& r : outside.requests()) t += "[" + r.target + "] ";
           t += "[toast " + testsupport::toastText() + "] ";
           return t;
         }();
  ASSERT_TRUE(screens->waitFor(
      [&] { return wechat->titleString() && wechat->titleString()->find("微信新友") != std::string::npos; }, 30))
      << wechat->titleString().value_or("");
  EXPECT_EQ(one("SELECT open_id FROM socials WHERE grant_type='weixin' AND user_id=" + me), "wx-new-openid");

  // The microblog: unbound, then bound again through its web page, which the
  // local service serves; not its first binding, so nothing is followed.
  ASSERT_NO_FATAL_FAILURE(unbindRow(1, sina));
  EXPECT_EQ(one("SELECT COUNT(*) FROM socials WHERE grant_type='weibo' AND user_id=" + me), "0");
  outsideRoutes.add("GET", WeiboEngine::kUserInfoPath,
                    testsupport::RouteReply{200, R"({"id":1,"name":"微博老友"})", {}});
  // The page is asked for by another name of the service's host, as the
  // microblog's own host is not ours (on the API's host itself: below).
  QVSocialSettings::setWeiboOAuthOrigin("http://localhost:" + std::to_string(service().httpPort()));
  tapButtonOfRow(1);
  EXPECT_TRUE(sina->buttonDisabled()) << "the row spins while it binds";
  auto page = presentedWeiboPage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(accounttest::followWeiboPageLink(*page));
  ASSERT_TRUE(screens->waitFor(
      [&] {
        return sina->buttonState() == Binding::kBound && !sina->buttonDisabled() && !binding->presentedViewController();
      },
      60))
      << service().log() << " state=" << sina->buttonState() << " disabled=" << sina->buttonDisabled()
      << " presented=" << (binding->presentedViewController() != nullptr) << " toasts=" << testsupport::toastText();
  ASSERT_TRUE(screens->waitFor(
      [&] { return sina->titleString() && sina->titleString()->find("微博老友") != std::string::npos; }, 30))
      << sina->titleString().value_or("");
  EXPECT_EQ(one("SELECT COUNT(*) FROM socials WHERE grant_type='weibo' AND user_id=" + me), "1");
  EXPECT_EQ(outsideRequestsTo("/qq/relation/add_idol"), 1u);
  EXPECT_TRUE(WSQVUserSettings::getInstance()->connectedToSina());
  EXPECT_TRUE(WSQVUserSettings::getInstance()->connectedToTencent());
  EXPECT_TRUE(WSQVUserSettings::getInstance()->connectedToWechat());
  // The page slides away.
  ASSERT_TRUE(screens->waitFor([&] { return page->view()->window() == nullptr; }, 30));
  screens->settle();
  // The bindings read again: the service names the microblog's demo account;
  // the new QQ and WeChat accounts it cannot name keep their networks' names.
  const size_t reads = countOf(service().log(), "/api/v2/bind");
  binding->updateBindState();
  ASSERT_TRUE(screens->waitFor([&] { return countOf(service().log(), "/api/v2/bind") > reads; }, 30));
  ASSERT_TRUE(screens->waitFor(
      [&] { return sina->titleString() == std::optional<std::string>("新浪微博（微博测试帐号）"); }, 30))
      << sina->titleString().value_or("");
  ASSERT_TRUE(screens->waitFor(
      [&] {
        return qq->titleString() && qq->titleString()->find("企鹅新友") != std::string::npos && wechat->titleString() &&
               wechat->titleString()->find("微信新友") != std::string::npos;
      },
      30))
      << qq->titleString().value_or("") << " " << wechat->titleString().value_or("");

  // Drawn: three light "取消绑定" buttons, each title with its account's name.
  auto picture = screens->render();
  picture.write("account-binding-bound");
  for (long row : {1L, 2L, 3L}) {
    SCOPED_TRACE(row);
    const ui::Rect r = rowRect(row);
    const size_t red = redIn(picture, {r.maxX() - 90, r.y(), 90, r.height()});
    EXPECT_GT(red, 150u) << "the outlined button's red letters";
    EXPECT_LT(red, 2500u) << "not the filled bind button";
    EXPECT_GT(darkIn(picture, {r.x() + 40, r.y() + 10, 200, r.height() - 20}), 300u) << "the title with the name";
  }
}

// The microblog's page asked for on the API's own host (as scripts/run serves
// it): the page starts signed out at the microblog (its own cookie dropped)
// while the account's session cookie stays, so the binding goes through.
TEST_F(DevServerBinding, TheMicroblogPageOnTheAPIHostKeepsTheSession) {
  // The first demo account, its microblog unbound first.
  ASSERT_NO_FATAL_FAILURE(signInAndOpenBinding("13800000001"));
  auto sina = binding->rowOfPlatform(Binding::kSina);
  ASSERT_NO_FATAL_FAILURE(unbindRow(1, sina));
  outsideRoutes.add("GET", WeiboEngine::kUserInfoPath,
                    testsupport::RouteReply{200, R"({"id":2,"name":"微博新友"})", {}});
  QVSocialSettings::setWeiboOAuthOrigin("http://" + host());
  // An earlier visit left the page's own cookie at that host.
  auto& cookies = net::HTTPCookieStorage::shared();
  cookies.setCookie(net::HTTPCookie::make({.name = "WBSESSION", .value = "earlier", .domain = "127.0.0.1"}));
  auto sessionCookies = [&] {
    size_t n = 0;
    for (const auto& c : cookies.cookies()) n += c->name() == "p";
    return n;
  };
  ASSERT_GT(sessionCookies(), 0u) << "signed in through the session cookie";
  tapButtonOfRow(1);
  auto page = presentedWeiboPage([](QVWeiboURLViewController& shown) {
    return shown.webView() && !shown.webView()->isLoading() &&
           shown.webView()->pageSource().find("授权登录") != std::string::npos;
  });
  ASSERT_TRUE(page);
  EXPECT_EQ(page->webView()->pageSource().find("已登录"), std::string::npos) << "the page starts signed out";
  EXPECT_GT(sessionCookies(), 0u) << "the account's session stays";
  ASSERT_TRUE(accounttest::followWeiboPageLink(*page));
  ASSERT_TRUE(screens->waitFor(
      [&] {
        return sina->buttonState() == Binding::kBound && !sina->buttonDisabled() && !binding->presentedViewController();
      },
      60))
      << service().log() << " toasts=" << testsupport::toastText();
  EXPECT_TRUE(QVLoginManager::getInstance()->isLoggedIn());
  EXPECT_EQ(one("SELECT open_id FROM socials WHERE grant_type='weibo' AND user_id=" + me), "demo-weibo-uid");
}

// The session ended at the service while the microblog's page was open: the
// binding is answered 401, which ends the session here too - signed out, the
// message "需要重新登录" seen, the binding screen and the page gone.
TEST_F(DevServerBinding, ABindingRefusedForAnEndedSessionSignsOutWithTheMessage) {
  ASSERT_NO_FATAL_FAILURE(signInAndOpenBinding("13800000001"));
  auto sina = binding->rowOfPlatform(Binding::kSina);
  ASSERT_NO_FATAL_FAILURE(unbindRow(1, sina));
  QVSocialSettings::setWeiboOAuthOrigin("http://localhost:" + std::to_string(service().httpPort()));
  tapButtonOfRow(1);
  auto page = presentedWeiboPage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(service().execute("DELETE FROM tokens WHERE user_id=" + me));
  ASSERT_TRUE(accounttest::followWeiboPageLink(*page));
  ASSERT_TRUE(screens->waitFor([&] { return !QVLoginManager::getInstance()->isLoggedIn(); }, 60))
      << service().log() << " disabled=" << sina->buttonDisabled();
  ASSERT_TRUE(
      screens->waitFor([&] { return binding->view()->window() == nullptr && page->view()->window() == nullptr; }, 30))
      << "the binding screen and the page leave; disabled=" << sina->buttonDisabled();
  // The message as the window draws it: the toast, once it has faded in.
  ASSERT_TRUE(testsupport::toastFullyShown());
  EXPECT_TRUE(testsupport::toastShows(*screens, "需要重新登录"));
  EXPECT_FALSE(WeiboEngine::getInstance()->isLoggedIn()) << "the microblog's tokens go with the session";
  EXPECT_EQ(one("SELECT COUNT(*) FROM socials WHERE grant_type='weibo' AND user_id=" + me), "0");
}

TEST_F(DevServerBinding, SetPasswordSendsTheCodeToTheBoundNumberAndSetsIt) {
  const std::string mobile = "13800000002";
  ASSERT_NO_FATAL_FAILURE(signInAndOpenBinding(mobile));
  ASSERT_EQ(binding->rows().cellItemsCount(), 6u);
  // "设置密码", the last row.
  const ui::Rect passwordRow = rowRect(5);
  screens->driver().tap({passwordRow.x() + 100, passwordRow.y() + passwordRow.height() / 2});
  EXPECT_TRUE(testsupport::alertSays(
      *screens, "发送验证码", "需要先验证手机号码。将发送确认短信到这个号码：\n+86 138****0002", {"取消", "确定"}));
  ASSERT_TRUE(testsupport::tapAlertButton(*screens, "确定"));

  std::shared_ptr<QVVerifyPhoneNumberViewController> verify;
  ASSERT_TRUE(screens->waitFor(
      [&] {
        verify = std::dynamic_pointer_cast<QVVerifyPhoneNumberViewController>(
            start->navigationController()->topViewController());
        return verify && verify->view()->window();
      },
      60))
      << service().log();
  screens->settle();
  EXPECT_EQ(verify->title(), "设置密码");
  const std::string code = sentCode(mobile);
  ASSERT_EQ(code.size(), 6u) << "the service sent the code to the bound number:\n" << service().log();
  screens->driver().tapView(*verify->codeTextField());
  ASSERT_TRUE(screens->driver().typeText(code));
  screens->driver().tapView(*verify->passwordTextField());
  ASSERT_TRUE(screens->driver().typeText("newpass9"));
  screens->waitFor([] { return false; }, 3);
  auto picture = screens->render();
  picture.write("set-password-typed");
  const ui::Rect codeField = verify->codeTextField()->convertRectToView(verify->codeTextField()->bounds(), nullptr);
  EXPECT_GT(darkIn(picture, codeField), 40u) << "the code as typed";
  screens->driver().tapView(*verify->nextButton());

  ASSERT_TRUE(screens->waitFor([&] { return start->navigationController()->topViewController() == binding; }, 60))
      << service().log();
  // The success, as drawn.
  ASSERT_TRUE(testsupport::toastFullyShown());
  EXPECT_TRUE(testsupport::toastShows(*screens, "密码设置成功"));
  // The service signs the number in with the new password only.
  const std::string oldDigest = NSStringRuXiOriginTools::md5Hash("ruxi2026");
  const std::string newDigest = NSStringRuXiOriginTools::md5Hash("newpass9");
  auto grant = [&](const std::string& digest) {
    devservertest::RawApi api(service().httpPort());
    return api.get("/oauth/token?grant_type=mobile&client_id=" + kWS_OAuthClientId() +
                   "&client_secret=" + kWS_OAuthClientSecret() + "&mobile=" + mobile + "&password=" + digest);
  };
  EXPECT_EQ(grant(newDigest).status, 200);
  EXPECT_NE(grant(oldDigest).status, 200);
  EXPECT_EQ(service().log().find("newpass9"), std::string::npos) << "the password never leaves in the clear";
}

}  // namespace

namespace {

// The service takes a password code without a number only from a signed-in
// account, for the number it has bound; from nobody it is refused.
TEST_F(DevServerBinding, APasswordCodeWithoutANumberGoesToTheSignedInAccountsNumber) {
  devservertest::RawApi nobody(service().httpPort());
  const std::string before = service().log();
  EXPECT_EQ(nobody.post("/api/v1/password/mobile/code", {}).code(), 400);
  EXPECT_EQ(
      nobody.post("/api/v1/password/mobile/reset", {{"code", "123456"}, {"password", std::string(32, 'a')}}).code(),
      400);
  auto demo = devservertest::demoApi(service().httpPort(), "13800000001");
  ASSERT_FALSE(demo.token().empty());
  EXPECT_EQ(demo.post("/api/v1/password/mobile/code", {}).code(), 200);
  EXPECT_EQ(sentCode("13800000001").size(), 6u) << service().log();
  // A number sent still wins over the account's.
  EXPECT_EQ(demo.post("/api/v1/password/mobile/code", {{"mobile", "13800000002"}}).code(), 200);
  EXPECT_EQ(sentCode("13800000002").size(), 6u);
}

// The support staff's area below the rows: every tap copies the user's id and
// the push token (never the access token); the eleventh shows the version line
// and the face, and the count starts again.
TEST_F(DevServerBinding, TheAreaBelowTheRowsCopiesTheIdsAndTheEleventhTapShowsTheVersion) {
  QVHJAppSettings::getInstance()->setApnsToken(std::string("0a1b2c3d"));
  signInAndOpenBinding("13800000001");
  const auto area = binding->maintenanceView();
  ASSERT_NE(area, nullptr);
  const ui::Rect place = area->convertRectToView(area->bounds(), nullptr);
  EXPECT_GT(place.y(), rowRect(5).maxY() - 1) << "below the rows";
  auto before = screens->render();
  before.write("binding-maintenance-hidden");
  auto ink = [](uint32_t p) {
    using namespace testsupport::pixels;
    return red(p) < 200 || green(p) < 200 || blue(p) < 200;
  };
  const ui::Rect shown{0, place.y(), 375, std::min(place.height(), 667 - place.y())};
  const size_t quiet = before.countWhere(shown, ink);
  EXPECT_LT(quiet, 20u) << "the area is invisible";
  ui::Pasteboard::generalPasteboard().setString(std::nullopt);
  const ui::Point spot{187, place.y() + 30};
  for (int tap = 1; tap <= 10; ++tap) {
    screens->waitFor([] { return false; }, 1);
    screens->driver().tap(spot);
  }
  screens->settle();
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), std::optional<std::string>(me + " | 0a1b2c3d"));
  const auto token = WSQVAccountItem::getInstance()->accessToken().value_or("-");
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string()->find(token), std::string::npos) << "never the access token";
  EXPECT_EQ(binding->maintenanceTapCount(), 10);
  EXPECT_TRUE(binding->versionLabel()->isHidden());

  screens->waitFor([] { return false; }, 1);
  screens->driver().tap(spot);
  screens->waitFor([] { return false; }, 0.3);
  EXPECT_EQ(binding->maintenanceTapCount(), 0) << "the count starts again";
  EXPECT_FALSE(binding->versionLabel()->isHidden());
  EXPECT_EQ(binding->versionLabel()->text(), "v-" + UIApplicationTools::appVersion() + "(0)");
  auto after = screens->render();
  after.write("binding-maintenance-shown");
  const auto label = binding->versionLabel();
  EXPECT_GT(after.countWhere(label->convertRectToView(label->bounds(), nullptr), ink), 30u) << "the version line";
  const auto face = binding->faceView();
  EXPECT_GT(after.countWhere(face->convertRectToView(face->bounds(), nullptr),
                             [](uint32_t p) {
                               using namespace testsupport::pixels;
                               return red(p) > 150 && green(p) < 110 && blue(p) < 110;
                             }),
            100u)
      << "the red face";
}

}  // namespace
