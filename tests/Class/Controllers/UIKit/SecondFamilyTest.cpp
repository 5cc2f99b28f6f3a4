// The second screen family: appear animations tuned from the screen below, the
// navigation guard, back items, page names, the icon title view, and the
// container's switch and replacement with bar ownership.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/HJNaviIconRightTitleView.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/JXPlaceholderViewController.h"
#include "Class/Controllers/RUXI-Common/QVContainerViewController.h"
#include "Class/Controllers/RUXI-Common/QVHJBaseViewController.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

using namespace uikittest;

namespace {

// Checks the second family of screens on its own navigation controller. Stacks are built with
// showStack, and HJScreen supplies a chosen class name and title and counts how often its bar is
// built. The tests go from pushes and pops, with their animations and guard, to the container,
// which either owns the bar itself or lets the shown child build it. Transitions need the run loop
// to advance before their results can be read.
class SecondFamilyTest : public UIKitTest {
 protected:
  std::shared_ptr<JXNavigationController> showStack(const std::shared_ptr<ui::ViewController>& root) {
    auto nav = std::make_shared<JXNavigationController>(root);
    window->setRootViewController(nav);
    driver->settle();
    return nav;
  }
};

class HJScreen : public QVHJBaseViewController {
 public:
  explicit HJScreen(std::string name = "JXPlainViewController", std::string title = "")
      : name_(std::move(name)), title_(std::move(title)) {}
  std::string className() const override { return name_; }
  // The base class builds the bar first, then the build is counted and the title is set on top. A
  // screen without a title leaves the bar's title alone.
  void updateNavigationBar(bool animated) override {
    QVHJBaseViewController::updateNavigationBar(animated);
    ++barBuilds;
    if (!title_.empty()) setNaviTitle(title_);
  }
  int barBuilds = 0;

 private:
  std::string name_;
  std::string title_;
};

}  // namespace

// Pushing a screen works out appear animations for both screens from whether they hide the bar.
// The value given to the screen below takes effect later, when the pop makes it appear again.
TEST_F(SecondFamilyTest, AppearAnimationsFollowTheBarsOfTheTwoScreens) {
  struct Case {
    bool belowHides, hides;
    long belowGets, thisGets;
  };
  // The pushed screen gets 1 if it hides the bar and -1 if it shows it. The one below gets 1 when
  // the two differ, -1 when both show the bar and 0 when both hide it.
  for (const Case& c :
       {Case{true, true, 0, 1}, Case{true, false, 1, -1}, Case{false, true, 1, 1}, Case{false, false, -1, -1}}) {
    SCOPED_TRACE(std::to_string(c.belowHides) + std::to_string(c.hides));
    auto below = std::make_shared<HJScreen>();
    below->setNavigationBarHidden(c.belowHides);
    auto nav = showStack(below);
    auto top = std::make_shared<HJScreen>();
    top->setNavigationBarHidden(c.hides);
    nav->pushViewController(top, true);
    EXPECT_EQ(below->viewAppearAnimate(), c.belowGets);
    EXPECT_EQ(top->viewAppearAnimate(), c.thisGets);
    EXPECT_TRUE(top->lastAppearAnimated());  // this appearance was worked out before
    EXPECT_EQ(nav->isNavigationBarHidden(), c.hides);
    fnd::RunLoop::main().runFor(2);
    nav->popViewController(true);
    // Both 1 and -1 count as animated. The one pair that returns without animation is that of two
    // hidden bars, with 0.
    EXPECT_EQ(below->lastAppearAnimated(), c.belowGets != 0);
    fnd::RunLoop::main().runFor(2);
    window->setRootViewController(nullptr);
  }
}

TEST_F(SecondFamilyTest, PushesAndPopsDuringAnAnimatedOneAreDropped) {
  auto root = std::make_shared<HJScreen>();
  auto nav = showStack(root);
  // A plain controller does not lift the guard on appearing, so the screen pushed right after it
  // and the pop are both dropped. The stack stays at the root and this controller, which makes 2.
  nav->pushViewController(std::make_shared<ui::ViewController>(), true);  // not of the family
  nav->pushViewController(std::make_shared<HJScreen>(), true);
  EXPECT_EQ(nav->popViewController(true), nullptr);
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  // After a full second the guard has run out by itself, and the next push is accepted although no
  // screen of the family has appeared since.
  fnd::RunLoop::main().runFor(1);
  nav->pushViewController(std::make_shared<HJScreen>(), true);
  EXPECT_EQ(nav->viewControllers().size(), 3u);
  // The family's screen clears the guard as it appears.
  fnd::RunLoop::main().runFor(0.4);
  EXPECT_NE(nav->popViewController(true), nullptr);
  fnd::RunLoop::main().runFor(2);

  // Swipe-back never starts on a button.
  auto top = std::make_shared<HJScreen>();
  nav->pushViewController(top, false);
  driver->settle();
  top->view()->addSubview(std::make_shared<ui::Button>(ui::Rect{0, 200, 60, 60}));
  size_t depth = nav->viewControllers().size();
  // Height 230 lies on the button, which spans 200 to 260, so the depth stays. The second swipe at
  // 400 misses it and pops one screen.
  driver->edgePan(230, 300, 800);
  fnd::RunLoop::main().runFor(1);
  EXPECT_EQ(nav->viewControllers().size(), depth);
  driver->edgePan(400, 300, 800);
  fnd::RunLoop::main().runFor(1);
  EXPECT_EQ(nav->viewControllers().size(), depth - 1);
}

TEST_F(SecondFamilyTest, OnlyAScreenAboveAnotherGetsTheBackButton) {
  auto root = std::make_shared<HJScreen>();
  auto nav = showStack(root);
  EXPECT_EQ(root->navigationItem()->leftBarButtonItem(), nullptr);
  EXPECT_EQ(nav->navigationBar()->shadowImage()->size(), (ui::Size{1, 1}));
  struct Case {
    bool hidesBack;
    bool expectItem;
  };
  for (const Case& c : {Case{false, true}, Case{true, false}}) {
    auto screen = std::make_shared<HJScreen>();
    // Set before the push, because the back item is decided by the time the screen has appeared.
    screen->navigationItem()->setHidesBackButton(c.hidesBack);
    nav->pushViewController(screen, false);
    driver->settle();
    auto item = screen->navigationItem()->leftBarButtonItem();
    EXPECT_EQ(item != nullptr, c.expectItem);
    if (item) {
      auto button = std::dynamic_pointer_cast<ui::Button>(item->customView()->subviews().at(0));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->frame().size, (ui::Size{40, 32}));
      // The wrapper's bounds origin of 15 shifts the button 15 points to the left without changing
      // the button's own frame.
      EXPECT_EQ(item->customView()->bounds().origin.x, 15);
      // Pressing the button has to lead back to the root, which also leaves the stack ready for
      // the next case; the other branch pops by hand for the same reason.
      button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
      fnd::RunLoop::main().runFor(2);
      EXPECT_EQ(nav->topViewController(), root);
    } else {
      nav->popViewController(false);
      driver->settle();
    }
  }
}

TEST_F(SecondFamilyTest, NamesTitlesAndTheIconTitleView) {
  struct Case {
    const char* cls;
    const char* name;
  };
  // This family drops "JX" and "ViewController" wherever they occur but keeps "QV". So
  // "JXJXAViewControllerB" becomes "AB", while "QVHJMusicListViewController" keeps its prefix.
  for (const Case& c : {Case{"JXDraftBoxViewController", "DraftBox"},
                        Case{"QVHJMusicListViewController", "QVHJMusicList"}, Case{"JXJXAViewControllerB", "AB"}})
    EXPECT_EQ(HJScreen(c.cls).viewControllerName(), c.name);

  // An empty title leaves just the icon's width of 24, and a very long one is capped at 180. The
  // icon sits at the right edge in both cases, at x 0 and x 156.
  for (const auto& [title, width] :
       std::vector<std::pair<std::string, double>>{{"", 24}, {std::string(200, 'x'), 180}}) {
    HJNaviIconRightTitleView v(nullptr, title);
    EXPECT_EQ(v.frame().size, (ui::Size{width, 44}));
    EXPECT_FALSE(v.isUserInteractionEnabled());
    v.layoutIfNeeded();
    EXPECT_EQ(v.imageView()->frame(), (ui::Rect{width - 24, 1, 24, 44}));
  }
  auto placeholder = std::make_shared<JXPlaceholderViewController>();
  showStack(placeholder);
  EXPECT_EQ(placeholder->title(), "乌鸦");
}

// Runs the same switch twice, once with the container owning the bar and once with the children
// building it, and tells the two apart by the container's title and the number of builds.
TEST_F(SecondFamilyTest, TheContainerSwitchesChildrenAndTheyDriveItsBar) {
  for (bool custom : {false, true}) {
    SCOPED_TRACE(custom ? "container owns its bar" : "children build the bar");
    class OwnBar : public QVContainerViewController {
     public:
      // Set in the constructor so that the choice is in place before the children are added and
      // take their bar flags from it.
      explicit OwnBar(bool custom) { setCustomHandleNavigatonBar(custom); }
    };
    auto container = std::make_shared<OwnBar>(custom);
    auto a = std::make_shared<HJScreen>("JXAViewController", "甲");
    auto b = std::make_shared<HJScreen>("JXBViewController", "乙");
    container->initWithViewControllers({a, b});
    container->setContainerEdgeInset({0, 0, 49, 0});
    EXPECT_EQ(a->shouldUpdateNavigationBarEveryTime(), !custom);
    EXPECT_EQ(a->shouldIgnoreNavigationBarUpdate(), custom);
    container->setTitle("容器");
    showStack(container);
    // The bottom inset of 49 takes the height from 480 to 431, and the child fills what is left.
    EXPECT_EQ(container->containerView()->frame(), (ui::Rect{0, 0, 320, 431}));
    EXPECT_EQ(a->view()->frame(), (ui::Rect{0, 0, 320, 431}));
    EXPECT_EQ(container->title(), custom ? "容器" : "甲");
    // The switch takes the first child's view out and puts the second one's in. The container's
    // title changes with it unless the container owns the bar.
    container->switchToIndex(1);
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->superview(), container->containerView());
    EXPECT_EQ(container->title(), custom ? "容器" : "乙");
    EXPECT_EQ(b->barBuilds, custom ? 0 : 2);  // at its load, then as it appeared
    window->setRootViewController(nullptr);
  }
}

// Walks one container through its edge cases: a nested container, a view kept on top, indexes
// outside the range, and replacing a child that is shown or not shown. The steps build on each
// other, so the shown index at each point matters.
TEST_F(SecondFamilyTest, TheContainersSwitchEdgesReplacementAndLookups) {
  auto container = std::make_shared<QVContainerViewController>();
  auto a = std::make_shared<HJScreen>();
  auto inner = std::make_shared<QVContainerViewController>();
  auto deep = std::make_shared<HJScreen>();
  inner->initWithViewControllers({deep});
  container->initWithViewControllers({a, inner});
  auto top = std::make_shared<ui::View>(ui::Rect{0, 431, 320, 49});
  container->view()->addSubview(top);
  container->addAlwaysOnTopView(top);
  // Null is ignored, so the list still holds one view.
  container->addAlwaysOnTopView(nullptr);
  EXPECT_EQ(container->alwaysOnTopViews().size(), 1u);
  showStack(container);
  EXPECT_EQ(container->view()->subviews().back(), top);
  container->switchToIndex(0);  // the shown index: taken out and put back, the strip above
  EXPECT_EQ(a->view()->superview(), container->containerView());
  EXPECT_EQ(container->view()->subviews().back(), top);
  container->switchToIndex(1);
  // The shown child is itself a container, and the lookup goes on into it and returns the
  // innermost screen.
  EXPECT_EQ(container->visibleViewController(), deep);
  // An index past the end is not rejected: it is stored as the current one, the container view is
  // emptied and there is no visible screen.
  container->switchToIndex(5);
  EXPECT_EQ(container->currentViewControllerIndex(), 5);
  EXPECT_TRUE(container->containerView()->subviews().empty());
  EXPECT_EQ(container->visibleViewController(), nullptr);
  EXPECT_EQ(container->indexOfViewController(std::make_shared<HJScreen>()), QVContainerViewController::kNotFound);
  EXPECT_FALSE(container->isValidIndex(-1));

  container->switchToIndex(0);
  // The frame is noted before the replacement, since the new child has to take over the exact
  // place of the old one.
  ui::Rect frame = a->view()->frame();
  auto fresh = std::make_shared<HJScreen>();
  // Index 0 is on display, so the new child's view goes into the container at once, with the old
  // frame and the old child's bar setting. The other child keeps its position in the list.
  container->replaceChildViewControllerAtIndex(0, fresh);
  EXPECT_EQ(container->childViewControllers()[0], fresh);
  EXPECT_EQ(container->childViewControllers()[1], inner);
  EXPECT_EQ(fresh->view()->superview(), container->containerView());
  EXPECT_EQ(fresh->view()->frame(), frame);
  EXPECT_EQ(fresh->shouldUpdateNavigationBarEveryTime(), a->shouldUpdateNavigationBarEveryTime());
  auto other = std::make_shared<HJScreen>();
  container->replaceChildViewControllerAtIndex(1, other);
  // Index 1 is not the shown one, so the child is exchanged in the list but its view is not
  // attached.
  EXPECT_EQ(other->view()->superview(), nullptr);
  container->replaceChildViewControllerAtIndex(2, std::make_shared<HJScreen>());  // past the end: nothing
  EXPECT_EQ(container->childViewControllers().size(), 2u);
}

TEST_F(SecondFamilyTest, AScreenThatIgnoresTheBarLeavesItAsItWas) {
  auto below = std::make_shared<HJScreen>();
  below->setNavigationBarHidden(true);
  auto nav = showStack(below);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  auto top = std::make_shared<HJScreen>();
  // With this set, the screen applies no bar state of its own, and the bar stays hidden as the
  // screen below left it.
  top->setIgnoreNavigationBarHidden(true);
  nav->pushViewController(top, false);
  driver->settle();
  EXPECT_TRUE(nav->isNavigationBarHidden());
  top->setStatusBarColor(ui::Color::redColor());
  auto strip = std::make_shared<HJScreen>();
  // The colour is set before the push, so the strip is in place once the screen has appeared. It
  // is found by its tag.
  strip->setStatusBarColor(ui::Color::redColor());
  nav->pushViewController(strip, false);
  driver->settle();
  auto band = strip->view()->viewWithTag(QVHJBaseViewController::kStatusBarStripTag);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->frame(), (ui::Rect{0, 0, 320, 20}));
  // The strip has to be the last subview, or the screen's other content could cover it.
  EXPECT_EQ(strip->view()->subviews().back(), band);
}
