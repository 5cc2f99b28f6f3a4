// The home container: it opens on "精选" whatever the stored type holds, or on
// the page chosen before its first display; afterwards a switch scrolls, and
// every page change stores the type and asks the data hub for counters; the
// dot follows the timeline count; list pages get the 64/50 inset. Each page is
// drawn over the loopback API and checked by pixels.
#include <gtest/gtest.h>

#include <string>

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Channels/QVTimelineChannelViewController.h"
#include "Class/Controllers/Feeds/QVTimelineFeatureViewController.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Class/Controllers/RUXI-Common/QVViewPagerScrollingNavigationView.h"
#include "Class/Controllers/RUXI-Common/TabView.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// The argument is pasted in unquoted, so it must itself be valid JSON: homeEnvelope("{}") gives
// {"meta":{"status":200,"msg":"OK"},"response":{}}.
std::string homeEnvelope(const std::string& response) {
  return R"({"meta":{"status":200,"msg":"OK"},"response":)" + response + "}";
}

class QVTimelineScrollViewControllerTest : public testsupport::ScreenTest {
 protected:
  // The routes are set while the fixture is built, before a test makes its home, so the first
  // loads of the pages already find their replies.
  QVTimelineScrollViewControllerTest() {
    api.fallback(homeEnvelope("{}"));
    api.route("GET", "/api/v2/tag/recommend/general/banners", homeEnvelope(R"({"banners":{"list":[]}})"));
    api.route("GET", "/api/v2/timeline/channel", homeEnvelope(R"({"discoveries":{"list":[]}})"));
    // One recommended tag gives the channels page something to draw; EachPageIsDrawnUnderTheStrip
    // waits for its rows before it counts dark pixels.
    api.route("GET", "/api/v2/tag/recommend/general/find",
              homeEnvelope(R"({"recommends":{"list":[{"tag":"夜晚","postCount":3,"subscribedCount":2}]}})"));
  }
  // The player and the unread count are shared state that outlives a test. A count left above zero
  // would spoil the hidden dot that TheDotFollowsTheTimelineCount expects at its start.
  ~QVTimelineScrollViewControllerTest() override {
    QVTFeedPlayer::getInstance()->resetForTesting();
    QVUnreadCounters::setTimelineCount(0);
  }
  // The home is initialised but not yet displayed, so a test can still act on it before host.open,
  // as ASwitchBeforeTheFirstDisplayOnlyChoosesThePage does.
  std::shared_ptr<QVTimelineScrollViewController> makeHome() {
    auto home = std::make_shared<QVTimelineScrollViewController>();
    home->init();
    return home;
  }
  static int64_t storedType() { return WSQVUserSettings::getInstance()->timelineDisplayingType(); }
};

}  // namespace

TEST_F(QVTimelineScrollViewControllerTest, ItOpensOnFeaturedWhateverTheStoredTypeHolds) {
  // 2 is a valid page, so a home that opened on the stored type would show "动态" and fail the check
  // for 0 below.
  WSQVUserSettings::getInstance()->setTimelineDisplayingType(2);
  auto home = makeHome();
  host.open(home);
  host.settle();
  EXPECT_EQ(home->currentDisplayingType(), 0u);
  // A cast to the wrong class gives null, so these three checks fix which controller stands at
  // which index, in the same order as the tab titles.
  EXPECT_TRUE(std::dynamic_pointer_cast<QVTimelineFeatureViewController>(home->viewControllerForIndex(0)));
  EXPECT_TRUE(std::dynamic_pointer_cast<QVTimelineChannelViewController>(home->viewControllerForIndex(1)));
  EXPECT_TRUE(std::dynamic_pointer_cast<QVTimelinePostViewController>(home->viewControllerForIndex(2)));
  EXPECT_EQ(home->tabItems(), (std::vector<std::string>{"精选", "频道", "动态"}));
  EXPECT_TRUE(home->navigationBarHidden());
  EXPECT_EQ(home->defaultTableContentInset().top, 64);
  EXPECT_EQ(home->defaultTableContentInset().bottom, 50);
  // The inset is checked again on the page's own table: the home's default has no effect unless it
  // reaches the list.
  auto featured = std::dynamic_pointer_cast<QVTimelineFeatureViewController>(home->viewControllerForIndex(0));
  EXPECT_EQ(featured->tableView()->contentInset().top, 64);
  EXPECT_EQ(featured->tableView()->contentInset().bottom, 50);
}

TEST_F(QVTimelineScrollViewControllerTest, ASwitchBeforeTheFirstDisplayOnlyChoosesThePage) {
  auto home = makeHome();
  // This must come before host.open: with nothing displayed yet there is no page to scroll from,
  // and the index becomes the opening page. The home's type and the pager's tab are both checked,
  // since they have to agree.
  home->switchToTypeAnimated(2, false);
  host.open(home);
  host.settle();
  EXPECT_EQ(home->currentDisplayingType(), 2u);
  EXPECT_EQ(home->viewPager()->activeTabIndex(), 2u);
}

TEST_F(QVTimelineScrollViewControllerTest, EveryPageChangeStoresTheTypeAndAsksForCounters) {
  auto account = WSQVAccountItem::getInstance();
  account->setAccessToken(std::string("tok-home"));
  account->setUid(std::string("42"));
  auto home = makeHome();
  host.open(home);
  host.settle();
  // 7 is no page index, so a stored 1 further down can have come from nothing but the page change.
  WSQVUserSettings::getInstance()->setTimelineDisplayingType(7);

  // A tab tap on "频道".
  host.driver().tapView(*home->viewPager()->tabViewAtIndex(1));
  // The frames let the scroll run to its end before the type is read.
  host.driver().advanceFrames(60);
  host.settle();
  EXPECT_EQ(home->currentDisplayingType(), 1u);
  EXPECT_EQ(storedType(), 1);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/countEx") >= 1; }));

  // The same page or one past the last: nothing changes, nothing is stored.
  WSQVUserSettings::getInstance()->setTimelineDisplayingType(7);
  // Pages run from 0 to 2, so 1 is the page already shown and 3 is out of range. The 7 stored just
  // before would be overwritten if either call went through.
  home->switchToTypeAnimated(1, true);
  home->switchToTypeAnimated(3, true);
  host.driver().advanceFrames(60);
  EXPECT_EQ(home->currentDisplayingType(), 1u);
  EXPECT_EQ(storedType(), 7);

  // A switch made from code has to end like the tab tap: once the scroll is over, the home's type
  // and the stored type both read 2.
  home->switchToTypeAnimated(2, true);
  host.driver().advanceFrames(60);
  host.settle();
  EXPECT_EQ(home->currentDisplayingType(), 2u);
  EXPECT_EQ(storedType(), 2);
  // The account is a singleton, so it is signed out again by hand; the sign-in introduction
  // checked in EachPageIsDrawnUnderTheStrip needs a signed-out user.
  account->setAccessToken(std::nullopt);
  account->setUid(std::nullopt);
}

TEST_F(QVTimelineScrollViewControllerTest, TheDotFollowsTheTimelineCount) {
  auto home = makeHome();
  host.open(home);
  host.settle();
  const auto& dot = home->timelineBadgeView();
  EXPECT_TRUE(dot->isHidden());
  // On a strip 375 wide the right edge is at 337, so the dot spans x 327 to 337, inside the third
  // tab's part (250 to 375).
  EXPECT_EQ(dot->frame().width(), 10);
  EXPECT_EQ(dot->frame().y(), 28);
  EXPECT_EQ(dot->frame().maxX(), home->navigationView()->bounds().width() - 38);
  QVUnreadCounters::setTimelineCount(5);
  // Setting the count alone is not enough for the test; the notification tells the home to read
  // it. Nothing settles before the next check, so the dot has to change during the post itself.
  fnd::NotificationCenter::defaultCenter().post(kQVMessageCountUpdatedNotification, nullptr);
  EXPECT_FALSE(dot->isHidden());
  auto picture = host.render();
  // A null target view converts to window coordinates, which are those of the rendered picture.
  const ui::Rect area = dot->convertRectToView(dot->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(area,
                               [](uint32_t p) {
                                 using namespace testsupport::pixels;
                                 return red(p) > 190 && green(p) < 110 && blue(p) < 110;
                               }),
            30u);
  QVUnreadCounters::setTimelineCount(0);
  fnd::NotificationCenter::defaultCenter().post(kQVMessageCountUpdatedNotification, nullptr);
  EXPECT_TRUE(dot->isHidden());
}

TEST_F(QVTimelineScrollViewControllerTest, EachPageIsDrawnUnderTheStrip) {
  auto home = makeHome();
  host.open(home);
  host.settle();
  auto red = [](uint32_t p) {
    return testsupport::pixels::red(p) > 190 && testsupport::pixels::green(p) < 90 && testsupport::pixels::blue(p) < 90;
  };
  for (long type : {0L, 1L, 2L}) {
    SCOPED_TRACE(type);
    // The loop begins with the page already shown, so type 0 checks the opening state. The switch
    // is not animated; the frames and the second settle leave time for what the new page starts.
    home->switchToTypeAnimated(type, false);
    host.settle();
    host.driver().advanceFrames(30);
    host.settle();
    if (type == 1) {
      auto channels = std::dynamic_pointer_cast<QVTimelineChannelViewController>(home->viewControllerForIndex(1));
      // Without this wait the picture could be taken before the tag reply has become rows, and the
      // dark pixel count would find no text.
      ASSERT_TRUE(host.waitFor([&] { return channels->rows().cellItemsCount() >= 2; }));
      host.settle();
    }
    auto picture = host.render();
    picture.write("home-" + std::to_string(type));
    // The channels page draws its row's text, the followed page its introduction, under the strip
    // (the featured page has no entries here).
    if (type != 0) {
      EXPECT_GT(picture.countWhere({0, 64, 375, 600}, [](uint32_t p) { return testsupport::pixels::red(p) < 140; }),
                50u);
    }
    // The active tab's red underline sits under its own third of the strip.
    const double third = 375.0 / 3;
    // Tab k is sampled from x = 125 * k, between y 40 and 64. For type 1 the red must lie in x 125
    // to 250, while the other two thirds may hold fewer than 10 such pixels.
    for (long tab : {0L, 1L, 2L}) {
      const size_t n = picture.countWhere({third * static_cast<double>(tab), 40, third, 24}, red);
      if (tab == type) {
        EXPECT_GT(n, 50u);
      } else {
        EXPECT_LT(n, 10u);
      }
    }
  }
  // The followed page signed out: the introduction's red sign-in button over the list.
  auto followed = std::dynamic_pointer_cast<QVTimelinePostViewController>(home->viewControllerForIndex(2));
  ASSERT_NE(followed->needLoginIntrolView(), nullptr);
}
