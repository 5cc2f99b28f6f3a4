// The child-screen container: the switch and its hooks, the container's frame,
// list children, always-on-top views, the overlay, replacement and lookups.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

using namespace uikittest;

namespace {

// A container writing down each hook with the index it sees.
class RecordingContainer : public QVRXRootViewController {
 public:
  // Entries have the form "text@index". Tests clear the list before a step so that it holds only
  // that step's hooks.
  std::vector<std::string> log;
  // Zero counts as a real answer and is returned by the height hook; only a negative value passes
  // the proposal through.
  double fixedHeight = -1;  // < 0: keep the proposal
  // Children are named by tag, which make() sets to their position, so "1>0" reads as a switch
  // from child 1 to child 0.
  static std::string nameOf(const std::shared_ptr<QVRXBaseViewController>& vc) {
    return vc ? std::to_string(vc->tag()) : "nil";
  }
  // The index is read at the moment of the call, which reveals whether a hook runs before or after
  // the container changes it.
  void note(const std::string& s) { log.push_back(s + "@" + std::to_string(currentViewControllerIndex())); }
  void viewControllersWillTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                      const std::shared_ptr<QVRXBaseViewController>& to) override {
    note("will " + nameOf(from) + ">" + nameOf(to));
  }
  // This hook can run before there is a container view, so it notes nothing until the view exists.
  // The number of its calls is not part of what the tests compare; withoutAdjust() drops them.
  bool adjustView() override {
    if (isViewLoaded() && containerView() && currentViewControllerIndex() != -2) note("adjust");
    return false;
  }
  double fixHeightWithContentHeight(double h) override {
    note("fix");
    return fixedHeight < 0 ? h : fixedHeight;
  }
  // The " loaded" suffix is missing here and present in the next hook's entry, which proves that
  // the child's view is created between the two.
  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& c, size_t i) override {
    note("willLoad " + std::to_string(i) + (c->isViewLoaded() ? " loaded" : ""));
  }
  void childViewControllerViewDidLoad(const std::shared_ptr<QVRXBaseViewController>& c, size_t i) override {
    note("didLoad " + std::to_string(i) + (c->isViewLoaded() ? " loaded" : ""));
    // The note comes before the base call, so it records the state on entry, ahead of anything the
    // base does.
    QVRXRootViewController::childViewControllerViewDidLoad(c, i);
  }
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override {
    note("did " + nameOf(from) + ">" + nameOf(to));
    QVRXRootViewController::viewControllersDidTransitFrom(from, to);
  }
};

class ContainerTest : public UIKitTest {
 protected:
  std::shared_ptr<RecordingContainer> make(size_t n, bool lists = false) {
    auto c = std::make_shared<RecordingContainer>();
    std::vector<std::shared_ptr<QVRXBaseViewController>> children;
    for (size_t i = 0; i < n; ++i) {
      // The cast gives both branches a common pointer type; without it the conditional would mix
      // two unrelated shared pointers.
      std::shared_ptr<QVRXBaseViewController> child =
          lists ? std::static_pointer_cast<QVRXBaseViewController>(std::make_shared<ListScreen>())
                : std::make_shared<NamedScreen>();
      child->setTag(static_cast<int64_t>(i));
      children.push_back(child);
    }
    c->initWithViewControllers(children);
    return c;
  }
  void show(const std::shared_ptr<ui::ViewController>& vc) {
    // The container becomes the root of a navigation controller, and settling lets it appear,
    // which triggers its first switch.
    window->setRootViewController(std::make_shared<QVRXNavigationController>(vc));
    driver->settle();
  }
  static std::vector<std::string> withoutAdjust(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "adjust@1" goes, "did 1>0@1" stays.
    for (const auto& s : log)
      if (s.rfind("adjust", 0) != 0) out.push_back(s);
    return out;
  }
};

}  // namespace

TEST_F(ContainerTest, SwitchesRunTheHooksInOrderWithTheOldIndex) {
  auto c = make(3);
  // The first appearance performs the initial switch, so the index has to be set before show().
  c->setInitialTabIndex(1);
  show(c);
  // The first appearance switches from -1: nil outgoing, view hooks for a new child.
  EXPECT_EQ(withoutAdjust(c->log), (std::vector<std::string>{"will nil>1@-1", "fix@-1", "willLoad 1@-1",
                                                             "didLoad 1 loaded@-1", "did nil>1@-1"}));
  EXPECT_EQ(c->currentViewControllerIndex(), 1);
  EXPECT_EQ(c->childViewControllers()[1]->view()->superview(), c->containerView());

  struct Step {
    long to;
    std::vector<std::string> expected;
  };
  // The steps share one container and each starts where the last one ended. Index 1 therefore
  // occurs twice with different results: first it is already shown, later it is a switch back from
  // 0.
  for (const Step& s : std::vector<Step>{
           {1, {}},  // the shown index: nothing at all
           {0, {"will 1>0@1", "fix@1", "willLoad 0@1", "didLoad 0 loaded@1", "did 1>0@1"}},
           {1, {"will 0>1@0", "fix@0", "did 0>1@0"}},  // shown before: no view hooks
           {7, {"will 1>nil@1", "fix@1", "did 1>nil@1"}},
       }) {
    c->log.clear();
    c->setCurrentViewControllerIndex(s.to);
    EXPECT_EQ(withoutAdjust(c->log), s.expected) << "to " << s.to;
    // The index is kept as given, even 7 with three children; it is not clamped.
    EXPECT_EQ(c->currentViewControllerIndex(), s.to);
  }
  // Out of range: the old child's view is out and nothing is shown.
  EXPECT_TRUE(c->containerView()->subviews().empty());
  EXPECT_EQ(c->currentChildViewController(), nullptr);
  EXPECT_EQ(c->visibleViewController(), nullptr);
}

TEST_F(ContainerTest, TheContainerFillsTheViewBelowItsTop) {
  struct Case {
    double top, delta, fixed;
    ui::Rect expected;
  };
  // The proposed height is 480 - top + delta: 480 - 64 = 416, and 480 - 216 = 264. Fractions end
  // on whole points, so 480 - 10.4 + 0.3 = 469.9 becomes 470 and the top 10.4 becomes 10. When the
  // hook returns 0, the container takes the full 480 whatever its top.
  for (const Case& k :
       {Case{64, 0, -1, {0, 64, 320, 416}}, Case{0, -216, -1, {0, 0, 320, 264}}, Case{64, 0, 0, {0, 64, 320, 480}},
        Case{20, 0, -5, {0, 20, 320, 480}}, Case{10.4, 0.3, -1, {0, 10, 320, 470}}}) {
    auto c = make(1);
    c->setContainerTop(k.top);
    c->setContainerHeightDelta(k.delta);
    c->fixedHeight = k.fixed < -1.5 || k.fixed >= 0 ? k.fixed : -1;
    // The row marked -5 also ends up with a hook that returns 0, this time with a top of 20
    // instead of 64.
    if (k.fixed == -5) c->fixedHeight = 0;
    show(c);
    EXPECT_EQ(c->containerView()->frame(), k.expected) << k.top << " " << k.delta << " " << k.fixed;
    // The child fills the container in the container's own coordinates, so its origin stays at 0
    // whatever the top.
    EXPECT_EQ(c->childViewControllers()[0]->view()->frame(), (ui::Rect{0, 0, k.expected.width(), k.expected.height()}));
  }
}

TEST_F(ContainerTest, ListChildrenTakeTheInsetAndRefreshOnceWhenAsked) {
  auto c = make(3, true);
  auto list = [&](size_t i) { return std::dynamic_pointer_cast<ListScreen>(c->childViewControllers()[i]); };
  // This list refuses the container's inset, so its record of insets must still be empty at the
  // end.
  list(2)->allowAdjust = false;
  c->setDefaultTableContentInset({108, 0, 0, 0});
  show(c);
  // The list records every inset it is handed, so comparing with a single entry also proves it was
  // set just once.
  EXPECT_EQ(list(0)->insets, (std::vector<ui::EdgeInsets>{{108, 0, 0, 0}}));
  EXPECT_EQ(list(0)->imageLoads, 1);
  EXPECT_EQ(list(0)->table->frame().height(), c->containerView()->bounds().height());

  // The flag is used up by the next switch: child 1 refreshes instead of loading images and the
  // flag drops. Child 2, shown after that, loads images again.
  c->setRefreshFlag(true);
  c->setCurrentViewControllerIndex(1);
  EXPECT_EQ(list(1)->refreshes, 1);
  EXPECT_EQ(list(1)->imageLoads, 0);
  EXPECT_FALSE(c->refreshFlag());
  c->setCurrentViewControllerIndex(2);
  EXPECT_EQ(list(2)->refreshes, 0);
  EXPECT_EQ(list(2)->imageLoads, 1);
  EXPECT_TRUE(list(2)->insets.empty());  // it keeps its own

  // A zero inset is never handed on.
  auto d = make(1, true);
  show(d);
  EXPECT_TRUE(std::dynamic_pointer_cast<ListScreen>(d->childViewControllers()[0])->insets.empty());
  EXPECT_EQ(c->listViewControllerForIndex(1), c->childViewControllers()[1]);
  // A child that is no list gives null even though its index is valid.
  EXPECT_EQ(make(1)->listViewControllerForIndex(0), nullptr);
}

TEST_F(ContainerTest, AlwaysOnTopViewsStayInFrontOfEveryChild) {
  auto c = make(2);
  auto strip = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 44});
  auto badge = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
  c->view()->addSubview(strip);
  c->view()->addSubview(badge);
  // The order of these calls sets the stacking: the view added last, the badge, ends up frontmost.
  // The null call changes nothing.
  c->addAlwaysOnTopView(strip);
  c->addAlwaysOnTopView(badge);
  c->addAlwaysOnTopView(nullptr);
  EXPECT_EQ(c->alwaysOnTopViews().size(), 2u);
  show(c);
  // Child 1 is shown for the first time and child 0 for the second, so both a new and a returning
  // view are checked.
  for (long i : {1L, 0L}) {
    c->setCurrentViewControllerIndex(i);
    const auto& subs = c->view()->subviews();
    // The container view and the two top views make three; the check also protects the index
    // arithmetic below.
    ASSERT_GE(subs.size(), 3u);
    EXPECT_EQ(subs[subs.size() - 1], badge);
    EXPECT_EQ(subs[subs.size() - 2], strip);
  }
}

TEST_F(ContainerTest, TheOverlaySlidesInAndOutAndIgnoresCallsThatDoNotFit) {
  auto c = make(2);
  auto strip = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 44});
  c->view()->addSubview(strip);
  // The strip is registered so that the test can see the overlay lift the container above it and
  // the dismissal put it back on top.
  c->addAlwaysOnTopView(strip);
  show(c);
  auto current = c->currentChildViewController();
  auto overlay = std::make_shared<NamedScreen>();
  overlay->setTag(9);
  auto other = std::make_shared<NamedScreen>();

  // Nothing has been presented yet, so this dismissal must leave the shown child where it is.
  c->dismissChildViewController(overlay, true);  // nothing covers the current child
  EXPECT_EQ(current->view()->superview(), c->containerView());
  c->presentChildViewController(nullptr, true);
  EXPECT_EQ(c->presentingChildViewController(), nullptr);

  ui::AnimationLog::clear();
  c->log.clear();
  c->presentChildViewController(overlay, true);
  c->presentChildViewController(other, true);  // one at a time
  EXPECT_EQ(c->presentingChildViewController(), overlay);
  // The overlay counts as a child while it is up: two tabs plus one. The second overlay was
  // refused and is not added.
  EXPECT_EQ(c->childViewControllers().size(), 3u);
  ASSERT_EQ(ui::AnimationLog::records().size(), 1u);
  EXPECT_DOUBLE_EQ(ui::AnimationLog::records()[0].duration, 0.2);
  // The outgoing child takes no touches during the slide and gets them back once it is over.
  EXPECT_FALSE(current->view()->isUserInteractionEnabled());
  // 0.3 seconds outlasts both slides, 0.2 in and 0.25 out, so their completion work has run.
  fnd::RunLoop::main().runFor(0.3);
  EXPECT_EQ(current->view()->superview(), nullptr);
  EXPECT_TRUE(current->view()->isUserInteractionEnabled());
  EXPECT_EQ(overlay->view()->frame(), c->containerView()->bounds());
  // An overlay is not a switch: only the "did" hook runs, without the will, height or view hooks,
  // and the index stays 0.
  EXPECT_EQ(withoutAdjust(c->log), (std::vector<std::string>{"did 0>9@0"}));
  EXPECT_EQ(c->view()->subviews().back(), c->containerView());  // in front of the strip

  c->log.clear();
  ui::AnimationLog::clear();
  c->dismissChildViewController(overlay, true);
  // The covered child returns before the slide starts, so it is already in place behind the
  // leaving overlay.
  EXPECT_EQ(current->view()->superview(), c->containerView());
  ASSERT_EQ(ui::AnimationLog::records().size(), 1u);
  EXPECT_DOUBLE_EQ(ui::AnimationLog::records()[0].duration, 0.25);
  // The frame holds its final value as soon as the animation starts: one container height above
  // the top edge, so the overlay leaves upwards.
  EXPECT_EQ(overlay->view()->frame().y(), -c->containerView()->bounds().height());
  fnd::RunLoop::main().runFor(0.3);
  EXPECT_EQ(c->presentingChildViewController(), nullptr);
  EXPECT_EQ(c->childViewControllers().size(), 2u);
  EXPECT_EQ(overlay->view()->superview(), nullptr);
  EXPECT_EQ(withoutAdjust(c->log), (std::vector<std::string>{"did 9>0@0"}));
  EXPECT_EQ(c->view()->subviews().back(), strip);

  // Without animation both happen at once.
  c->presentChildViewController(overlay, false);
  // No run loop turn is needed here; the views have changed by the time the call returns.
  EXPECT_EQ(current->view()->superview(), nullptr);
  c->dismissChildViewController(overlay, false);
  EXPECT_EQ(c->presentingChildViewController(), nullptr);
  EXPECT_EQ(current->view()->superview(), c->containerView());
}

TEST_F(ContainerTest, ReplacementKeepsTheOrderAndTheShownPlace) {
  auto c = make(3);
  show(c);
  auto old0 = c->childViewControllers()[0];
  // The old view's frame is saved now because the replacement at the shown index must take it over
  // exactly.
  ui::Rect frame = old0->view()->frame();
  struct Case {
    long index;
    bool shows;
  };
  // With three children, 0 is the shown one, 2 a hidden one, and 3 and -1 lie just outside either
  // end.
  for (const Case& k : {Case{0, true}, Case{2, false}, Case{3, false}, Case{-1, false}}) {
    auto fresh = std::make_shared<NamedScreen>();
    auto before = c->childViewControllers();
    c->replaceChildViewControllerAtIndex(k.index, fresh);
    if (k.index < 0 || k.index >= 3) {
      EXPECT_EQ(c->childViewControllers(), before) << k.index;  // nothing changes
      continue;
    }
    ASSERT_EQ(c->childViewControllers().size(), 3u);
    EXPECT_EQ(c->childViewControllers()[static_cast<size_t>(k.index)], fresh);
    EXPECT_EQ(fresh->parentViewController(), c);
    // Only a replacement at the shown index enters the container at once; at a hidden index it
    // just takes the place in the list.
    EXPECT_EQ(fresh->view()->superview() == c->containerView(), k.shows) << k.index;
    if (k.shows) {
      EXPECT_EQ(fresh->view()->frame(), frame);
    }
  }
  // The replaced child must lose both its view's place and its parent, or it would linger beside
  // its successor.
  EXPECT_EQ(old0->view()->superview(), nullptr);
  EXPECT_EQ(old0->parentViewController(), nullptr);
}

TEST_F(ContainerTest, LookupsAndNestedVisibleScreens) {
  auto inner = make(2);
  auto outer = std::make_shared<RecordingContainer>();
  auto first = std::make_shared<NamedScreen>();
  outer->initWithViewControllers({first, inner});
  show(outer);
  EXPECT_EQ(outer->visibleViewController(), first);
  outer->setCurrentViewControllerIndex(1);
  // The lookup goes down through nested containers: the outer one shows the inner, whose own shown
  // child is the answer. Switching the inner one alone changes the outer result.
  EXPECT_EQ(outer->visibleViewController(), inner->childViewControllers()[0]);
  inner->setCurrentViewControllerIndex(1);
  EXPECT_EQ(outer->visibleViewController(), inner->childViewControllers()[1]);
  EXPECT_EQ(outer->indexOfViewController(inner), 1u);
  EXPECT_EQ(outer->indexOfViewController(std::make_shared<NamedScreen>()), QVRXRootViewController::kNotFound);
  for (long i : {-1L, 0L, 1L, 2L}) EXPECT_EQ(outer->isValidIndex(i), i == 0 || i == 1) << i;
  // The child gets the container's left item when it has none.
  EXPECT_EQ(first->navigationItem()->leftBarButtonItem(), outer->navigationItem()->leftBarButtonItem());
}

TEST_F(ContainerTest, TheHairlineHidesWhileTheContainerShows) {
  auto c = make(1);
  c->setHideNavigationBarHairLine(true);
  auto nav = std::make_shared<QVRXNavigationController>(c);
  window->setRootViewController(nav);
  driver->settle();
  auto line = nav->navigationBar()->hairlineView();
  EXPECT_TRUE(line->isHidden());
  // The hairline belongs to the shared navigation bar, so it has to come back once a screen that
  // did not ask to hide it is on top.
  nav->pushViewController(std::make_shared<NamedScreen>(), false);
  driver->settle();
  EXPECT_FALSE(line->isHidden());
}
