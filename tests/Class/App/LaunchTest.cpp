// The application delegate: the launch sequence (settings bridge, logger
// modules, HTTP defaults, the person map's profile fetch, the upgrade check,
// the window over the root navigation controller and its start screen) and
// becoming active, signed out and signed in, against a loopback API.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVBundleSettings.h"
#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"

using namespace endpointtest;

namespace {

class LaunchTest : public EndpointFixture {
 protected:
  void SetUp() override {
    EndpointFixture::SetUp();
    reply(apitest::envelope("{}"));
    delegate = AppDelegate::sharedAppDelegate();
    start = std::make_shared<ui::ViewController>();
    delegate->setStartScreenMaker([this] { return start; });
  }
  std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (const auto& r : requests()) out.push_back(readSent(r).method + " " + readSent(r).path);
    return out;
  }
  size_t count(const std::string& entry) {
    auto all = paths();
    return static_cast<size_t>(std::count(all.begin(), all.end(), entry));
  }
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<ui::ViewController> start;
};

TEST_F(LaunchTest, SignedOutLaunchBuildsTheWindowAndAsksOnlyForTheConstants) {
  auto& defaults = fnd::UserDefaults::standard();
  defaults.setBool(true, QVBundleSettings::kClearCacheKey);
  ui::Application::shared().setApplicationIconBadgeNumber(5);
  EXPECT_TRUE(delegate->applicationDidFinishLaunching());

  // The settings bridge cleared once and wrote the version text.
  EXPECT_FALSE(defaults.boolForKey(QVBundleSettings::kClearCacheKey));
  EXPECT_EQ(defaults.stringForKey(QVBundleSettings::kVersionNumberKey),
            fnd::format("v-%@(0)", fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey)));
  EXPECT_EQ(LOG::sharedLOG()->logModules(), (std::vector<std::string>{"Audio", "NewPost"}));
  EXPECT_FALSE(WSQVUserSettings::getInstance()->innerNet());
  EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
  // The window: black, made key, over the root navigation controller whose
  // only screen is the start screen.
  auto window = delegate->window();
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->backgroundColor());
  EXPECT_TRUE(window->backgroundColor()->isEqual(*ui::Color::blackColor()));
  EXPECT_EQ(ui::Application::shared().keyWindow(), window);
  EXPECT_EQ(window->rootViewController(), delegate->navigationController());
  ASSERT_EQ(delegate->navigationController()->viewControllers().size(), 1u);
  EXPECT_EQ(delegate->navigationController()->viewControllers()[0], start);

  delegate->applicationDidBecomeActive();
  idle(2);
  // The upgrade check ran at launch and on becoming active; nothing that
  // needs an account went out.
  EXPECT_EQ(count("GET /api/v1/extra/constants"), 2u);
  EXPECT_EQ(requests().size(), 2u) << ::testing::PrintToString(paths());
}

TEST_F(LaunchTest, SignedInActivationReloadsCountersReportsTheUpgradeAndReadsTheAccountState) {
  home_.signIn("u1");
  route("GET", "/api/v1/countEx", apitest::envelope("{\"pm\":3}"));
  EXPECT_TRUE(delegate->applicationDidFinishLaunching());
  idle(2);
  // The launch's upgrade check: constants, the bindings, the first run's report.
  EXPECT_EQ(count("GET /api/v1/extra/constants"), 1u);
  EXPECT_EQ(count("GET /api/v2/bind"), 1u);
  EXPECT_EQ(count("POST /api/v1/update/app"), 1u);
  EXPECT_EQ(count("GET /api/v1/config"), 1u) << "an accepted report reads the server-side settings";

  delegate->applicationDidBecomeActive();
  idle(2);
  EXPECT_EQ(count("GET /api/v2/editor/info_v2"), 1u);
  EXPECT_EQ(count("GET /api/v1/countEx"), 1u);
  EXPECT_EQ(QVDataHelper::messageCountWithMessageType(1), 3u);
  EXPECT_EQ(count("POST /api/v1/update/app"), 1u) << "the record was cleared by the accepted report";
  EXPECT_EQ(count("GET /api/v1/extra/constants"), 2u);
  EXPECT_EQ(count("GET /api/v2/bind"), 2u);

  // A person the map does not know is fetched by the profile request.
  QVPersonItemFactory::getInstance()->fetchPersonInfoWithPersonId("p42");
  idle(2);
  EXPECT_EQ(count("GET /api/v2/profile"), 1u);
}

}  // namespace
