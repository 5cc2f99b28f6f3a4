// Tab strips, the paged scroll containers, the pager container and the tab
// control.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVRXPagerRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXPagerScrollRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVRootVCScrollView.h"
#include "Class/Controllers/RUXI-Common/QVTabControl.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Class/Controllers/RUXI-Common/TabView.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

using namespace uikittest;

// Drives the tab strip, the two page containers built around it and the tab control, and compares
// layouts, selected tabs and delegate calls. The containers get their pages as class name strings,
// so the page classes here must keep the names passed to them. A tap on a strip tab makes the
// container change page, and a page change made by code or by a drag moves the strip in turn. The
// paged container slides between pages and settles later, which is why its tests advance frames
// before reading final positions.
class UIKitPageViewController : public QVRXBaseViewController {
  RUXI_CLASS(UIKitPageViewController, QVRXBaseViewController)
};
// A page with a table, for the tests that read content insets, refreshes and the scroll-to-top
// flag through ListScreen.
class UIKitListPageViewController : public ListScreen {
  RUXI_CLASS(UIKitListPageViewController, ListScreen)
};

namespace {

class PagerTest : public UIKitTest {};

class StripDelegate : public QVViewPagerDelegate {
 public:
  void viewPagerDidChangeTabToIndex(QVViewPager&, unsigned long index) override { taps.push_back(index); }
  std::vector<unsigned long> taps;
};

class TabDelegate : public QVTabControlDelegate {
 public:
  void tabControlSameTabDidPressed(QVTabControl& c, long i) override { log.push_back("same " + std::to_string(i)); }
  void tabControlAnotherTabDidPressed(QVTabControl& c, long i) override {
    // Logs the control's current index at the moment of the call. The expected "another 1 from 0"
    // therefore proves that the delegate hears of a switch before the control changes its index.
    log.push_back("another " + std::to_string(i) + " from " + std::to_string(c.currentTabIndex()));
  }
  std::vector<std::string> log;
};

// Reads the laid-out widths in tab order, so a whole row can be compared with one expected list.
std::vector<double> widths(QVViewPager& strip) {
  std::vector<double> out;
  for (unsigned long i = 0; i < strip.tabCount(); ++i) out.push_back(strip.tabViewAtIndex(i)->frame().width());
  return out;
}

}  // namespace

TEST_F(PagerTest, TabWidthsShareTheStripAndLongTitlesWidenTheRow) {
  auto font = ui::Font::boldSystemFont(15);
  const std::string longTitle = "一二三四五六七八九十";
  // Measured when the test runs, so the expectation follows whatever the font gives and holds no
  // fixed glyph widths. The size and weight must match those the strip measures with.
  double longWidth = ui::TextMeasurer::current().lineWidth(longTitle, *font);
  struct Case {
    std::vector<std::string> titles;
    std::vector<double> expected;
    double content;
  };
  // Tabs share the 320 points equally but do not go below 60: six would get 53.3, so they take 60
  // and the row grows to 360. A title too wide for its share takes its rounded-up text width plus
  // 20, and its neighbours keep their 80. Three tabs get 320 / 3 each without rounding, and the
  // row still adds up to 320.
  for (const Case& c : std::vector<Case>{
           {{"精选", "频道"}, {160, 160}, 320},
           {{"a", "b", "c", "d", "e", "f"}, {60, 60, 60, 60, 60, 60}, 360},
           {{"a", longTitle, "c", "d"}, {80, std::ceil(longWidth) + 20, 80, 80}, 240 + std::ceil(longWidth) + 20},
           {{"精选", "频道", "动态"}, {320.0 / 3, 320.0 / 3, 320.0 / 3}, 320},
       }) {
    QVViewPager strip({0, 0, 320, 44}, c.titles, 0x100002);
    EXPECT_EQ(widths(strip), c.expected) << c.titles.size();
    EXPECT_DOUBLE_EQ(strip.pagerView()->contentSize().width, c.content);
    // Running sum of the widths: each tab must begin exactly where the one before it ends.
    double x = 0;
    for (unsigned long i = 0; i < strip.tabCount(); ++i) {
      EXPECT_DOUBLE_EQ(strip.tabViewAtIndex(i)->frame().x(), x);
      x += strip.tabViewAtIndex(i)->frame().width();
    }
    // The tab count is the first index past the end; asking for it gives null, so callers can test
    // the result.
    EXPECT_EQ(strip.tabViewAtIndex(strip.tabCount()), nullptr);
  }
}

TEST_F(PagerTest, TheActiveTabIsMarkedByTheStyleAndTapsReachTheDelegate) {
  struct Case {
    unsigned option;
    bool white;
    double indicatorDrop;  // points above the tab's bottom; 0: no sliding indicator
  };
  // One strip per style value. A drop of 2 puts the 2 point high indicator flush with the bottom,
  // at y 42; a drop of 3 puts it at 41 and leaves one point under it.
  for (const Case& c : {Case{0x300000, false, 2}, Case{0x400000, false, 3}, Case{0x100002, false, 0},
                        Case{0x30000, true, 0}, Case{0x500100, false, 0}}) {
    SCOPED_TRACE(c.option);
    auto strip = std::make_shared<QVViewPager>(ui::Rect{0, 100, 320, 44},
                                               std::vector<std::string>{"精选", "频道", "动态"}, c.option);
    auto delegate = std::make_shared<StripDelegate>();
    strip->setDelegate(delegate);
    window->addSubview(strip);
    // The indicator does not exist until a tab is first made active, so code touching it earlier
    // must expect null.
    EXPECT_EQ(strip->underlineImageView(), nullptr);
    strip->setActiveTabIndex(1);
    EXPECT_TRUE(delegate->taps.empty());  // code tells nobody
    for (unsigned long i = 0; i < 3; ++i) {
      auto tab = strip->tabViewAtIndex(i);
      EXPECT_EQ(tab->isSelected(), i == 1);
      const auto& label = *tab->label();
      if (c.white) {
        EXPECT_TRUE(label.textColor()->isEqual(*ui::Color::whiteColor()));
        // Compares font pointers, so an equal but separate font object would fail here.
        EXPECT_EQ(label.font(), tab->font());  // the strip's own font, selected or not
      } else if (i == 1) {
        EXPECT_TRUE(label.textColor()->isEqual(*UIColorRUXI::ruxiRedColor()));
        EXPECT_TRUE(label.font()->isBold());
      } else {
        EXPECT_TRUE(label.textColor()->isEqual(*UIColorRUXI::ruxiDarkGrayColor()));
      }
      // The last tab never draws a separator; 0x100 removes them all.
      EXPECT_EQ(tab->hideSeperator(), i == 2 || (c.option & 0x100)) << i;
    }
    if (c.indicatorDrop > 0) {
      ASSERT_NE(strip->underlineImageView(), nullptr);
      ui::Rect t = strip->tabViewAtIndex(1)->frame();
      // The indicator is rounded to whole points although the tab is not: tab 1 starts at 106.67
      // and is 106.67 wide, and both become 107.
      EXPECT_EQ(strip->underlineImageView()->frame(),
                (ui::Rect{std::round(t.x()), 44 - c.indicatorDrop, std::round(t.width()), 2}));
      // It hangs on the strip itself and not on the scrolling row inside it.
      EXPECT_EQ(strip->underlineImageView()->superview(), strip);
    } else {
      EXPECT_EQ(strip->underlineImageView(), nullptr);
    }
    // Taps, also on the active tab, go to the delegate; nothing scrolls when all fit.
    driver->tapView(*strip->tabViewAtIndex(1));
    driver->tapView(*strip->tabViewAtIndex(2));
    EXPECT_EQ(delegate->taps, (std::vector<unsigned long>{1, 2}));
    EXPECT_EQ(strip->activeTabIndex(), 2u);
    EXPECT_EQ(strip->pagerView()->contentOffset().x, 0);
    // The strips of all the cases occupy the same place in the window. One left behind would stay
    // in the view tree under the next and could mix into its taps.
    strip->removeFromSuperview();
  }
}

TEST_F(PagerTest, AWideRowCentresTheActiveTabAndResetKeepsUntitledTabs) {
  QVViewPager strip({0, 0, 320, 44}, {"a", "b", "c", "d", "e", "f"}, 0x100002);
  struct Case {
    unsigned long tab;
    double offset;
  };
  // Six tabs of 60 make a 360 point row in a 320 point strip, so offsets run from 0 to 40.
  // Centring tab 5 would need 330 - 160 = 170, cut to 40; tab 3 needs 50, also cut to 40; tab 2
  // needs -10, raised to 0.
  for (const Case& c : {Case{5, 40}, Case{2, 0}, Case{3, 40}, Case{0, 0}}) {
    strip.setActiveTabIndex(c.tab);
    // Lets the scrolling finish before the offset is read.
    fnd::RunLoop::main().runFor(1);
    EXPECT_DOUBLE_EQ(strip.pagerView()->contentOffset().x, c.offset) << c.tab;
  }
  // Two new titles for six tabs: the first two are renamed and the others stay. The widths stay at
  // 60 too; a row rebuilt with two tabs would have 160 each.
  strip.resetTabItems({"A", "B"});
  EXPECT_EQ(strip.tabViewAtIndex(0)->title(), "A");
  EXPECT_EQ(strip.tabViewAtIndex(1)->title(), "B");
  EXPECT_EQ(strip.tabViewAtIndex(2)->title(), "c");
  EXPECT_EQ(strip.tabViewAtIndex(0)->frame().width(), 60);
}

namespace {
class PagerScrollTest : public PagerTest {
 protected:
  // Builds three pages of one class under a 44 point strip whose top is at 64. The caller still
  // has to pass the result to show() before views and frames mean anything.
  std::shared_ptr<QVRXPagerScrollRootViewController> makePager(bool lists = false) {
    auto c = std::make_shared<QVRXPagerScrollRootViewController>();
    std::string page = lists ? "UIKitListPageViewController" : "UIKitPageViewController";
    c->initWithViewControllerClassesViewPagerTopViewPagerHeightViewPagerDisplayOptionTabItems(
        {page, page, page}, 64, 44, 0x100002, {"精选", "频道", "动态"});
    return c;
  }
  // Wraps the container in a navigation controller, makes that the window's root and lets things
  // settle. Without a window the driver's taps and drags would have nothing to reach.
  void show(const std::shared_ptr<ui::ViewController>& vc) {
    window->setRootViewController(std::make_shared<QVRXNavigationController>(vc));
    driver->settle();
  }
  // Lists the pages whose view is attached to the scroll view right now. isViewLoaded() is asked
  // first, since, as in UIKit, view() would load a page that has none yet and the check would
  // change what it measures.
  static std::vector<long> pagesIn(QVRXScrollRootViewController& c) {
    std::vector<long> out;
    for (size_t i = 0; i < c.childViewControllers().size(); ++i) {
      auto v = c.childViewControllers()[i];
      if (v->isViewLoaded() && v->view()->superviewPtr() == c.scrollView().get()) out.push_back(static_cast<long>(i));
    }
    return out;
  }
};

// Notes the tags of both pages, with -1 for a missing one, and then passes the call on so that the
// container behaves as it does without the counter.
class TransitCounter : public QVRXPagerScrollRootViewController {
 public:
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override {
    transits.emplace_back(from ? from->tag() : -1, to ? to->tag() : -1);
    QVRXPagerScrollRootViewController::viewControllersDidTransitFrom(from, to);
  }
  std::vector<std::pair<int64_t, int64_t>> transits;
};
}  // namespace

TEST_F(PagerScrollTest, TheSettlePicksTheNearestPageHalfWayGoingOn) {
  auto c = makePager();
  show(c);
  EXPECT_EQ(c->currentViewControllerIndex(), 0);
  EXPECT_EQ(pagesIn(*c), (std::vector<long>{0}));
  EXPECT_EQ(c->childViewControllers()[0]->view()->frame(), (ui::Rect{0, 0, 320, 480}));
  struct Case {
    double offset;
    long page;
  };
  // Pages are 320 wide and half way goes to the next one: 480 / 320 = 1.5 gives page 2, while 479
  // still gives page 1. The same holds at 160 and 159.
  for (const Case& k : {Case{480, 2}, Case{479, 1}, Case{159, 0}, Case{160, 1}, Case{640, 2}}) {
    c->scrollView()->setContentOffset({k.offset, 0});
    // Setting the offset here stands for a finished scroll, and this call is the settle step
    // itself; both must happen before the index is read.
    c->adjustChildrenViewControllerWith(*c->scrollView());
    EXPECT_EQ(c->currentViewControllerIndex(), k.page) << k.offset;
    EXPECT_EQ(c->viewPager()->activeTabIndex(), static_cast<unsigned long>(k.page));
  }
}

TEST_F(PagerScrollTest, ATabJumpAnimatesOnePageAndThenSettlesInItsSlot) {
  auto c = std::make_shared<TransitCounter>();
  c->initWithViewControllerClassesViewPagerTopViewPagerHeightViewPagerDisplayOptionTabItems(
      {"UIKitPageViewController", "UIKitPageViewController", "UIKitPageViewController"}, 64, 44, 0x100002,
      {"精选", "频道", "动态"});
  show(c);
  // Showing the container may already have reported transitions, so the log starts afresh for the
  // jump.
  c->transits.clear();
  ui::AnimationLog::clear();
  // A jump from page 0 to page 2 must not slide past page 1. Page 2 is first parked at x 320,
  // beside page 0, so one page width is animated; the settle then moves it to its slot at 640
  // together with the offset. Until that happens scrollToIndex() holds 2, and afterwards -1.
  driver->tapView(*c->viewPager()->tabViewAtIndex(2));
  auto page2 = c->childViewControllers()[2]->view();
  // Parked next to page 0, already current, the strip already on it.
  EXPECT_EQ(page2->frame().x(), 320);
  EXPECT_EQ(c->currentViewControllerIndex(), 2);
  EXPECT_EQ(c->scrollToIndex(), 2);
  EXPECT_EQ(c->viewPager()->activeTabIndex(), 2u);
  driver->advanceFrames(60);
  EXPECT_EQ(page2->frame().x(), 640);
  EXPECT_EQ(c->scrollView()->contentOffset().x, 640);
  EXPECT_EQ(c->scrollToIndex(), -1);
  // Two reports for one jump: 0 to 2 as it begins and 2 to 2 as it settles. Code that handles
  // transitions must cope with both arguments being the same page.
  EXPECT_EQ(c->transits, (std::vector<std::pair<int64_t, int64_t>>{{0, 2}, {2, 2}}));
  // The page left behind stays in its own slot.
  EXPECT_EQ(pagesIn(*c), (std::vector<long>{0, 2}));

  // Without animation the jump settles at once.
  c->transits.clear();
  c->scrollToIndexAnimated(0, false);
  EXPECT_EQ(c->scrollView()->contentOffset().x, 0);
  EXPECT_EQ(c->childViewControllers()[0]->view()->frame().x(), 0);
  EXPECT_EQ(c->scrollToIndex(), -1);
  EXPECT_EQ(c->transits, (std::vector<std::pair<int64_t, int64_t>>{{2, 0}, {0, 0}}));
  c->scrollToIndexAnimated(7, true);  // ignored
  c->scrollToIndexAnimated(0, true);
  EXPECT_EQ(c->currentViewControllerIndex(), 0);
}

TEST_F(PagerScrollTest, DraggingPagesAndASliderInsideAPageDragsAlone) {
  auto c = makePager();
  show(c);
  // Covers x 20 to 300 and y 200 to 240, so the first drag at y 220 stays on the slider and the
  // later ones at y 400 miss it.
  auto slider = std::make_shared<ui::Slider>(ui::Rect{20, 200, 280, 40});
  c->childViewControllers()[0]->view()->addSubview(slider);
  slider->setValue(0);
  driver->dragWithVelocity({40, 220}, {280, 220}, 0);
  driver->advanceFrames(60);
  EXPECT_EQ(c->scrollView()->contentOffset().x, 0);
  EXPECT_GT(slider->value(), 0.5);
  EXPECT_EQ(c->currentViewControllerIndex(), 0);
  // Elsewhere a leftward drag pages on; the neighbours came in as it began.
  driver->dragWithVelocity({280, 400}, {40, 400}, 0);
  driver->advanceFrames(120);
  EXPECT_EQ(c->scrollView()->contentOffset().x, 320);
  EXPECT_EQ(c->currentViewControllerIndex(), 1);
  EXPECT_EQ(pagesIn(*c), (std::vector<long>{1}));
  // A drag that ends where it began puts the page back, drops the one before and keeps the one after.
  driver->dragWithVelocity({100, 400}, {130, 400}, 0);
  driver->advanceFrames(120);
  EXPECT_EQ(c->currentViewControllerIndex(), 1);
  EXPECT_EQ(pagesIn(*c), (std::vector<long>{1, 2}));
}

TEST_F(PagerScrollTest, OnlyTheCurrentListScrollsToTopAndTheDefaultInsetIsBelowTheStrip) {
  auto c = makePager(true);
  show(c);
  // The cast gives null for a page that is no ListScreen, so this helper is meant for a pager made
  // with lists set to true.
  auto list = [&](size_t i) { return std::dynamic_pointer_cast<ListScreen>(c->childViewControllers()[i]); };
  // Handed at each placement before the page has first appeared.
  ASSERT_FALSE(list(0)->insets.empty());
  // The strip's top of 64 plus its height of 44 gives 108, the space a list must leave free.
  for (const auto& inset : list(0)->insets) EXPECT_EQ(inset, (ui::EdgeInsets{108, 0, 0, 0}));
  EXPECT_TRUE(list(0)->table->scrollsToTop());
  c->scrollToIndexAnimated(1, false);
  // As in UIKit, a tap on the status bar scrolls nothing when several scroll views on screen want
  // it, so the page left behind has to give up the flag.
  EXPECT_FALSE(list(0)->table->scrollsToTop());
  EXPECT_TRUE(list(1)->table->scrollsToTop());
  c->scrollToIndexAnimatedRefreshAfterScroll(2, false, true);
  EXPECT_EQ(list(2)->refreshes, 1);
}

// This container has no sliding: the new index is read straight after the tap, with no frames
// advanced. It also takes no strip position, so the frame and display option checked here are its
// defaults.
TEST_F(PagerScrollTest, ThePagerContainerSwitchesOnATabAtOnce) {
  auto c = std::make_shared<QVRXPagerRootViewController>();
  c->initWithViewControllerClassesTabItems({"UIKitListPageViewController", "UIKitListPageViewController"},
                                           {"消息", "通知"});
  show(c);
  ASSERT_NE(c->viewPager(), nullptr);
  EXPECT_EQ(c->viewPager()->frame(), (ui::Rect{0, 64, 320, 44}));
  EXPECT_EQ(c->viewPager()->displayOption(), 0x300003u);
  // Last among the subviews means in front, so a page added to the view cannot cover the strip.
  EXPECT_EQ(c->view()->subviews().back(), c->viewPager());
  EXPECT_EQ(std::dynamic_pointer_cast<ListScreen>(c->childViewControllers()[0])->insets,
            (std::vector<ui::EdgeInsets>{{108, 0, 0, 0}}));
  driver->tapView(*c->viewPager()->tabViewAtIndex(1));
  EXPECT_EQ(c->currentViewControllerIndex(), 1);
  EXPECT_EQ(c->viewPager()->activeTabIndex(), 1u);
  c->setCurrentViewControllerIndex(0);
  EXPECT_EQ(c->viewPager()->activeTabIndex(), 0u);

  // With no titles the strip still exists and is merely hidden, so viewPager() can be used without
  // a null check here.
  auto untitled = std::make_shared<QVRXPagerRootViewController>();
  untitled->initWithViewControllerClassesTabItems({"UIKitPageViewController"}, {});
  show(untitled);
  EXPECT_TRUE(untitled->viewPager()->isHidden());
}

TEST_F(PagerTest, TabControlButtonsShareTheWidthAndSwitchOnTouchDown) {
  struct Case {
    size_t n;
    double width;
    const char* separator;
    std::vector<double> xs;
    double buttonWidth;
  };
  // With a separator, three buttons share 320 less two 1 point lines: 318 / 3 = 106, so they start
  // at 0, 107 and 214 with lines at 106 and 213. Without one, 322 / 4 = 80.5 is cut to 80 and the
  // last 2 points stay empty.
  for (const Case& c :
       {Case{3, 320, "th_line_line_1x1", {0, 107, 214}, 106}, Case{4, 322, "", {0, 80, 160, 240}, 80}}) {
    std::vector<std::string> titles;
    for (size_t i = 0; i < c.n; ++i) titles.push_back("T" + std::to_string(i));
    auto control = QVTabControl::create({0, 0, c.width, 44}, titles, c.separator, {"|Root|CommonView|TabButton"});
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->buttons().size(), c.n);
    for (size_t i = 0; i < c.n; ++i) {
      EXPECT_EQ(control->buttons()[i]->frame(), (ui::Rect{c.xs[i], 0, c.buttonWidth, 44})) << i;
      EXPECT_EQ(control->buttons()[i]->tag(), static_cast<long>(i));
    }
    std::vector<double> lines;
    for (const auto& v : control->subviews())
      if (std::dynamic_pointer_cast<ui::ImageView>(v)) lines.push_back(v->frame().x());
    EXPECT_EQ(lines, c.n == 3 ? (std::vector<double>{106, 213}) : std::vector<double>{});
  }
  // A list of UI types that fits neither one nor every title builds nothing.
  EXPECT_EQ(QVTabControl::create({0, 0, 320, 44}, {"a", "b", "c"}, "", {"x", "y"}), nullptr);

  // Three buttons of 100 points, so x 150 falls in the middle one. Each has its own UI type, and
  // the current one shows that type with "H" added.
  auto control = QVTabControl::create({0, 100, 300, 44}, {"a", "b", "c"}, "", {"|Root|A", "|Root|B", "|Root|C"});
  auto delegate = std::make_shared<TabDelegate>();
  control->setDelegate(delegate);
  window->addSubview(control);
  driver->touchDown({150, 120});  // nothing current yet: ignored
  driver->touchUp({150, 120});
  EXPECT_TRUE(delegate->log.empty());
  // Setting an index by code is what makes the control respond to touches; it adds nothing to the
  // delegate's log.
  control->setCurrentTabIndex(0);
  control->setCurrentTabIndex(5);  // ignored
  EXPECT_EQ(control->currentTabIndex(), 0);
  EXPECT_EQ(control->buttons()[0]->themeType(), "|Root|AH");
  driver->touchDown({150, 120});  // switches as the finger goes down
  EXPECT_EQ(control->currentTabIndex(), 1);
  EXPECT_EQ(control->buttons()[0]->themeType(), "|Root|A");
  EXPECT_EQ(control->buttons()[1]->themeType(), "|Root|BH");
  driver->touchUp({150, 120});
  // Tab 1 is current by now, so this press is reported as the same tab. The log also shows that
  // lifting the finger after the switch reported nothing more.
  driver->tap({150, 120});
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"another 1 from 0", "same 1"}));
}
