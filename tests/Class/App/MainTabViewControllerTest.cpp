// The main tabs against the loopback API: the tab screens, the badges from the
// unread counters (a 16 x 16 count reading "99+", the 8 x 8 dot, none signed
// out) as drawn, the publish item behind the sign-in gate, the wave following
// the player, the first display's steps run once, and the tab events.
#include <gtest/gtest.h>

#include "Class/App/QVDataHelper.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/App/QVPlaceholderViewController.h"
#include "Class/Controllers/Profile/QVMyProfileViewController.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVTabBar.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/Controllers/Discovery/QVTLocationManager.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Services/Location.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenTest.h"

namespace {

class MainTabViewControllerTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    ui::AlertView::resetForTesting();
    // No rating prompt in the way: it was answered a moment ago.
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    api.fallback("{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{}}");
    api.routeFile("GET", "/api/v2/timeline/recommend", "bench/fixtures/feed20.json");
  }
  void signIn() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken("tok-main-tabs");
    account->setUid("42");
  }
  std::shared_ptr<QVMainTabViewController> openTabs() {
    auto tabs = QVMainTabViewController::make();
    host.open(tabs);
    host.settle();
    return tabs;
  }
  // The tab bar's items lie in the bottom 50 points of the 375 x 667 screen.
  static ui::Point tabPoint(int index) { return {375.0 / 3 * (index + 0.5), 667 - 25}; }
  // Red pixels (the badge colour) in a window rectangle.
  static size_t redIn(const testsupport::ScreenPicture& picture, const ui::Rect& area) {
    return picture.countWhere(area, [](uint32_t p) {
      using namespace testsupport::pixels;
      return red(p) > 190 && green(p) < 110 && blue(p) < 110;
    });
  }
};

TEST_F(MainTabViewControllerTest, TheTabsShowTheHomeTimelinesAndTheBadgesOfTheCounters) {
  signIn();
  api.route(
      "GET", "/api/v1/countEx",
      "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"message\":20,\"pm\":95,\"follower\":5,\"timeline\":3}}");
  auto tabs = openTabs();
  ASSERT_TRUE(host.waitFor([&] { return tabs->tabBar()->profileBadge()->text() == "99+"; }));
  EXPECT_TRUE(std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0)));
  EXPECT_TRUE(std::dynamic_pointer_cast<QVPlaceholderViewController>(tabs->viewControllerForIndex(1)));
  // The third tab is the user's own corner.
  ASSERT_TRUE(std::dynamic_pointer_cast<QVMyProfileViewController>(tabs->viewControllerForIndex(2)));
  EXPECT_EQ(tabs->currentTabIndex(), 0);

  const auto& profile = tabs->tabBar()->profileBadge();
  EXPECT_FALSE(profile->isHidden());
  // 16 x 16 at y 3, widened by the badge itself to hold its text.
  EXPECT_GT(profile->frame().width(), 16);
  EXPECT_EQ(profile->frame().height(), 16);
  EXPECT_EQ(profile->frame().y(), 3);
  EXPECT_FALSE(tabs->tabBar()->timelineBadge()->isHidden());

  // What a person sees: the bar at the bottom, a red count on the third item
  // and a red dot on the first, nothing red on the publish item.
  auto picture = host.render();
  picture.write("main_tabs_badges");
  const ui::Rect bar{0, 617, 375, 50};
  const ui::Rect profileBadge = profile->convertRectToView(profile->bounds(), nullptr);
  const ui::Rect timelineDot =
      tabs->tabBar()->timelineBadge()->convertRectToView(tabs->tabBar()->timelineBadge()->bounds(), nullptr);
  EXPECT_GT(profileBadge.x(), 250);
  EXPECT_GE(profileBadge.y(), bar.y());
  EXPECT_GT(redIn(picture, profileBadge), 16u * 16 / 3) << "the count badge is drawn";
  EXPECT_GT(redIn(picture, timelineDot), 8u * 8 / 3) << "the timeline dot is drawn";
  EXPECT_LT(timelineDot.x(), 125);
  // White text inside the count badge.
  EXPECT_GT(picture.countWhere(profileBadge,
                               [](uint32_t p) {
                                 using namespace testsupport::pixels;
                                 return red(p) > 235 && green(p) > 235 && blue(p) > 235;
                               }),
            0u);
}

TEST_F(MainTabViewControllerTest, WithoutCountsTheProfileBadgeIsADotOrNothing) {
  signIn();
  auto settings = WSQVUserSettings::getInstance();
  settings->setNearbyIntroShown(true);
  settings->setChannelIntroShown(true);
  settings->setShouldShowMainSettingUpdateBadge(false);
  auto tabs = openTabs();
  const auto& profile = tabs->tabBar()->profileBadge();
  QVUnreadCounters::getInstance()->clearMessage();
  EXPECT_TRUE(profile->isHidden()) << "nothing waits";

  QVUnreadCounters::setSuggestCount(2);
  QVUnreadCounters::getInstance()->setActivityCount(1);  // posts the update
  EXPECT_FALSE(profile->isHidden());
  EXPECT_EQ(profile->text(), " ");
  EXPECT_EQ(profile->frame().width(), 8);
  EXPECT_EQ(profile->frame().height(), 8);
  EXPECT_EQ(profile->frame().y(), 7);
  auto picture = host.render();
  EXPECT_GT(redIn(picture, profile->convertRectToView(profile->bounds(), nullptr)), 8u * 8 / 3);

  // Signed out: no badge at all.
  WSQVAccountItem::getInstance()->reset();
  QVUnreadCounters::getInstance()->setActivityCount(2);
  EXPECT_TRUE(profile->isHidden());
  EXPECT_TRUE(tabs->tabBar()->timelineBadge()->isHidden());
}

TEST_F(MainTabViewControllerTest, ThePublishItemStartsPublishingBehindTheGateAndNeverBecomesCurrent) {
  std::vector<bool> starts;
  QVMainTabViewController::services().startPublishSession = [&starts](QVMainTabViewController&, bool picker) {
    starts.push_back(picker);
  };
  auto tabs = openTabs();
  host.driver().tap(tabPoint(1));
  host.settle();
  EXPECT_TRUE(starts.empty()) << "signed out: the login comes instead";
  EXPECT_TRUE(QVCheckLoginManager::getInstance()->presetLogin());
  EXPECT_EQ(tabs->currentTabIndex(), 0);
  QVCheckLoginManager::getInstance()->resetForTesting();
  host.navigationController()->dismissViewController(false);
  host.settle();

  signIn();
  host.driver().tap(tabPoint(1));
  host.settle();
  EXPECT_EQ(starts, std::vector<bool>{false});
  EXPECT_EQ(tabs->currentTabIndex(), 0);
  EXPECT_EQ(tabs->tabBar()->currentIndex(), 0);
  host.driver().longPress(tabPoint(1));
  host.settle();
  EXPECT_EQ(starts, (std::vector<bool>{false, true}));
}

TEST_F(MainTabViewControllerTest, TabsSwitchAndStayWhileAScreenIsPresentedOverThem) {
  auto tabs = openTabs();
  host.driver().tap(tabPoint(2));
  host.settle();
  EXPECT_EQ(tabs->currentTabIndex(), 2);
  EXPECT_EQ(tabs->title(), "我的");
  host.driver().tap(tabPoint(0));
  host.settle();
  EXPECT_EQ(tabs->currentTabIndex(), 0);

  auto over = std::make_shared<QVPlaceholderViewController>();
  tabs->presentChildViewController(over, false);
  host.settle();
  host.driver().tap(tabPoint(2));
  host.settle();
  EXPECT_EQ(tabs->currentTabIndex(), 0);
  EXPECT_EQ(tabs->tabBar()->currentIndex(), 0) << "the bar keeps showing the current tab";
}

// A person can choose the own tab and open a screen over the tabs while the
// tabs are still arriving (the launch's push has not ended): that screen's
// dismissal gives back the chosen tab, as drawn and as the bar marks it. (The
// tabs' first appearance never ended, and the dismissal put the home page
// back under a bar still marking the own tab: a tap on the own tab then
// refreshed the home page.)
TEST_F(MainTabViewControllerTest, AScreenOverTheArrivingTabsGivesBackTheChosenTab) {
  auto first = std::make_shared<QVPlaceholderViewController>();
  host.open(first);
  host.settle();
  auto tabs = QVMainTabViewController::make();
  host.navigationController()->pushViewController(tabs, true);
  ASSERT_EQ(tabs->currentTabIndex(), 0);
  // Nearly in place, the push not yet ended.
  fnd::RunLoop::main().runFor(ui::NavigationController::kTransitionDuration * 0.9);
  ASSERT_TRUE(host.navigationController()->isTransitioning());
  // The home page's marks in the top band: its segments' red.
  const ui::Rect band{0, 20, 375, 44};
  const size_t homeRed = redIn(host.render(), band);
  ASSERT_GT(homeRed, 20u) << host.render().write("arriving_tabs_home");
  host.driver().tap(tabPoint(2));
  ASSERT_EQ(tabs->currentTabIndex(), 2);
  auto over = std::make_shared<QVPlaceholderViewController>();
  host.navigationController()->presentViewController(over, false);
  host.settle();
  host.waitFor([] { return false; }, 1);
  over->dismissViewController(false);
  host.settle();
  EXPECT_EQ(tabs->currentTabIndex(), 2);
  EXPECT_EQ(tabs->tabBar()->currentIndex(), 2);
  auto picture = host.render();
  EXPECT_EQ(redIn(picture, band), 0u) << "the home page is drawn " << picture.write("arriving_tabs_after_dismissal");
}

TEST_F(MainTabViewControllerTest, TheWaveFollowsThePlayer) {
  auto tabs = openTabs();
  const auto& wave = tabs->tabBar()->musicWave();
  EXPECT_TRUE(!wave || wave->isHidden()) << "nothing played yet";
  auto post = std::make_shared<QVPostItem>();
  auto player = QVTFeedPlayer::getInstance();
  player->playObject(std::make_shared<QVFeedPlayingPlaceHolder>(post));
  host.settle();
  ASSERT_TRUE(tabs->tabBar()->musicWave());
  EXPECT_FALSE(tabs->tabBar()->musicWave()->isHidden());
  EXPECT_TRUE(tabs->tabBar()->musicWave()->isAnimating());
  player->pauseWithPlayerLevel(1);
  host.settle();
  EXPECT_FALSE(tabs->tabBar()->musicWave()->isAnimating());
  player->resumeWithPlayerLevel(1);
  host.settle();
  EXPECT_TRUE(tabs->tabBar()->musicWave()->isAnimating());
  player->stopWithPlayerLevel(1);
  host.settle();
  EXPECT_FALSE(tabs->tabBar()->musicWave()->isAnimating());
  EXPECT_TRUE(tabs->tabBar()->musicWave()->isHidden());
}

TEST_F(MainTabViewControllerTest, TheFirstDisplayLeavesTheTabsAloneInTheStackAndRunsTheAddressBookStepOnce) {
  signIn();
  int changeRecords = 0, uploads = 0;
  auto& services = QVMainTabViewController::services();
  // Location refused: the address book follows at once.
  svc::LocationManager::setAuthorizationStatus(svc::LocationAuthorizationStatus::Denied);
  const uint64_t starts = svc::LocationManager::startCount();
  services.getAddressbookChangeRecord = [&changeRecords] { ++changeRecords; };
  services.uploadAddressBookAgain = [&uploads] { ++uploads; };
  auto first = std::make_shared<QVPlaceholderViewController>();
  host.open(first);
  host.settle();
  auto tabs = QVMainTabViewController::make();
  host.navigationController()->pushViewController(tabs, false);
  host.settle();
  ASSERT_EQ(host.navigationController()->viewControllers().size(), 1u);
  EXPECT_EQ(host.navigationController()->viewControllers()[0], tabs);
  EXPECT_EQ(svc::LocationManager::startCount(), starts + 1);
  EXPECT_EQ(changeRecords, 1);
  EXPECT_EQ(uploads, 1);
  EXPECT_TRUE(tabs->didAddressBookService());

  // Appearing again runs none of it; a second main tab object runs it once.
  auto pushed = std::make_shared<QVPlaceholderViewController>();
  host.navigationController()->pushViewController(pushed, false);
  host.settle();
  host.navigationController()->popViewController(false);
  host.settle();
  EXPECT_EQ(changeRecords, 1);
  EXPECT_EQ(svc::LocationManager::startCount(), starts + 1);
  auto second = QVMainTabViewController::make();
  host.navigationController()->pushViewController(second, false);
  host.settle();
  EXPECT_EQ(changeRecords, 2);
  EXPECT_EQ(svc::LocationManager::startCount(), starts + 2);
}

// The first display's location step over the platform's location stand-in, as
// a table of worlds and events: the tabs are the shared service's delegate,
// the address-book step follows the fix, a refusal or a failure (never before
// one of them: the service sets no time limit), and every answer stops the
// updates.
TEST_F(MainTabViewControllerTest, TheLocationStepOverTheLocationService) {
  using Status = svc::LocationAuthorizationStatus;
  struct World {
    const char* name;
    std::optional<svc::Coordinate> position;
    Status permission;
    bool servicesOn;
    const char* version;
    bool fix;                // the service reported a fix
    bool answeredAtDisplay;  // the address-book step ran once the display settled
    bool failureAfter;       // a location failure told later ends the wait
  };
  const World worlds[] = {
      {"a fix", svc::Coordinate{30.25, 120.15}, Status::AuthorizedWhenInUse, true, "9.0", true, true, false},
      {"asked, allowed", svc::Coordinate{31.2, 121.4}, Status::NotDetermined, true, "9.0", true, true, false},
      {"refused", svc::Coordinate{30.25, 120.15}, Status::Denied, true, "9.0", false, true, false},
      {"services off", svc::Coordinate{30.25, 120.15}, Status::AuthorizedWhenInUse, false, "9.0", false, true, false},
      {"services off below 8", svc::Coordinate{30.25, 120.15}, Status::AuthorizedWhenInUse, false, "7.1", false, true,
       false},
      {"no fix, then a failure", std::nullopt, Status::AuthorizedWhenInUse, true, "9.0", false, false, true},
  };
  for (const auto& w : worlds) {
    SCOPED_TRACE(w.name);
    QVTLocationManager::resetForTesting();
    svc::LocationManager::resetForTesting();
    signIn();
    auto facts = fnd::Device::current();
    facts.systemVersion = w.version;
    fnd::Device::setCurrentForTesting(facts);
    svc::LocationManager::setPosition(w.position);
    svc::LocationManager::setLocationServicesEnabled(w.servicesOn);
    svc::LocationManager::setAuthorizationStatus(w.permission);
    int changeRecords = 0;
    QVMainTabViewController::services().getAddressbookChangeRecord = [&changeRecords] { ++changeRecords; };
    auto tabs = openTabs();
    EXPECT_EQ(QVTLocationManager::getInstance()->delegate(), tabs);
    EXPECT_EQ(changeRecords, w.answeredAtDisplay ? 1 : 0);
    if (w.failureAfter) {
      time.clock().advanceBy(300);
      host.settle();
      EXPECT_EQ(changeRecords, 0) << "no answer, no address-book step";
      svc::LocationManager::reportErrorForTesting(
          fnd::Error::make(svc::kLocationErrorDomain, svc::kLocationErrorLocationUnknown));
      host.settle();
      EXPECT_EQ(changeRecords, 1);
    }
    EXPECT_TRUE(tabs->didAddressBookService());
    EXPECT_EQ(QVTLocationManager::getInstance()->didUpdateLocation(), w.fix);
    EXPECT_FALSE(QVTLocationManager::getInstance()->locationManager()->isUpdatingLocation()) << "updates stopped";
    // A later fix or error changes nothing: the step ran once.
    svc::LocationManager::setPosition(svc::Coordinate{22.5, 114.1});
    host.settle();
    EXPECT_EQ(changeRecords, 1);
  }
}

TEST_F(MainTabViewControllerTest, TheFeedbackMailNamesTheDeviceVersionAndAccount) {
  signIn();
  std::string url = QVMainTabViewController::feedbackMailURL();
  EXPECT_EQ(url.rfind("mailto:?to=", 0), 0u) << url;
  EXPECT_NE(url.find("&subject=%5B"), std::string::npos) << url;
  EXPECT_NE(url.find("%3C42%3E"), std::string::npos) << "the user id in angle brackets: " << url;
  EXPECT_EQ(url.find(' '), std::string::npos) << url;
}

}  // namespace
