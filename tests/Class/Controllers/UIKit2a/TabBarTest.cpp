// The main tab bar (layouts, taps, the publish square, long presses, badges),
// a screen's own tab bar reporting to the main tab screen, and the second
// family's tab bar.
#include <gtest/gtest.h>

#include <set>

#include "Class/App/QVDataHelper.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/RUXI-Common/HJBadgeView.h"
#include "Class/Controllers/RUXI-Common/HJTabBar.h"
#include "Class/Controllers/RUXI-Common/HJTabBarButton.h"
#include "Class/Controllers/RUXI-Common/HJTabBarItem.h"
#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Class/Controllers/RUXI-Common/QVTabBar.h"
#include "Class/Controllers/RUXI-Common/QVTabBarButton.h"
#include "Class/Controllers/RUXI-Common/QVTabBarItem.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Renderer.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

using namespace uikittest;

namespace {

// A missing colour on either side counts as a mismatch, so two nulls do not compare equal and a
// button that lost its colour fails the check.
bool sameTabColour(const ui::ColorRef& a, const ui::ColorRef& b) { return a && b && a->isEqual(*b); }

class TabBarTest : public UIKitTest {};

// Records the reports, with the bar's current index at the time of each.
template <class Bar, class Delegate>
struct TabReports : Delegate {
  using Op = typename Delegate::Operation;
  // Each entry is the kind of report and the index, for example "another 2", in the order the bar
  // sent them.
  std::vector<std::string> events;
  // Runs parallel to events, one entry per report. It shows whether the bar had already moved its
  // selection when it called the delegate.
  std::vector<long> currentAtReport;
  // Operations the delegate claims not to answer. It starts empty, so everything is answered until
  // a test inserts one, which takes effect on the live bar.
  std::set<Op> refused;
  // Stands in for an optional-method check: the bar's behaviour depends on this answer as well as
  // on the calls it makes.
  bool tabBarDelegateAnswers(Op op) const override { return !refused.count(op); }
  // Reads the index from the bar inside the call, because reading it after the touch would hide a
  // selection that changed too late.
  void note(Bar& bar, const char* what, long index) {
    events.push_back(std::string(what) + " " + std::to_string(index));
    currentAtReport.push_back(bar.currentIndex());
  }
  void tabBarAnotherTabDidPressed(Bar& bar, long i) override { note(bar, "another", i); }
  void tabBarSameTabDidPressed(Bar& bar, long i) override { note(bar, "same", i); }
  void tabBarCustomHandleTabDidPressed(Bar& bar, long i) override { note(bar, "custom", i); }
  void tabBarTabDidLongPressed(Bar& bar, long i) override { note(bar, "long", i); }
};

// The wave report belongs to the main bar's delegate, so it is added here and not in the shared
// template, which also serves the second family's delegate.
struct MainTabReports : TabReports<QVTabBar, QVTabBarDelegate> {
  void tabBarMusicWaveDidPressed(QVTabBar& bar, long i) override { note(bar, "wave", i); }
};
using SecondTabReports = TabReports<HJTabBar, HJTabBarDelegate>;

// The order fixes the indexes the tests use: timeline is 0, publish is 1 and mine is 2.
std::vector<std::shared_ptr<QVTabBarItem>> mainTabItems() {
  auto timeline = std::make_shared<QVTabBarItem>("", "tabbar_icon_timeline", "tabbar_icon_timeline_h");
  auto publish = std::make_shared<QVTabBarItem>(std::nullopt, "tabbar_icon_publish", "tabbar_icon_publish_h");
  // Makes the publish tab report "custom" and leave the selection alone, as long as the delegate
  // answers that operation.
  publish->setCustomHandle(true);
  publish->setDoubleTapHandle(true);
  auto mine = std::make_shared<QVTabBarItem>("", "tabbar_icon_mine", "tabbar_icon_mine_h");
  return {timeline, publish, mine};
}

// A bar on a plain screen of the window, its bottom at the window's bottom.
std::shared_ptr<QVTabBar> showMainBar(ui::Window& window, const std::shared_ptr<QVTabBarDelegate>& delegate) {
  // The bar is given only its bottom edge. With a height of 50 it starts at y = 430, which is why
  // the touches in these tests use y = 455, its middle.
  auto bar = QVTabBar::initWithTabBarItemsBottom(mainTabItems(), 480);
  bar->setDelegate(delegate);
  window.addSubview(bar);
  ui::TestDriver::settle();
  return bar;
}

}  // namespace

TEST_F(TabBarTest, MainBarSharesTheWidthAndMakesRoomForTheIndicatorWhilePlaying) {
  auto bar = showMainBar(*window, nullptr);
  EXPECT_EQ(bar->frame(), (ui::Rect{0, 430, 320, 50}));
  EXPECT_EQ(bar->currentIndex(), 0);
  EXPECT_TRUE(bar->timelineBadge()->isHidden());
  EXPECT_TRUE(bar->profileBadge()->isHidden());
  // The rows go from stopped to playing and back, so the last one proves that the wide layout
  // returns after the indicator has been shown.
  struct Case {
    bool playing;
    double width;
    // Half the tab's unrounded width plus 6: 80 / 2 + 6 = 46 while playing, and about 59.33
    // otherwise. The rounded button width of 107 would give 59.5 instead.
    double badgeLeft;
  } cases[] = {{false, 107, 320.0 / 3 * 0.5 + 6}, {true, 80, 46}, {false, 107, 320.0 / 3 * 0.5 + 6}};
  // Set before the reloads, so each new set of buttons has to take its highlight from the bar's
  // stored index.
  bar->setCurrentIndex(2);
  for (const auto& c : cases) {
    bar->reloadTabItemsWithPlaying(c.playing);
    ASSERT_EQ(bar->tabBarButtons().size(), 3u);
    for (long j = 0; j < 3; ++j) {
      auto b = bar->tabBarButtonForIndex(j);
      // Without the indicator 320 / 3 rounds to 107, so the third button ends at 321, one point
      // past the bar. While playing, the width is split in four and gives 80. The buttons start at
      // y = 1, below the top line.
      EXPECT_EQ(b->frame(), (ui::Rect{j * c.width, 1, c.width, 49})) << c.playing;
      EXPECT_EQ(b->tag(), j);
      EXPECT_EQ(b->isTabHighLighted(), j == 2) << "the current tab keeps its highlight";
    }
    EXPECT_EQ(bar->musicWave()->isHidden(), !c.playing);
    // The indicator keeps the right quarter's frame even while hidden; a reload only switches its
    // visibility.
    EXPECT_EQ(bar->musicWave()->frame(), (ui::Rect{240, 0, 80, 50}));
    EXPECT_DOUBLE_EQ(bar->timelineBadge()->frame().x(), c.badgeLeft);
    // The badges are single views that outlive a reload, so they must end up on the new first and
    // last buttons.
    EXPECT_EQ(bar->timelineBadge()->superviewPtr(), bar->tabBarButtonForIndex(0).get());
    EXPECT_EQ(bar->profileBadge()->superviewPtr(), bar->tabBarButtonForIndex(2).get());
    // Only the bar's current buttons are its subviews.
    size_t buttons = 0;
    // The cast is null for subviews of other types, and the comparison adds 0 or 1. Old buttons
    // left behind by a reload would push the count above three.
    for (const auto& v : bar->subviews()) buttons += dynamic_cast<QVTabBarButton*>(v.get()) != nullptr;
    EXPECT_EQ(buttons, 3u);
  }
  EXPECT_EQ(bar->timelineBadge()->frame().size, (ui::Size{8, 8}));
  // An index just outside either end gives null, so callers must check the result.
  EXPECT_EQ(bar->tabBarButtonForIndex(-1), nullptr);
  EXPECT_EQ(bar->tabBarButtonForIndex(3), nullptr);
  // The index is stored without being clamped to the three tabs. An index with no button simply
  // leaves every tab without a highlight.
  bar->setCurrentIndex(7);
  EXPECT_EQ(bar->currentIndex(), 7);
  for (const auto& b : bar->tabBarButtons()) EXPECT_FALSE(b->isTabHighLighted());
}

TEST_F(TabBarTest, WhilePlayingTheRightQuarterShowsSixRedBarsOnTheBarAndNothingElse) {
  auto bar = showMainBar(*window, nullptr);
  bar->reloadTabItemsWithPlaying(true);
  bar->musicWave()->startMusicAnimation();
  driver->settle();
  // The quarter is (240, 430, 80, 50): six bars one point wide in slots three
  // points apart from x = 32 of it, each half a point right of its slot,
  // standing on y = 35 of it with their first heights.
  const double heights[6] = {7, 16, 12, 7, 16, 12};
  // These frames are in the indicator's own coordinates. Bar 1, for example, is at x = 35.5 with
  // its top at 35 - 16 = 19.
  const auto& bars = bar->musicWave()->layers();
  ASSERT_EQ(bars.size(), 6u);
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(bars[i]->frame(), (ui::Rect{32.5 + 3.0 * static_cast<double>(i), 35 - heights[i], 1, heights[i]})) << i;
  // Scale 2 gives two device pixels per point in each direction, hence the factor 2 in the loops
  // below.
  auto shot = ui::Renderer::render(*window, 2);
  ASSERT_NE(shot, nullptr);
  // Every device pixel of the quarter under the bar's top line is the bar's
  // white or, inside a bar, the brand red.
  int wrong = 0;
  // Keeps only the first mismatch, in points, so that a failure names one place to look at and not
  // thousands.
  std::string first;
  // Starts at 431 because the row of points at 430 holds the bar's top line, which is not white.
  for (int py = 2 * 431; py < 2 * 480; ++py)
    for (int px = 2 * 240; px < 2 * 320; ++px) {
      // The centre of the pixel in points. Centres fall on quarters, such as 272.25 and 272.75,
      // while the bar edges fall on halves or whole points, so the strict comparisons below never
      // meet a tie.
      double x = (px + 0.5) / 2, y = (py + 0.5) / 2;
      bool inBar = false;
      for (int i = 0; i < 6; ++i) {
        // The same geometry in window coordinates: 240 + 32.5 = 272.5 for the first bar's left
        // edge and 430 + 35 = 465 for the baseline.
        double left = 272.5 + 3 * i;
        inBar |= x > left && x < left + 1 && y > 465 - heights[i] && y < 465;
      }
      uint32_t p = shot->rgbaAt(px, py);
      bool ok = inBar ? themetest::near(p, 218, 55, 42, 2) : themetest::near(p, 255, 255, 255, 2);
      // The count goes up only for a bad pixel, and the post-increment is zero just once, so later
      // failures do not overwrite the first place.
      if (!ok && wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y) + (inBar ? " in a bar" : "");
    }
  EXPECT_EQ(wrong, 0) << "first wrong pixel at " << first;
}

TEST_F(TabBarTest, TabsReportOtherSameCustomAndLongPresses) {
  auto reports = std::make_shared<MainTabReports>();
  auto bar = showMainBar(*window, reports);
  // Tab 2 switches as the finger lands, highlighted before the delegate hears.
  driver->touchDown({260, 455});
  EXPECT_EQ(reports->events, (std::vector<std::string>{"another 2"}));
  // The index is already 2 inside the callback, so a delegate may rely on currentIndex() when it
  // handles the report.
  EXPECT_EQ(reports->currentAtReport.back(), 2);
  driver->touchUp({260, 455});
  // Tab 2 is already selected, so the same press now counts as a repeat and not as a change.
  driver->tap({250, 455});
  EXPECT_EQ(reports->events.back(), "same 2");
  EXPECT_TRUE(bar->tabBarButtonForIndex(2)->isTabHighLighted());
  // The publish tab: only a release inside the 49-point square in its middle.
  auto publish = bar->tabBarButtonForIndex(1);
  // The side insets are (107 - 49) / 2 = 29, which leaves a 49-point square from x = 136 to 185 in
  // the bar.
  EXPECT_EQ(publish->hitTestEdgeInsets(), (ui::EdgeInsets{0, 29, 0, 29}));
  size_t before = reports->events.size();
  // x = 127 is inside the publish button but left of its square at 136, so no report may come.
  driver->tap({107 + 20, 455});
  EXPECT_EQ(reports->events.size(), before);
  driver->tap({160, 455});
  EXPECT_EQ(reports->events.back(), "custom 1");
  // The custom report leaves the selection where it was; acting on it is up to the delegate.
  EXPECT_EQ(bar->currentIndex(), 2);
  // A long press is reported once, when it is recognised.
  before = reports->events.size();
  driver->touchDown({160, 455});
  // Long enough for the press to be recognised while the finger is still down, so the report
  // cannot come from the release.
  fnd::RunLoop::main().runFor(0.6);
  ASSERT_EQ(reports->events.size(), before + 1);
  EXPECT_EQ(reports->events.back(), "long 1");
  // Holding on and then letting go must add neither a second "long" nor a "custom" report.
  fnd::RunLoop::main().runFor(0.6);
  driver->touchUp({160, 455});
  EXPECT_EQ(reports->events.size(), before + 1);
  // The indicator reports -1.
  bar->reloadTabItemsWithPlaying(true);
  driver->settle();
  // x = 280 is inside the indicator's quarter, 240 to 320. It is not a tab, so its report carries
  // -1 where a tab would give its index.
  driver->tap({280, 455});
  EXPECT_EQ(reports->events.back(), "wave -1");
  // A delegate that does not answer the custom report: the publish tab is an
  // ordinary tab.
  bar->reloadTabItemsWithPlaying(false);
  // The wide layout has to be back before the next tap: while playing, tab 1 covers 80 to 160, and
  // x = 160 would fall on its edge.
  driver->settle();
  reports->refused.insert(QVTabBarDelegate::Operation::CustomHandleTabDidPressed);
  driver->tap({160, 455});
  // Refusing the custom report does more than silence it: the press falls back to the normal path,
  // which selects tab 1 and reports it as a change.
  EXPECT_EQ(reports->events.back(), "another 1");
  EXPECT_EQ(bar->currentIndex(), 1);
  // Unanswered reports are skipped.
  reports->refused.insert(QVTabBarDelegate::Operation::SameTabDidPressed);
  before = reports->events.size();
  // Tab 1 is now selected, so this press would be "same 1". With that operation refused, the bar
  // must not call the delegate at all.
  driver->tap({160, 455});
  EXPECT_EQ(reports->events.size(), before);
}

TEST_F(TabBarTest, TabButtonsLayOutIconAndTitleBandsAndTheirColours) {
  auto item = std::make_shared<QVTabBarItem>("首页", "tabbar_icon_timeline", "tabbar_icon_timeline_h");
  item->setEdgeInsets({3, 0, 0, 0});
  auto button = std::make_shared<QVTabBarButton>(ui::Rect{0, 1, 107, 49}, item);
  // The button is in no window, so its layout has to be forced before the frames can be read.
  button->layoutIfNeeded();
  EXPECT_EQ(button->imageView()->frame(), (ui::Rect{0, 8, 107, 31}));
  // The title band starts half a point below the icon band, which ends at 8 + 31 = 39, and runs to
  // 51.5, past the button's own height of 49.
  EXPECT_EQ(button->titleLabel()->frame(), (ui::Rect{0, 39.5, 107, 12}));
  EXPECT_EQ(button->titleLabel()->font()->pointSize(), 10);
  EXPECT_TRUE(sameTabColour(button->titleColorForState(ui::ControlState::Normal), UIColorRUXI::ruxiTabBarTextColor()));
  ASSERT_NE(button->imageForState(ui::ControlState::Normal), nullptr);
  // The highlight replaces the colour and image of the Normal state instead of using another
  // control state, so the checks below still ask for Normal.
  button->setTabHighLighted(true);
  EXPECT_TRUE(
      sameTabColour(button->titleColorForState(ui::ControlState::Normal), UIColorRUXI::ruxiTabBarTextHighlightColor()));
  EXPECT_EQ(button->imageForState(ui::ControlState::Normal), ui::Image::imageNamed("tabbar_icon_timeline_h"));

  // Without a title the icon takes the whole button and the label is hidden, so no bands are laid
  // out.
  auto iconOnly = std::make_shared<QVTabBarItem>(std::nullopt, "tabbar_icon_publish", "tabbar_icon_publish_h");
  // An inverse item gives the button a red background and a white title colour.
  iconOnly->setInverse(true);
  auto publish = std::make_shared<QVTabBarButton>(ui::Rect{0, 1, 107, 49}, iconOnly);
  publish->layoutIfNeeded();
  EXPECT_EQ(publish->imageView()->frame(), (ui::Rect{0, 0, 107, 49}));
  EXPECT_TRUE(publish->titleLabel()->isHidden());
  EXPECT_TRUE(sameTabColour(publish->backgroundColor(), UIColorRUXI::ruxiRedColor()));
  EXPECT_TRUE(sameTabColour(publish->titleColorForState(ui::ControlState::Normal), ui::Color::whiteColor()));
}

TEST_F(TabBarTest, AScreensOwnTabBarSitsAtTheBottomAndReportsToTheMainTabScreen) {
  // The counter is shared and set before the screen exists, so the new bar has to read it while
  // being set up.
  QVUnreadCounters::setTimelineCount(3);
  auto screen = std::make_shared<NamedScreen>();
  screen->setShowTabBar(true);
  window->setRootViewController(screen);
  driver->settle();
  auto bar = screen->tabBar();
  EXPECT_EQ(bar->superviewPtr(), screen->view().get());
  // Being the last subview puts the bar above the screen's other content.
  EXPECT_EQ(screen->view()->subviews().back(), bar);
  EXPECT_EQ(bar->frame(), (ui::Rect{0, screen->view()->bounds().height() - 50, 320, 50}));
  EXPECT_FALSE(bar->timelineBadge()->isHidden());
  EXPECT_EQ(bar->profileBadge()->frame(), (ui::Rect{58, 7, 8, 8}));
  ASSERT_EQ(bar->tabbarItems().size(), 3u);
  EXPECT_EQ(bar->tabbarItems()[0]->edgeInsets(), (ui::EdgeInsets{3, 0, 0, 0}));
  EXPECT_FALSE(bar->tabbarItems()[1]->title().has_value());
  EXPECT_TRUE(bar->tabbarItems()[1]->customHandle());
  EXPECT_EQ(bar->tabbarItems()[2]->edgeInsets(), (ui::EdgeInsets{2, 0, 0, 0}));

  auto main = QVMainTabViewController::getInstance();
  EXPECT_EQ(main->currentTabIndex(), 0);
  // This bar belongs to the plain screen, not to the main tab screen, yet the press has to change
  // the main tab screen's index.
  driver->tapView(*bar->tabBarButtonForIndex(2));
  EXPECT_EQ(main->currentTabIndex(), 2) << "the pressed index reaches the main tab screen unchanged";
  EXPECT_EQ(QVMainTabViewController::getInstance(), main);

  // A bar made after the count drops to zero hides its badge. This also leaves the shared counter
  // at zero for whatever runs next.
  QVUnreadCounters::setTimelineCount(0);
  auto quiet = std::make_shared<NamedScreen>();
  EXPECT_TRUE(quiet->tabBar()->timelineBadge()->isHidden());
}

TEST_F(TabBarTest, SecondFamilyTabsSelectReportAndCarryBadges) {
  auto home = std::make_shared<HJTabBarItem>("首页", "tabbar_icon_timeline", "tabbar_icon_timeline_h");
  home->setBadgeViewtype(3);
  auto add = std::make_shared<HJTabBarItem>(std::nullopt, "tabbar_icon_publish", "tabbar_icon_publish_h");
  add->setCustomHandle(true);
  add->setDoubleTapHandle(true);
  auto text = std::make_shared<HJTabBarItem>("我", std::nullopt, std::nullopt);
  text->setShowHorizontalLine(true);
  auto reports = std::make_shared<SecondTabReports>();
  // The background image and the top line colour are both null here. The bar takes its bottom and
  // its height, so its top is 480 - 50 = 430.
  auto bar =
      HJTabBar::initWithTabBarItemsBackgrounImageBottomHeightTopLineColor({home, add, text}, nullptr, 480, 50, nullptr);
  bar->setDelegate(reports);
  window->addSubview(bar);
  driver->settle();
  EXPECT_EQ(bar->frame(), (ui::Rect{0, 430, 320, 50}));
  EXPECT_TRUE(bar->clipsToBounds());
  EXPECT_EQ(bar->topLineView()->frame(), (ui::Rect{0, 0, 320, 1}));
  // Unlike the main bar's, these buttons start at y = 0 and use the full height of 50. Three of
  // 107 end at 321, and the bar clips the extra point.
  for (long k = 0; k < 3; ++k) EXPECT_EQ(bar->tabBarButtonForIndex(k)->frame(), (ui::Rect{k * 107.0, 0, 107, 50}));
  EXPECT_EQ(bar->tabBarButtonForIndex(-1), nullptr);
  EXPECT_EQ(bar->tabBarButtonForIndex(3), nullptr);
  EXPECT_EQ(bar->tabBarItemForIndex(3), nullptr);
  EXPECT_EQ(bar->currentIndex(), 0);

  // Defaults of a nil font and nil colours; layouts of the three kinds of tab.
  auto first = bar->tabBarButtonForIndex(0);
  EXPECT_EQ(first->titleLabel()->font()->pointSize(), 10);
  auto third = bar->tabBarButtonForIndex(2);
  EXPECT_TRUE(sameTabColour(third->titleColorForState(ui::ControlState::Normal), ui::Color::lightGrayColor()));
  // The icon band ends at y = 35 and the title band starts at 33, so the two overlap by two
  // points.
  EXPECT_EQ(first->imageView()->frame(), (ui::Rect{0, 5, 107, 30}));
  EXPECT_EQ(first->titleLabel()->frame(), (ui::Rect{0, 33, 107, 20}));
  auto icon = bar->tabBarButtonForIndex(1);
  EXPECT_EQ(icon->imageView()->frame(), (ui::Rect{0, 0, 107, 50}));
  EXPECT_TRUE(icon->titleLabel()->isHidden());
  EXPECT_EQ(third->titleLabel()->frame(), (ui::Rect{0, 0, 107, 50}));
  EXPECT_TRUE(third->imageView()->isHidden());

  driver->tap({250, 455});
  driver->tap({250, 455});
  EXPECT_EQ(reports->events, (std::vector<std::string>{"another 2", "same 2"}));
  // As with the main bar, the selection moves before the delegate is told.
  EXPECT_EQ(reports->currentAtReport.front(), 2);
  // The action tab fires on release only and leaves the selection.
  driver->touchDown({160, 455});
  // Still only the two earlier reports: unlike an ordinary tab of the main bar, this one waits for
  // the finger to lift.
  EXPECT_EQ(reports->events.size(), 2u);
  driver->touchUp({160, 455});
  EXPECT_EQ(reports->events.back(), "custom 1");
  EXPECT_EQ(bar->currentIndex(), 2);
  driver->longPress({160, 455}, 1.2);
  EXPECT_EQ(std::count(reports->events.begin(), reports->events.end(), "long 1"), 1);
  reports->refused.insert(HJTabBarDelegate::Operation::CustomHandleTabDidPressed);
  driver->tap({160, 455});
  // With the custom report refused, tab 1 is selected like any other. The reload check at the end
  // relies on this selection.
  EXPECT_EQ(reports->events.back(), "another 1");

  // Badges: hidden until a count; the large one shows the number, capped.
  auto badge = first->badgeView();
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->isHidden());
  // The count comes first and the index second: a count of 5 on tab 0.
  bar->setBadgeCountForIndex(5, 0);
  EXPECT_FALSE(badge->isHidden());
  EXPECT_EQ(badge->badgeLabel()->text(), "5");
  bar->setBadgeCountForIndexBadgeCenterPoint(150, 0, {0, 12});
  EXPECT_EQ(badge->badgeLabel()->text(), "99");
  // With an x of 0 the badge goes 10 points right of the button's middle, 53.5 + 10 = 63.5, while
  // the y of 12 is used as given.
  EXPECT_EQ(badge->center(), (ui::Point{107.0 / 2 + 10, 12}));
  // A count of zero hides the badge again and does not show "0".
  bar->setBadgeCountForIndex(0, 0);
  EXPECT_TRUE(badge->isHidden());

  // A reload keeps the selection.
  bar->reloadData();
  EXPECT_TRUE(bar->tabBarButtonForIndex(1)->isTabHighLighted());
  bar->setCurrentIndex(1);
  EXPECT_TRUE(bar->tabBarButtonForIndex(1)->isTabHighLighted());
}
