// Small pieces of the shell no screen offers yet: the play-mode switch drawn
// and tapped, the compact push item's reading, the customer-service call, the
// main settings' operations no row offers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Class/App/QVAppShowsViewController.h"
#include "Class/App/QVHJPushItem.h"
#include "Class/App/QVMainSettingsViewController.h"
#include "Class/App/QVTermsViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/NavigationController.h"
#include "Class/Controllers/Playlist/QVPostPlayModeSwitchView.h"
#include "Class/Controllers/Settings/ZMBasePhoneManager.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// Notes each mode the switch reports, in order, so a missing or doubled call shows up in the list.
class ModeRecorder : public QVPostPlayModeSwitchViewDelegate {
 public:
  void postPlayModeSwitchRepeatModeToRepeatAll(bool repeatAll) override { told.push_back(repeatAll); }
  std::vector<bool> told;
};

using ShellPiecesTest = testsupport::ScreenTest;

TEST_F(ShellPiecesTest, ThePlayModeSwitchShowsItsModeAndATapSwitchesIt) {
  auto screen = host.open<QVRXBaseViewController>();
  // The view is 60 wide and 80 high and starts with repeat-all off. The positions checked below
  // are inside this view, so its middle is at 30 and not at 130.
  auto modeSwitch = std::make_shared<QVPostPlayModeSwitchView>(ui::Rect{100, 200, 60, 80}, false);
  auto recorder = std::make_shared<ModeRecorder>();
  modeSwitch->setDelegate(recorder);
  screen->view()->addSubview(modeSwitch);
  host.settle();
  EXPECT_EQ(modeSwitch->label()->text(), "单曲循环");
  ASSERT_NE(modeSwitch->imageView()->image(), nullptr);
  // The picture over the title, 10 points apart, the pair centred in the view.
  const auto picture = modeSwitch->imageView()->frame();
  const auto title = modeSwitch->label()->frame();
  EXPECT_DOUBLE_EQ(picture.midX(), 30);
  EXPECT_DOUBLE_EQ(title.y(), picture.maxY() + 10);
  // What the gap, the picture and the title leave of the height is split evenly above and below.
  // With a picture 40 high and a title of 20 it would be (80 - 10 - 40 - 20) / 2 = 5.
  EXPECT_NEAR(picture.y(), (80 - 10 - picture.height() - title.height()) / 2, 1e-9);
  auto before = host.render();
  before.write("play-mode-one");
  // The red tile of the picture.
  auto inked = [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 120; };
  // The rendering covers the whole window, so the picture's bounds are converted to window
  // coordinates before pixels are counted.
  const auto drawn = modeSwitch->imageView()->convertRectToView(modeSwitch->imageView()->bounds(), nullptr);
  EXPECT_GT(before.countWhere(drawn, inked), 400u) << "the picture is drawn";

  host.driver().tapView(*modeSwitch);
  host.settle();
  EXPECT_TRUE(modeSwitch->currentModeRepeatAll());
  EXPECT_EQ(modeSwitch->label()->text(), "取消循环");
  host.driver().tapView(*modeSwitch);
  EXPECT_EQ(modeSwitch->label()->text(), "单曲循环");
  // From off, the first tap reports true and the second false, one call for each tap.
  EXPECT_EQ(recorder->told, (std::vector<bool>{true, false}));
}

// Reads the type first for four inputs, then the text fields of a full one. A type of 3 is unknown
// and reads as 0, the same as a 0 that was sent, so the two cannot be told apart afterwards.
TEST(ShellPushItem, TheCompactPushItemReadsItsFieldsAndOnlyKnownTypes) {
  struct Case {
    const char* json;
    int64_t t;
  };
  for (const auto& c : {Case{R"({"t":2,"i":"42","p":"x","s":"y"})", 2}, Case{R"({"t":3,"i":"42"})", 0},
                        Case{R"({"t":0})", 0}, Case{R"({"t":1})", 1}}) {
    SCOPED_TRACE(c.json);
    auto item = QVHJBaseItem::itemWithDict<QVHJPushItem>(fnd::parseJson(c.json));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->t(), c.t);
  }
  auto full = QVHJBaseItem::itemWithDict<QVHJPushItem>(fnd::parseJson(R"({"t":2,"i":"42","p":"x","s":"y"})"));
  EXPECT_EQ(full->i(), "42");
  EXPECT_EQ(full->p(), "x");
  EXPECT_EQ(full->s(), "y");
}

TEST(ShellPhoneCall, TheServiceCallAsksThroughTelpromptOnlyWithANumber) {
  auto& app = ui::Application::shared();
  // The shared application keeps the addresses opened by earlier tests, so the checks compare with
  // the count at the start.
  const size_t opened = app.openedURLs().size();
  ::unsetenv("RUXI_SERVICE_PHONE");
  EXPECT_FALSE(ZMBasePhoneManager::getInstance()->makePhoneForService());
  EXPECT_EQ(app.openedURLs().size(), opened) << "nothing to dial";
  // A number as people write it: the blanks go.
  ::setenv("RUXI_SERVICE_PHONE", "400;reboot", 1);
  // A text with other characters in it is refused as a whole; its leading digits are not dialled.
  EXPECT_FALSE(ZMBasePhoneManager::getInstance()->makePhoneForService()) << "not a number";
  EXPECT_EQ(app.openedURLs().size(), opened);
  ::setenv("RUXI_SERVICE_PHONE", "+86 400-800 1234", 1);
  // The call goes out through this scheme, so the application must first report that it can be
  // opened.
  app.setOpenableSchemes({"telprompt"});
  EXPECT_TRUE(ZMBasePhoneManager::getInstance()->makePhoneForService());
  ASSERT_EQ(app.openedURLs().size(), opened + 1);
  // The two blanks are dropped, while the leading plus and the hyphens stay.
  EXPECT_EQ(app.openedURLs().back(), "telprompt://+86400-8001234");
  ::unsetenv("RUXI_SERVICE_PHONE");
  app.setOpenableSchemes({});
}

}  // namespace

namespace {

// A blank bottom screen, so the settings can be pushed over it just as in the running client.
class SettingsOperationsHost : public QVRXBaseViewController {
 public:
  RUXI_CLASS(SettingsOperationsHost, QVRXBaseViewController)
};

// The main settings' operations no row offers (kept for the developers'
// menus): each does its job when performed by name.
TEST_F(ShellPiecesTest, TheMainSettingsOperationsNoRowOffersDoTheirJobs) {
  api.fallback(R"({"meta":{"status":200,"msg":""},"response":{}})");
  auto account = WSQVAccountItem::getInstance();
  account->setAccessToken(std::string("tok-ops"));
  account->setUid("42");
  // Gives the account a push token by hand, so that binding and unbinding have one to send without
  // any registration.
  account->setApnToken(std::string("00ab"));
  host.open(std::make_shared<SettingsOperationsHost>());
  auto settings = std::make_shared<QVMainSettingsViewController>();
  host.navigationController()->pushViewController(settings, false);
  host.settle();
  // All of these must exist and be offered by no row. Some, such as the draft and playlist ones,
  // are checked for that alone and are not performed below.
  const char* hidden[] = {"resetIntroState:",
                          "viewDraftBox:",
                          "draftBox:",
                          "playlistAutoPlaySettingsPressed:",
                          "viewTerms",
                          "appShows",
                          "showRecommendViewController",
                          "setPushNotification:",
                          "netSwitch:",
                          "weixinFeedBack",
                          "delete:"};
  auto rows = settings->rows();
  for (const char* name : hidden) {
    EXPECT_TRUE(settings->respondsToOperation(name)) << name;
    for (uint64_t i = 0; i < rows.cellItemsCount(); ++i)
      EXPECT_NE(rows.cellItemForRow(i)->rawObject(), fnd::Value(name)) << "no row offers " << name;
  }

  settings->performOperation("resetIntroState:", fnd::Value());
  EXPECT_TRUE(testsupport::toastReads(host, "已重置\n新增加的导览请开发人员及时加入清除规则."));
  // Gives the first toast time to go, so the next check does not read the old text.
  host.waitFor([] { return false; }, 1.5);
  // Read before the switch, because both the expected value and the wording of the toast depend on
  // where it started: from the inner net the toast names the outer one.
  const bool inner = WSQVUserSettings::getInstance()->innerNet();
  settings->performOperation("netSwitch:", fnd::Value());
  EXPECT_EQ(WSQVUserSettings::getInstance()->innerNet(), !inner);
  EXPECT_TRUE(testsupport::toastReads(host, inner ? "已经切换至 外网, 请重新登录." : "已经切换至 内网, 请重新登录."));
  host.waitFor([] { return false; }, 1.5);

  settings->performOperation("setPushNotification:", fnd::Value(true));
  // Binding and unbinding go to separate paths, so each is expected once and the second call
  // cannot hide behind the first.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/extra/push/bind") == 1; }));
  settings->performOperation("setPushNotification:", fnd::Value(false));
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/extra/push/unbind") == 1; }));

  settings->performOperation("viewTerms", fnd::Value());
  host.settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<QVTermsViewController>(host.navigationController()->topViewController()));
  // Goes back to the settings, so the next screen opens from there and the top of the stack proves
  // that the operation opened it.
  host.navigationController()->popViewController(false);
  settings->performOperation("appShows", fnd::Value());
  host.settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<QVAppShowsViewController>(host.navigationController()->topViewController()));
  host.navigationController()->popViewController(false);
  host.settle();

  // With WeChat at hand, the maker's account opens in WeChat.
  kits::WeChatKit::setAppInstalled(true);
  settings->performOperation("weixinFeedBack", fnd::Value());
  // Stops here if nothing was opened, since back() on an empty list is undefined.
  ASSERT_FALSE(ui::Application::shared().openedURLs().empty());
  EXPECT_EQ(ui::Application::shared().openedURLs().back(), "weixin://");

  // Deleting the account: "v1/delete", then signed out.
  settings->performOperation("delete:", fnd::Value());
  // Waits for the sign-out, which comes after the server's reply, so the request has been counted
  // by the time it is checked.
  ASSERT_TRUE(host.waitFor([&] { return !QVLoginManager::getInstance()->isLoggedIn(); }, 10));
  EXPECT_EQ(api.requestsTo("/api/v1/delete"), 1u);
}

}  // namespace
