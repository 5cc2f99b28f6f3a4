// WeChat's sign-in and binding against the local service (tools/devserver) run
// as a program, WeChat's token exchange and profile read answered by the
// service itself (as scripts/run points the client at it), every step a tap:
// - 微信登录 on the login home signs in the demo's WeChat person (the login
//   closes, signed in as the account the service bound to that person);
// - 绑定 on the binding screen's WeChat row binds that person again after the
//   row unbound it ("取消绑定" drawn, the service holds the binding);
// - when the exchange fails (the service down, an answer that is no token,
//   an exchange that hangs until the client gives up) the person reads the
//   network failure as the other sign-ins say it, drawn as a toast; the login
//   stays signed out, the row stops spinning and still offers "绑定".
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Class/Controllers/Account/QVAccountBindingViewController.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/Account/WeChatEngine.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVButtonAccessoryCell.h"
#include "Class/RUXI-Common/Lists/QVButtonAccessoryCellItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Account/AccountTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/ApiRoutes.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ScreenHost.h"
#include "tests/support/client/DemoSignIn.h"

namespace {

using Binding = QVAccountBindingViewController;

constexpr const char* kNetworkFailure = "网络连接超时\n请稍后重试";

class WeChatStartScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(WeChatStartScreen, QVRXBaseViewController)
};

// A loopback port nothing listens on: the service is down.
int downPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  if (fd >= 0) ::close(fd);
  return port;
}

// How WeChat's exchange fails.
enum class ExchangeFault { kServiceDown, kNotAToken, kHangs };
const char* faultName(ExchangeFault fault) {
  switch (fault) {
    case ExchangeFault::kServiceDown: return "the service down";
    case ExchangeFault::kNotAToken: return "an answer that is no token";
    case ExchangeFault::kHangs: return "an exchange that hangs";
  }
  return "";
}
constexpr ExchangeFault kExchangeFaults[] = {ExchangeFault::kServiceDown, ExchangeFault::kNotAToken,
                                             ExchangeFault::kHangs};

class DevServerWeChat : public devservertest::ServiceSuite<6, 12, 60> {
 protected:
  void SetUp() override {
    ServiceSuite::SetUp();
    accounttest::startSignInKitsAt("http://127.0.0.1:" + std::to_string(outside.port()));
    // WeChat's API is the local service's, as scripts/run has it.
    QVSocialSettings::setWeChatAPIOrigin("http://" + host());
    kits::WeChatKit::setAppInstalled(true);
    ui::AlertView::resetForTesting();
    TZAlertCenter::resetForTesting();
    // No rating prompt in the way: it was answered a moment ago.
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
  }
  void TearDown() override {
    outside.release();
    screens.reset();
    ServiceSuite::TearDown();
  }
  static std::string one(const std::string& sql) {
    auto rows = service().query(sql);
    return rows.empty() ? std::string() : rows[0];
  }
  // WeChat's exchange made to fail so.
  void breakExchange(ExchangeFault fault) {
    switch (fault) {
      case ExchangeFault::kServiceDown:
        QVSocialSettings::setWeChatAPIOrigin("http://127.0.0.1:" + std::to_string(downPort()));
        break;
      case ExchangeFault::kNotAToken:
        QVSocialSettings::setWeChatAPIOrigin("http://127.0.0.1:" + std::to_string(outside.port()));
        outsideRoutes.add("GET", WeChatEngine::kAccessTokenPath,
                          testsupport::faulty(testsupport::ReplyFault::kNotJson));
        break;
      case ExchangeFault::kHangs:
        QVSocialSettings::setWeChatAPIOrigin("http://127.0.0.1:" + std::to_string(outside.port()));
        outsideRoutes.add("GET", WeChatEngine::kAccessTokenPath, testsupport::faulty(testsupport::ReplyFault::kHang));
        break;
    }
  }
  // The failure as the person reads it: the network toast drawn, then gone.
  void networkFailureDrawn(ExchangeFault fault) {
    ASSERT_TRUE(screens->waitFor([] { return testsupport::toastFullyShown(); }, WeChatEngine::kExchangeTimeout + 30))
        << faultName(fault) << ": no toast; the toast on the window: " << testsupport::toastText();
    EXPECT_TRUE(testsupport::toastShows(*screens, kNetworkFailure)) << faultName(fault);
    ASSERT_TRUE(screens->waitFor([] { return !TZAlertCenter::defaultCenter()->active(); }, 10));
    screens->settle();
  }

  // ---- The binding screen ----

  // Signed in by phone as the first demo account (its WeChat bound to the demo's WeChat person), the binding
  // screen pushed over a first screen.
  void signInAndOpenBinding() {
    screens = std::make_unique<testsupport::ScreenHost>();
    auto start = screens->open<WeChatStartScreen>();
    ASSERT_TRUE(testsupport::signInDemoThroughLogin(*screens, start, "13800000001", [] {
      return WSQVAccountItem::getInstance()->myselfPersonItem()->registerSource() != 0;
    }));
    me = one("SELECT id FROM users WHERE mobile='13800000001'");
    binding = std::make_shared<Binding>();
    start->navigationController()->pushViewController(binding, false);
    ASSERT_TRUE(screens->waitFor(
        [&] {
          auto row = binding->rowOfPlatform(Binding::kWechat);
          return row && row->buttonState() == Binding::kBound && !row->buttonDisabled();
        },
        60));
    screens->settle();
  }
  std::shared_ptr<QVButtonAccessoryCell> wechatCell() {
    return std::dynamic_pointer_cast<QVButtonAccessoryCell>(
        binding->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(kWechatRow, 0)));
  }
  // The WeChat row's button, as a finger taps it (a moment after the last tap).
  void tapWechatButton() {
    screens->waitFor([] { return false; }, 1);
    auto table = binding->tableView();
    const ui::Rect r = table->convertRectToView(table->rectForRowAtIndexPath({0, kWechatRow}), nullptr);
    auto cell = wechatCell();
    ASSERT_NE(cell, nullptr);
    auto hit = screens->driver().tap({r.maxX() - 45, r.y() + r.height() / 2});
    ASSERT_TRUE(hit && hit->isDescendantOfView(cell->button().get()))
        << "the tap at the row's right end missed its button (" << (hit ? hit->className() : "nothing") << ")";
  }
  // The row's button draws this title, whole.
  ::testing::AssertionResult wechatButtonSays(const std::string& title) {
    screens->settle();
    auto cell = wechatCell();
    if (!cell) return ::testing::AssertionFailure() << "no WeChat row";
    if (cell->button()->currentTitle() != title)
      return ::testing::AssertionFailure() << "the button says \"" << cell->button()->currentTitle() << "\"";
    if (!testsupport::titleDrawnWhole(*screens, *cell->button()))
      return ::testing::AssertionFailure() << "\"" << title << "\" is not drawn whole";
    return ::testing::AssertionSuccess();
  }
  void unbindWechat() {
    auto row = binding->rowOfPlatform(Binding::kWechat);
    ASSERT_NO_FATAL_FAILURE(tapWechatButton());
    ASSERT_TRUE(testsupport::alertSays(*screens, "", "确定要取消绑定吗？", {"取消", "确定"}));
    ASSERT_TRUE(testsupport::tapAlertButton(*screens, "确定"));
    ASSERT_TRUE(
        screens->waitFor([&] { return row->buttonState() == Binding::kUnbound && !row->buttonDisabled(); }, 60));
  }

  static constexpr long kWechatRow = 3;
  testsupport::ApiRoutes outsideRoutes;
  testsupport::ScriptedServer outside{testsupport::answeringFrom(outsideRoutes)};
  std::unique_ptr<testsupport::ScreenHost> screens;
  std::shared_ptr<Binding> binding;
  std::string me;
};

TEST_F(DevServerWeChat, TheLoginHomesWeChatButtonSignsInTheDemosWeChatPerson) {
  screens = std::make_unique<testsupport::ScreenHost>();
  auto start = screens->open<WeChatStartScreen>();
  int acted = 0;
  ASSERT_TRUE(QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentControllerLoginedBlock(
      start, [&](const fnd::ObjectRef&) { ++acted; }));
  std::shared_ptr<QVLoginHomeViewController> home;
  ASSERT_TRUE(screens->waitFor([&] {
    auto nav = QVCheckLoginManager::getInstance()->currentNavController();
    home = nav && !nav->viewControllers().empty()
               ? std::dynamic_pointer_cast<QVLoginHomeViewController>(nav->viewControllers().front())
               : nullptr;
    return home && home->view()->window();
  }));
  screens->finishAnimations();
  screens->settle();
  ASSERT_TRUE(testsupport::labelShows(*screens, *home->wechatButton()->titleLabel(), "微信登录"));
  screens->driver().tapView(*home->wechatButton());
  ASSERT_TRUE(screens->waitFor(
      [&] { return acted > 0 && QVLoginManager::getInstance()->isLoggedIn() && !start->presentedViewController(); },
      120))
      << service().log() << testsupport::toastText();
  ASSERT_TRUE(screens->waitFor([&] { return home->view()->window() == nullptr; }, 30)) << "the login slides away";
  EXPECT_EQ(acted, 1);
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(),
            one("SELECT user_id FROM socials WHERE grant_type='weixin' AND open_id='demo-weixin-openid'"));
  const std::string log = service().log();
  EXPECT_NE(log.find(WeChatEngine::kAccessTokenPath), std::string::npos) << "the service made the exchange";
  EXPECT_NE(log.find("/oauth/token"), std::string::npos);
}

TEST_F(DevServerWeChat, AFailedExchangeOnTheLoginHomeIsSaidAndNobodySignsIn) {
  const size_t logBefore = service().log().size();  // the service is the suite's: earlier tests signed in
  screens = std::make_unique<testsupport::ScreenHost>();
  auto home = screens->open<QVLoginHomeViewController>();
  screens->settle();
  for (ExchangeFault fault : kExchangeFaults) {
    SCOPED_TRACE(faultName(fault));
    breakExchange(fault);
    screens->driver().tapView(*home->wechatButton());
    ASSERT_NO_FATAL_FAILURE(networkFailureDrawn(fault));
    EXPECT_FALSE(QVLoginManager::getInstance()->isLoggedIn());
    EXPECT_TRUE(home->view()->window()) << "still on the login";
    EXPECT_TRUE(testsupport::labelShows(*screens, *home->wechatButton()->titleLabel(), "微信登录"))
        << "微信登录 can be tapped again";
    outside.release();
  }
  EXPECT_EQ(service().log().find("grant_type=weixin", logBefore), std::string::npos)
      << "the service saw no WeChat grant";
}

TEST_F(DevServerWeChat, TheBindingRowsBindButtonBindsTheDemosWeChatPerson) {
  ASSERT_NO_FATAL_FAILURE(signInAndOpenBinding());
  auto wechat = binding->rowOfPlatform(Binding::kWechat);
  ASSERT_NO_FATAL_FAILURE(unbindWechat());
  EXPECT_TRUE(wechatButtonSays("绑定"));
  EXPECT_EQ(one("SELECT COUNT(*) FROM socials WHERE grant_type='weixin' AND user_id=" + me), "0");

  ASSERT_NO_FATAL_FAILURE(tapWechatButton());
  ASSERT_TRUE(
      screens->waitFor([&] { return wechat->buttonState() == Binding::kBound && !wechat->buttonDisabled(); }, 60))
      << service().log() << testsupport::toastText();
  EXPECT_TRUE(wechatButtonSays("取消绑定"));
  EXPECT_EQ(one("SELECT open_id FROM socials WHERE grant_type='weixin' AND user_id=" + me), "demo-weixin-openid");
  ASSERT_TRUE(screens->waitFor(
      [&] { return wechat->titleString() && wechat->titleString()->find("微信测试帐号") != std::string::npos; }, 30))
      << wechat->titleString().value_or("");
}

TEST_F(DevServerWeChat, AFailedExchangeOnTheBindingRowIsSaidAndTheRowStillOffersToBind) {
  ASSERT_NO_FATAL_FAILURE(signInAndOpenBinding());
  auto wechat = binding->rowOfPlatform(Binding::kWechat);
  ASSERT_NO_FATAL_FAILURE(unbindWechat());
  for (ExchangeFault fault : kExchangeFaults) {
    SCOPED_TRACE(faultName(fault));
    breakExchange(fault);
    ASSERT_NO_FATAL_FAILURE(tapWechatButton());
    // A refused connection may have failed already; a held exchange is still on its way.
    if (fault == ExchangeFault::kHangs) EXPECT_TRUE(wechat->buttonDisabled()) << "the row spins while it binds";
    ASSERT_NO_FATAL_FAILURE(networkFailureDrawn(fault));
    EXPECT_FALSE(wechat->buttonDisabled()) << "the spinner stops";
    EXPECT_EQ(wechat->buttonState(), Binding::kUnbound);
    EXPECT_TRUE(wechatButtonSays("绑定"));
    outside.release();
  }
  EXPECT_EQ(one("SELECT COUNT(*) FROM socials WHERE grant_type='weixin' AND user_id=" + me), "0");
}

}  // namespace
