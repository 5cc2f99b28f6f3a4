// The settings screens in the running client against the local service
// (tools/devserver) run as a program, signed in as a demo account: the
// own-profile tab's settings button opens "设置" (drawn: its rows, the nearby
// dot, the red logout button); the push settings' switches write the server's
// settings and read them back; the cache row spins until the response cache
// has renewed its folder; logout returns to the signed-out tabs.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/RUXI-Common/QVEmbedURLViewController.h"
#include "Class/App/QVMainSettingsViewController.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/App/QVPushSettingsViewController.h"
#include "Class/App/QVTermsViewController.h"
#include "Class/Controllers/Account/QVAccountBindingViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVButtonAccessoryCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableViewCell.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-Common/Lists/QVSingleButtonCellItem.h"
#include "Class/Controllers/RUXI-Common/QVFlatSwitch.h"
#include "Class/RUXI-Common/Lists/QVSwitchCell.h"
#include "Class/RUXI-Common/Lists/QVSwitchCellItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenHost.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/DemoSignIn.h"

namespace {

class SettingsStartScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(SettingsStartScreen, QVRXBaseViewController)
};

class DevServerSettings : public devservertest::ServiceSuite<6, 12, 65> {
 protected:
  void SetUp() override {
    ServiceSuite::SetUp();
    ui::AlertView::resetForTesting();
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    host = std::make_unique<testsupport::ScreenHost>();
    // Signed in as the demo account through the login manager.
    auto first = std::make_shared<SettingsStartScreen>();
    host->open(first);
    ASSERT_TRUE(testsupport::signInDemoThroughLogin(*host, first, "13800000001", nullptr, 120));
    // The running client's root stack over the main tabs, on the own-profile tab.
    delegate = AppDelegate::sharedAppDelegate();
    tabs = QVMainTabViewController::make();
    delegate->setStartScreenMaker([this] { return tabs; });
    delegate->setMainTabViewController(tabs);
    root = delegate->navigationController();
    host->window().setRootViewController(root);
    host->settle();
    host->driver().tap({375.0 / 3 * 2.5, 667 - 25});
    host->settle();
  }
  void TearDown() override {
    host->window().setRootViewController(nullptr);
    host.reset();
    ServiceSuite::TearDown();
  }
  // Opens the settings from the own-profile tab's settings button, as a person does.
  std::shared_ptr<QVMainSettingsViewController> openSettings() {
    auto item = root->navigationBar()->topItem() ? root->navigationBar()->topItem()->rightBarButtonItem() : nullptr;
    EXPECT_TRUE(item && item->customView()) << "the settings button";
    if (!item || !item->customView()) return nullptr;
    const auto& button = item->customView();
    host->driver().tap(
        button->convertPointToView({button->bounds().width() / 2, button->bounds().height() / 2}, nullptr));
    std::shared_ptr<QVMainSettingsViewController> settings;
    EXPECT_TRUE(host->waitFor(
        [&] {
          settings = std::dynamic_pointer_cast<QVMainSettingsViewController>(root->topViewController());
          return settings != nullptr;
        },
        5));
    host->waitFor([] { return false; }, 1);
    return settings;
  }
  // The window rectangle of a row, scrolled into view first.
  ui::Rect rowRect(QVSettingsViewController& screen, long row) {
    auto table = screen.tableView();
    table->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
    host->settle();
    return table->convertRectToView(table->rectForRowAtIndexPath({0, row}), nullptr);
  }
  long rowOf(QVSettingsViewController& screen, const std::string& title) {
    auto rows = screen.rows();
    for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
      auto item = std::dynamic_pointer_cast<QVDefaultCellItem>(rows.cellItemForRow(i));
      if (item && item->titleString() == title) return static_cast<long>(i);
    }
    return -1;
  }
  static size_t darkIn(const testsupport::ScreenPicture& picture, const ui::Rect& area) {
    return picture.countWhere(area, [](uint32_t p) {
      using namespace testsupport::pixels;
      return red(p) < 110 && green(p) < 110 && blue(p) < 110;
    });
  }
  static size_t redIn(const testsupport::ScreenPicture& picture, const ui::Rect& area) {
    return picture.countWhere(area, [](uint32_t p) {
      using namespace testsupport::pixels;
      return red(p) > 190 && green(p) < 110 && blue(p) < 110;
    });
  }

  std::unique_ptr<testsupport::ScreenHost> host;
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<QVMainTabViewController> tabs;
  std::shared_ptr<QVRXNavigationController> root;
};

TEST_F(DevServerSettings, TheOwnProfileTabOpensTheSettingsAsDrawn) {
  WSQVUserSettings::getInstance()->setNearbyIntroShown(false);
  auto settings = openSettings();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->title(), "设置");
  auto picture = host->render();
  picture.write("main_settings");
  // The title in the bar, the row titles at the left of their rows.
  EXPECT_GT(darkIn(picture, {120, 20, 135, 44}), 20u) << "the title is drawn";
  for (const char* title : {"查找和邀请好友", "附近", "手机推送通知"}) {
    const long row = rowOf(*settings, title);
    ASSERT_GE(row, 0) << title;
    ui::Rect r = rowRect(*settings, row);
    auto shot = host->render();
    EXPECT_GT(darkIn(shot, {r.x() + 10, r.y() + 10, 120, r.height() - 20}), 30u) << title;
  }
  // The nearby row's dot: red at its right while the nearby screen was never opened.
  ui::Rect nearby = rowRect(*settings, rowOf(*settings, "附近"));
  EXPECT_GT(redIn(host->render(), {nearby.x() + 250, nearby.y(), 125, nearby.height()}), 8u)
      << "the nearby dot is drawn";
  // The red logout button at the end.
  const long logout = static_cast<long>(settings->rows().cellItemsCount()) - 2;
  ASSERT_TRUE(std::dynamic_pointer_cast<QVSingleButtonCellItem>(settings->rows().cellItemForRow(logout)));
  ui::Rect button = rowRect(*settings, logout);
  auto bottom = host->render();
  bottom.write("main_settings_bottom");
  EXPECT_GT(redIn(bottom, {button.x() + 20, button.y() + 40, 300, 30}), 2000u) << "the logout button is drawn";
}

TEST_F(DevServerSettings, PushSwitchesWriteTheServersSettingsAndReadThemBack) {
  auto settings = openSettings();
  ASSERT_TRUE(settings);
  ui::Rect row = rowRect(*settings, rowOf(*settings, "手机推送通知"));
  auto hit = host->driver().tap({row.x() + 100, row.y() + row.height() / 2});
  std::shared_ptr<QVPushSettingsViewController> push;
  ASSERT_TRUE(host->waitFor(
      [&] {
        push = std::dynamic_pointer_cast<QVPushSettingsViewController>(root->topViewController());
        return push != nullptr;
      },
      5));
  host->waitFor([] { return false; }, 1);
  EXPECT_EQ(push->rows().cellItemsCount(), 8u) << "seven switches and the friends' reminders";
  auto at = std::dynamic_pointer_cast<QVSwitchCellItem>(push->rows().cellItemForRow(0));
  ASSERT_TRUE(at);
  EXPECT_TRUE(at->switchOn()) << "never written: on";
  auto picture = host->render();
  picture.write("push_settings");
  auto greenish = [](uint32_t p) {
    using namespace testsupport::pixels;
    return green(p) > 180 && red(p) < 190 && blue(p) < 120;
  };
  auto table = push->tableView();
  const ui::Rect first = table->convertRectToView(table->rectForRowAtIndexPath({0, 0}), nullptr);
  const ui::Rect switchArea{first.maxX() - 70, first.y(), 70, first.height()};
  EXPECT_GT(picture.countWhere(switchArea, greenish), 500u) << "the switch is drawn on";

  // Switching "@我" off: the service holds "false", and so does the local copy.
  auto cell = std::dynamic_pointer_cast<QVSwitchCell>(push->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  auto api = devservertest::demoApi(service().httpPort(), "13800000001");
  host->driver().tapView(*cell->mySwitch());
  ASSERT_TRUE(host->waitFor([&] { return !WSQVUserSettings::getInstance()->configPushAt(); }, 30));
  EXPECT_FALSE(at->switchOn());
  EXPECT_EQ(api.get("/api/v1/config").body["response"]["push_at"], fnd::Value(false));
  host->waitFor([] { return false; }, 1);
  EXPECT_LT(host->render().countWhere(switchArea, greenish), 100u) << "the switch is drawn off";
  // Back on (the table reloaded: the row's cell is asked again).
  cell = std::dynamic_pointer_cast<QVSwitchCell>(push->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  host->driver().tapView(*cell->mySwitch());
  ASSERT_TRUE(host->waitFor([&] { return WSQVUserSettings::getInstance()->configPushAt(); }, 30));
  EXPECT_EQ(api.get("/api/v1/config").body["response"]["push_at"], fnd::Value(true));

  // Written by another client: the next appearance reads it back.
  ASSERT_EQ(api.post("/api/v1/config?key=push_like&value=false", {}).code(), 200);
  root->popViewController(false);
  root->pushViewController(push, false);
  ASSERT_TRUE(host->waitFor([&] { return !WSQVUserSettings::getInstance()->configPushLike(); }, 30));
}

TEST_F(DevServerSettings, TheCacheRowSpinsUntilTheCacheIsRenewedAndLogoutReturnsToTheTabs) {
  auto settings = openSettings();
  ASSERT_TRUE(settings);
  const long cacheRow = rowOf(*settings, "清除缓存与历史记录");
  ASSERT_GE(cacheRow, 0);
  ASSERT_TRUE(QVDataHelper::writeDataToCachesLogFile(fnd::Value::data(fnd::Bytes{1}), "london"));
  // A tap on the row clears the caches and says so: the tick's toast, no text.
  ui::Rect row = rowRect(*settings, cacheRow);
  host->driver().tap({row.x() + 100, row.y() + row.height() / 2});
  EXPECT_TRUE(testsupport::toastReads(*host, ""));
  ASSERT_TRUE(host->waitFor([&] { return !settings->isClearingCache(); }, 30));
  EXPECT_FALSE(QVDataHelper::dataReadFromCachesLogFile("london"));
  // The spinner shows from the start of a clearing until the cache reports its new folder.
  auto cell = settings->tableView()->cellForRowAtIndexPath({0, cacheRow});
  ASSERT_TRUE(cell);
  auto spinners = [&] {
    size_t n = 0;
    for (const auto& v : cell->contentView()->subviews())
      n += std::dynamic_pointer_cast<ui::ActivityIndicatorView>(v) != nullptr;
    return n;
  };
  EXPECT_EQ(spinners(), 0u);
  settings->clearCachePressed(fnd::Value());
  EXPECT_TRUE(settings->isClearingCache());
  EXPECT_EQ(spinners(), 1u);
  settings->clearCachePressed(fnd::Value());
  EXPECT_EQ(spinners(), 1u) << "a second tap while clearing adds nothing";
  ASSERT_TRUE(host->waitFor([&] { return !settings->isClearingCache(); }, 30));
  EXPECT_EQ(spinners(), 0u);

  // Logout: signed out, back on the main tabs.
  const long logout = static_cast<long>(settings->rows().cellItemsCount()) - 2;
  ui::Rect button = rowRect(*settings, logout);
  host->driver().tap({button.x() + 180, button.y() + 55});
  ASSERT_TRUE(host->waitFor([&] { return !QVLoginManager::getInstance()->isLoggedIn(); }, 30));
  ASSERT_TRUE(host->waitFor([&] { return root->topViewController() == delegate->mainTabViewController(); }, 30));
  // The service writes its log line once it has answered.
  EXPECT_TRUE(host->waitFor([&] { return service().log().find("/api/v1/logout") != std::string::npos; }, 30));
}

}  // namespace

namespace {

// Last in the suite: it unbinds the demo account's microblog at the service.
TEST_F(DevServerSettings, TheBindingScreenShowsTheServersBindingsAndUnbinds) {
  auto settings = openSettings();
  ASSERT_TRUE(settings);
  ui::Rect accounts = rowRect(*settings, 2);
  host->driver().tap({accounts.x() + 100, accounts.y() + accounts.height() / 2});
  std::shared_ptr<QVAccountBindingViewController> binding;
  ASSERT_TRUE(host->waitFor(
      [&] {
        binding = std::dynamic_pointer_cast<QVAccountBindingViewController>(root->topViewController());
        return binding && binding->rowOfPlatform(QVAccountBindingViewController::kSina) &&
               binding->rowOfPlatform(QVAccountBindingViewController::kSina)->buttonState() != 0;
      },
      30));
  host->waitFor([] { return false; }, 1);
  EXPECT_EQ(binding->title(), "绑定帐号");
  auto phone = binding->rowOfPlatform(QVAccountBindingViewController::kMobile);
  auto sina = binding->rowOfPlatform(QVAccountBindingViewController::kSina);
  auto qq = binding->rowOfPlatform(QVAccountBindingViewController::kTencent);
  auto wechat = binding->rowOfPlatform(QVAccountBindingViewController::kWechat);
  EXPECT_FALSE(phone->showButton()) << "registered by phone: no button";
  EXPECT_EQ(phone->titleString(), std::optional<std::string>("手机号（138****0001）"));
  EXPECT_EQ(sina->buttonState(), 2u);
  EXPECT_EQ(qq->buttonState(), 1u);
  EXPECT_EQ(wechat->buttonState(), 2u);
  ASSERT_TRUE(sina->titleString());
  EXPECT_EQ(sina->titleString()->rfind("新浪微博（", 0), 0u) << *sina->titleString();
  EXPECT_EQ(qq->titleString(), std::optional<std::string>("QQ帐号"));
  EXPECT_EQ(binding->rows().cellItemsCount(), 6u);

  auto picture = host->render();
  picture.write("account_binding");
  auto table = binding->tableView();
  auto rowOn = [&](long row) { return table->convertRectToView(table->rectForRowAtIndexPath({0, row}), nullptr); };
  const ui::Rect qqRow = rowOn(2), sinaRow = rowOn(1);
  // The bind button is filled red, the unbind button only outlined and lettered.
  const size_t bindRed = redIn(picture, {qqRow.maxX() - 90, qqRow.y(), 90, qqRow.height()});
  const size_t unbindRed = redIn(picture, {sinaRow.maxX() - 90, sinaRow.y(), 90, sinaRow.height()});
  EXPECT_GT(bindRed, 3000u) << "the red bind button";
  EXPECT_LT(unbindRed * 2, bindRed) << "the light unbind button";
  EXPECT_GT(darkIn(picture, {sinaRow.x() + 40, sinaRow.y() + 10, 150, sinaRow.height() - 20}), 30u) << "the title";

  // Unbinding the microblog: asked first, then the service forgets it.
  // A tap on the row's unbind button; the question is drawn and answered by a tap.
  host->driver().tap({sinaRow.maxX() - 45, sinaRow.y() + sinaRow.height() / 2});
  ASSERT_TRUE(testsupport::alertSays(*host, "", "确定要取消绑定吗？", {"取消", "确定"}));
  ASSERT_TRUE(testsupport::tapAlertButton(*host, "确定"));
  ASSERT_TRUE(host->waitFor([&] { return sina->buttonState() == 1; }, 30));
  EXPECT_EQ(sina->titleString(), std::optional<std::string>("新浪微博"));
  auto api = devservertest::demoApi(service().httpPort(), "13800000001");
  EXPECT_EQ(api.get("/api/v2/bind").body["response"]["weibo"]["status"], fnd::Value("unbind"));
}

}  // namespace

// The product's pages the settings link to come from the local service under
// the web host setting: a tap on "申请Ruxi认证" shows the service's page, titled
// by it and drawn; the terms page loads its text from there too.
TEST_F(DevServerSettings, TheVerificationAndTermsPagesComeFromTheWebHost) {
  const std::string web = "127.0.0.1:" + std::to_string(service().httpPort());
  NSStringRUXI::setWebHost(web);
  auto settings = openSettings();
  ASSERT_TRUE(settings);
  const long row = rowOf(*settings, "申请Ruxi认证");
  ASSERT_GE(row, 0);
  ui::Rect r = rowRect(*settings, row);
  host->driver().tap({r.x() + 100, r.y() + r.height() / 2});
  std::shared_ptr<QVEmbedURLViewController> page;
  ASSERT_TRUE(this->host->waitFor(
      [&] {
        page = std::dynamic_pointer_cast<QVEmbedURLViewController>(root->topViewController());
        return page && page->title() == "申请Ruxi认证";
      },
      30));
  EXPECT_NE(page->webView()->pageSource().find("认证帐号"), std::string::npos);
  auto picture = this->host->render();
  picture.write("verified_faq");
  EXPECT_GT(darkIn(picture, {0, 64, 375, 200}), 100u) << "the page's text is drawn";
  EXPECT_FALSE(ui::ProgressHUD::isVisible());

  this->host->waitFor([] { return false; }, 1);  // the push's animation ends
  auto terms = std::make_shared<QVTermsViewController>();
  root->pushViewController(terms, false);
  ASSERT_TRUE(this->host->waitFor(
      [&] { return terms->webView() && !terms->webView()->isLoading() && terms->webView()->request(); }, 30));
  EXPECT_NE(terms->webView()->pageSource().find("条款"), std::string::npos);
  EXPECT_EQ(terms->webView()->pageURL(), "http://" + web + "/terms");
  NSStringRUXI::setWebHost("");
}
