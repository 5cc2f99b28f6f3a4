// Pushes in the running client against the local service (tools/devserver) run
// as a program, signed in as a demo account, sent with scripts/push into the
// client's drop folder: registering binds the token with the service; a push
// the person opens from the background brings the client forward onto its page
// (the hot posts, drawn with their pictures, checked by pixels); a push heard in
// front asks first with its text, and "确定" opens its page (the settings) over
// the main tabs; the badge is cleared.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainSettingsViewController.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/App/QVPushHandler.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Feeds/QVHotFeedsViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/RemoteNotifications.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenHost.h"
#include "tests/support/client/DemoSignIn.h"

namespace {

class PushStartScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(PushStartScreen, QVRXBaseViewController)
};

class DevServerPush : public devservertest::ServiceSuite<6, 12, 65> {
 protected:
  void SetUp() override {
    ServiceSuite::SetUp();
    ui::AlertView::resetForTesting();
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    screens = std::make_unique<testsupport::ScreenHost>();
    auto first = std::make_shared<PushStartScreen>();
    screens->open(first);
    ASSERT_TRUE(testsupport::signInDemoThroughLogin(*screens, first));
    // The running client's root stack over the main tabs; the delegate hears the platform.
    delegate = AppDelegate::sharedAppDelegate();
    tabs = QVMainTabViewController::make();
    delegate->setStartScreenMaker([this] { return tabs; });
    delegate->setMainTabViewController(tabs);
    root = delegate->navigationController();
    screens->window().setRootViewController(root);
    ui::Application::shared().setDelegate(delegate);
    ui::Application::shared().setApplicationState(ui::ApplicationState::Active);
    screens->settle();
  }
  void TearDown() override {
    ui::Application::shared().setDelegate(nullptr);
    screens->window().setRootViewController(nullptr);
    screens.reset();
    ServiceSuite::TearDown();
  }
  // scripts/push into the client's drop folder, then the client's next look at it.
  void push(const std::string& arguments) {
    std::string out;
    ASSERT_EQ(testsupport::runCommand("RUXI_PUSH_FOLDER='" + ui::RemoteNotifications::dropFolder() + "' '" +
                                          testsupport::sourceDir() + "/scripts/push' " + arguments + " 2>&1",
                                      &out),
              0)
        << out;
    EXPECT_EQ(ui::RemoteNotifications::shared().checkDropFolder(), 1u);
  }

  std::unique_ptr<testsupport::ScreenHost> screens;
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<QVMainTabViewController> tabs;
  std::shared_ptr<QVRXNavigationController> root;
};

TEST_F(DevServerPush, PushesFromTheScriptOpenTheirPagesInTheRunningClient) {
  // Registration: the token goes to the service.
  QVPushHandler::getInstance()->requestAPNSService();
  ASSERT_TRUE(screens->waitFor([] { return WSQVAccountItem::getInstance()->apnToken().has_value(); }, 30));
  EXPECT_EQ(WSQVAccountItem::getInstance()->apnToken()->size(), 64u);
  ASSERT_TRUE(
      screens->waitFor([] { return service().log().find("/api/v1/extra/push/bind") != std::string::npos; }, 30));

  // In the background a push waits with its badge; the person opens it at once.
  auto& app = ui::Application::shared();
  app.setApplicationState(ui::ApplicationState::Background);
  ASSERT_NO_FATAL_FAILURE(
      push(R"(--open '{"aps":{"alert":"今天的热门","badge":4},"type":"gotopage","param":{"apptitle":19}}')"));
  std::shared_ptr<QVHotFeedsViewController> hot;
  ASSERT_TRUE(screens->waitFor(
      [&] {
        hot = std::dynamic_pointer_cast<QVHotFeedsViewController>(root->topViewController());
        return hot && hot->view()->window();
      },
      30));
  EXPECT_EQ(app.applicationState(), ui::ApplicationState::Active);
  EXPECT_EQ(app.applicationIconBadgeNumber(), 0) << "cleared once heard";
  EXPECT_EQ(root->viewControllers().size(), 2u) << "over the main tabs";
  // The page's posts come from the service with their pictures.
  screens->waitFor([] { return false; }, 8);
  auto picture = screens->render();
  picture.write("push-hot-posts");
  EXPECT_EQ(hot->title(), QVHotFeedsViewController::kTitle);
  EXPECT_GT(picture.countWhere({120, 20, 135, 44},
                               [](uint32_t p) {
                                 using namespace testsupport::pixels;
                                 return red(p) < 110 && green(p) < 110 && blue(p) < 110;
                               }),
            20u)
      << "the title \"热门\" in the bar";
  EXPECT_GT(picture.countWhere({0, 80, 375, 500},
                               [](uint32_t p) {
                                 using namespace testsupport::pixels;
                                 const int hi = std::max({red(p), green(p), blue(p)});
                                 const int lo = std::min({red(p), green(p), blue(p)});
                                 return hi - lo > 40;
                               }),
            5000u)
      << "the posts' pictures in the grid";

  // In front a go-to push asks first with its text; "确定" opens its page over the tabs.
  ASSERT_NO_FATAL_FAILURE(
      push(R"('{"aps":{"alert":"看看新的设置"},"type":"gotopage","param":{"apptitle":12,"active":true}}')"));
  EXPECT_TRUE(testsupport::alertSays(*screens, "", "看看新的设置", {"取消", "确定"}));
  EXPECT_TRUE(std::dynamic_pointer_cast<QVHotFeedsViewController>(root->topViewController()))
      << "nothing opens before the answer";
  ASSERT_TRUE(testsupport::tapAlertButton(*screens, "确定"));
  std::shared_ptr<QVMainSettingsViewController> settings;
  ASSERT_TRUE(screens->waitFor(
      [&] {
        settings = std::dynamic_pointer_cast<QVMainSettingsViewController>(root->topViewController());
        return settings && settings->view()->window();
      },
      30));
  EXPECT_EQ(root->viewControllers().size(), 2u) << "the hot posts left for the main tabs first";
  screens->waitFor([] { return false; }, 2);
  auto after = screens->render();
  after.write("push-settings");
  EXPECT_GT(after.countWhere({120, 20, 135, 44},
                             [](uint32_t p) {
                               using namespace testsupport::pixels;
                               return red(p) < 110 && green(p) < 110 && blue(p) < 110;
                             }),
            20u)
      << "the title \"设置\" in the bar";
}

}  // namespace
