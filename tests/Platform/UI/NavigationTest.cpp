/*
 * Drives navigation stacks, tab bars and modal presentations through a test window on a virtual
 * clock, and checks the order of appearance calls, their timing, the pixels drawn and the bar's
 * layout. Screens and delegates append short strings to one shared log; a test clears it, acts,
 * compares it, then lets the run loop advance and compares again. What is logged before the loop
 * runs was called synchronously, what comes later was called by the transition's end. Drawing
 * tests render the window and read colours at known points, so their screens are plain fills.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/BarItemAppearance.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TabBar.h"
#include "Platform/UI/TabBarController.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

using Log = std::vector<std::string>;

class NavigationTest : public uitest::UITest {
 protected:
  // Outlives the window (controllers still in it log while it goes away).
  std::vector<std::string> log;
};

// Logs each appearance callback as name.event. The title is the name too, so ShowLog, which knows
// a controller just by its title, writes matching names. The log is borrowed and must outlive the
// screen, since callbacks can still arrive during teardown.
class LoggedScreen : public ViewController {
 public:
  // The title is taken from the member because the parameter has already been moved from; members
  // are initialised before the body runs.
  LoggedScreen(std::string name, Log* log) : name_(std::move(name)), log_(log) { setTitle(name_); }
  void viewDidLoad() override { log_->push_back(name_ + ".load"); }
  void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }

 private:
  std::string name_;
  Log* log_;
};

// Logs the navigation delegate's calls into the same log as the screens, so the expected lists
// also fix where willShow and didShow fall among the appearance calls.
class ShowLog : public NavigationControllerDelegate {
 public:
  explicit ShowLog(Log* log) : log_(log) {}
  void navigationControllerWillShowViewController(NavigationController&, ViewController& vc, bool) override {
    log_->push_back("willShow:" + vc.title());
  }
  void navigationControllerDidShowViewController(NavigationController&, ViewController& vc, bool) override {
    log_->push_back("didShow:" + vc.title());
  }

 private:
  Log* log_;
};

// A navigation controller whose pops can be refused.
class GuardedNav : public NavigationController {
 public:
  using NavigationController::NavigationController;
  bool refuse = false;
  // Returning null without calling the base leaves the stack as it was. The back button and the
  // edge pan are both expected to honour that answer.
  ViewControllerRef popViewController(bool animated) override {
    if (refuse) return nullptr;
    return NavigationController::popViewController(animated);
  }
};

}  // namespace

// Runs a table of transitions and compares two logs for each: the calls made before act returns,
// and those made during the following second of virtual time.
TEST_F(NavigationTest, TransitionsCallAppearanceOncePerControllerAtStartAndEnd) {
  struct World {
    // Declared first so that it is destroyed last: the controllers below hold a raw pointer to it
    // and may log while they go away.
    Log log;
    std::shared_ptr<ViewController> a, b, c, p, x, y;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<TabBarController> tabs;
    std::shared_ptr<ShowLog> shows;
  };
  // An animated transition puts its will-calls in atOnce and its did-calls in afterClock; one
  // without animation has them all in atOnce and leaves afterClock empty.
  struct Case {
    const char* name;
    std::function<void(World&, TestDriver&)> setup;
    std::function<void(World&, TestDriver&)> act;
    Log atOnce;
    Log afterClock;
  };
  auto inWindow = [](World& w, TestDriver& t) {
    w.nav = std::make_shared<NavigationController>(w.a);
    w.nav->setDelegate(w.shows);
    t.window()->setRootViewController(w.nav);
  };
  // Starts from a stack of a and b with b on show. Pushed without animation, so no transition is
  // still under way when act begins.
  auto withB = [inWindow](World& w, TestDriver& t) {
    inWindow(w, t);
    w.nav->pushViewController(w.b, false);
  };
  // The three interactive pops differ in the numbers given to edgePan: 250 completes the pop, 100
  // does not, and 100 with a third argument of 800 does. The cancelled one reverses its
  // will-calls, so a gets willDisappear after willAppear, and no didShow follows because b stayed
  // on top.
  const std::vector<Case> cases = {
      {"push animated",
       inWindow,
       [](World& w, TestDriver&) { w.nav->pushViewController(w.b, true); },
       {"b.load", "willShow:b", "a.willDisappear", "b.willAppear"},
       {"a.didDisappear", "b.didAppear", "didShow:b"}},
      {"push",
       inWindow,
       [](World& w, TestDriver&) { w.nav->pushViewController(w.b, false); },
       {"b.load", "willShow:b", "a.willDisappear", "b.willAppear", "a.didDisappear", "b.didAppear", "didShow:b"},
       {}},
      {"pop animated",
       withB,
       [](World& w, TestDriver&) { EXPECT_EQ(w.nav->popViewController(true), w.b); },
       {"willShow:a", "b.willDisappear", "a.willAppear"},
       {"b.didDisappear", "a.didAppear", "didShow:a"}},
      {"pop to root over three",
       [withB](World& w, TestDriver& t) {
         withB(w, t);
         w.nav->pushViewController(w.c, false);
       },
       [](World& w, TestDriver&) {
         // The popped controllers come back top first, c before b. b was covered by c, so it gets
         // no appearance calls on its way out.
         EXPECT_EQ(w.nav->popToRootViewController(true), (std::vector<ViewControllerRef>{w.c, w.b}));
       },
       {"willShow:a", "c.willDisappear", "a.willAppear"},
       {"c.didDisappear", "a.didAppear", "didShow:a"}},
      {"pop to",
       [withB](World& w, TestDriver& t) {
         withB(w, t);
         w.nav->pushViewController(w.c, false);
       },
       [](World& w, TestDriver&) { EXPECT_EQ(w.nav->popToViewController(w.b, false).size(), 1u); },
       {"willShow:b", "c.willDisappear", "b.willAppear", "c.didDisappear", "b.didAppear", "didShow:b"},
       {}},
      {"present a navigation stack animated",
       inWindow,
       [](World& w, TestDriver&) {
         // The stack itself logs nothing; p's entries show that appearance calls reach its top
         // controller. There is no willShow either, as ShowLog is the delegate of w.nav and not of
         // this stack.
         auto stack = std::make_shared<NavigationController>(w.p);
         w.a->presentViewController(stack, true);
       },
       {"p.load", "a.willDisappear", "p.willAppear"},
       {"a.didDisappear", "p.didAppear"}},
      {"present animated",
       inWindow,
       [](World& w, TestDriver&) { w.a->presentViewController(w.p, true); },
       {"p.load", "a.willDisappear", "p.willAppear"},
       {"a.didDisappear", "p.didAppear"}},
      {"dismiss animated",
       [inWindow](World& w, TestDriver& t) {
         inWindow(w, t);
         // Presented without animation, so p is fully on show and the dismissal under test starts
         // from a settled state.
         w.a->presentViewController(w.p, false);
       },
       [](World& w, TestDriver&) { w.p->dismissViewController(true); },
       {"p.willDisappear", "a.willAppear"},
       {"p.didDisappear", "a.didAppear"}},
      {"interactive pop finished",
       withB,
       [](World&, TestDriver& d) { d.edgePan(200, 250); },
       {"willShow:a", "b.willDisappear", "a.willAppear"},
       {"b.didDisappear", "a.didAppear", "didShow:a"}},
      {"interactive pop flicked",
       withB,
       [](World&, TestDriver& d) { d.edgePan(200, 100, 800); },
       {"willShow:a", "b.willDisappear", "a.willAppear"},
       {"b.didDisappear", "a.didAppear", "didShow:a"}},
      {"interactive pop cancelled",
       withB,
       [](World&, TestDriver& d) { d.edgePan(200, 100); },
       {"willShow:a", "b.willDisappear", "a.willAppear", "a.willDisappear", "b.willAppear"},
       {"a.didDisappear", "b.didAppear"}},
      {"tab switch",
       [](World& w, TestDriver& t) {
         w.tabs = std::make_shared<TabBarController>();
         // Setting the controllers loads just the selected x; y.load turns up in the log when the
         // switch first needs y's view.
         w.tabs->setViewControllers({w.x, w.y});
         t.window()->setRootViewController(w.tabs);
       },
       [](World& w, TestDriver&) { w.tabs->setSelectedIndex(1); },
       {"y.load", "x.willDisappear", "y.willAppear", "x.didDisappear", "y.didAppear"},
       {}},
      {"an app's container swaps children by hand",
       [](World& w, TestDriver& t) {
         t.window()->setRootViewController(w.c);
         w.c->addChildViewController(w.x);
         w.c->view()->addSubview(w.x->view());
       },
       [](World& w, TestDriver&) {
         // x is never removed as a child of c, so its two disappearance calls come from its view
         // leaving the window, not from a change in the list of children.
         w.x->view()->removeFromSuperview();
         w.c->addChildViewController(w.y);
         w.c->view()->addSubview(w.y->view());
       },
       {"x.willDisappear", "x.didDisappear", "y.load", "y.willAppear", "y.didAppear"},
       {}},
      {"a stack enters the window",
       [](World& w, TestDriver&) {
         w.nav = std::make_shared<NavigationController>(w.a);
         // Animated, but the stack has no window yet, so there is nothing to show moving. When it
         // enters the window b loads and appears at once, and a, which is covered, logs nothing.
         w.nav->pushViewController(w.b, true);
       },
       [](World& w, TestDriver& d) { d.window()->setRootViewController(w.nav); },
       {"b.load", "b.willAppear", "b.didAppear"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    // The first element is spelled as std::pair so that the braced list has a type to deduce; the
    // remaining pairs convert to it. Each slot points into w and is filled with a fresh screen
    // logging to this case's own log.
    for (auto [slot, name] : {std::pair{&w.a, "a"}, {&w.b, "b"}, {&w.c, "c"}, {&w.p, "p"}, {&w.x, "x"}, {&w.y, "y"}})
      *slot = std::make_shared<LoggedScreen>(name, &w.log);
    w.shows = std::make_shared<ShowLog>(&w.log);
    c.setup(w, *driver);
    // Lets whatever the setup started finish, so that clearing the log drops all of it and act is
    // measured alone.
    fnd::RunLoop::main().runFor(1);
    w.log.clear();
    c.act(w, *driver);
    // Compared before the run loop gets another turn, which is what makes these the synchronous
    // calls.
    EXPECT_EQ(w.log, c.atOnce);
    w.log.clear();
    fnd::RunLoop::main().runFor(1);
    EXPECT_EQ(w.log, c.afterClock);
    // The window is shared by all cases while w ends with this iteration, so the case's
    // controllers and views are taken out of it first.
    window->setRootViewController(nullptr);
    // Walks a copy, because each removal changes the window's own list of subviews.
    for (auto& v : std::vector<ViewRef>(window->subviews())) v->removeFromSuperview();
    // Gives work still queued by this case its time while w.log exists and before the next case
    // begins.
    fnd::RunLoop::main().runFor(1);
  }
}

// Measures how long an animated push and a presentation take on the virtual clock, and which links
// between controllers change at the start rather than at the end.
TEST_F(NavigationTest, TransitionsEndOnTheDocumentedClock) {
  auto a = std::make_shared<LoggedScreen>("a", &log);
  auto b = std::make_shared<LoggedScreen>("b", &log);
  auto nav = std::make_shared<NavigationController>(a);
  window->setRootViewController(nav);
  double start = time->now();
  // -1 stands for not yet seen; the predicate below stores the time once and then reports success.
  double didAppearAt = -1;
  nav->pushViewController(b, true);
  // The stack and b's parent link change as soon as the push is asked for; just the views and the
  // did-calls wait for the animation.
  EXPECT_TRUE(nav->isTransitioning());
  EXPECT_EQ(nav->topViewController(), b);
  EXPECT_EQ(b->navigationController(), nav);
  ASSERT_TRUE(fnd::RunLoop::main().runUntil(
      [&] {
        if (didAppearAt < 0 && b->isVisible()) didAppearAt = time->now();
        return didAppearAt >= 0;
      },
      2));
  EXPECT_NEAR(didAppearAt - start, NavigationController::kTransitionDuration, 1e-6);
  // A covered screen's view is taken out of the hierarchy when the push ends, not merely hidden
  // behind the new one.
  EXPECT_EQ(a->view()->superview(), nullptr);

  // Presenting: the completion runs after did-appear.
  auto p = std::make_shared<LoggedScreen>("p", &log);
  start = time->now();
  double completedAt = -1;
  // Checking visibility inside the completion proves the order: p must already count as appeared
  // when the completion runs.
  b->presentViewController(p, true, [&] {
    EXPECT_TRUE(p->isVisible());
    completedAt = time->now();
  });
  // The links are set before the animation has run. The stack already names p as its visible
  // controller, although p is not in its list of controllers.
  EXPECT_EQ(p->presentingViewController(), b);
  EXPECT_EQ(b->presentedViewController(), p);
  EXPECT_EQ(nav->visibleViewController(), p);
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return completedAt >= 0; }, 2));
  EXPECT_NEAR(completedAt - start, ViewController::kPresentationDuration, 1e-6);
  // A finished presentation takes the whole navigation view out of the window, bar included, not
  // just b's view.
  EXPECT_EQ(nav->view()->window(), nullptr);
  bool dismissed = false;
  p->dismissViewController(true, [&] { dismissed = true; });
  // The presenter's link is cleared when the dismissal starts, while p's view is expected to be
  // gone once the completion has run.
  EXPECT_EQ(b->presentedViewController(), nullptr);
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return dismissed; }, 2));
  EXPECT_EQ(p->view()->window(), nullptr);
  EXPECT_TRUE(b->isVisible());
}

// What is drawn while a transition runs: an animated push slides the pushed
// view in from the right edge over the old one, which moves a little left; a
// pop slides the top view off to the right over the one below, which comes
// back from the left; a presentation rises from the bottom edge and a
// dismissal sinks below it. Half way through, both screens show, offset; the
// did-calls come at the end, with the end picture. Not animated, the end
// picture is there at once.
TEST_F(NavigationTest, AnimatedTransitionsMoveTheScreensOverTheirDuration) {
  // Asking for view() loads it here, so the load entries are in the log long before half() clears
  // it.
  auto screen = [&](const char* name, double r, double g, double b) {
    auto vc = std::make_shared<LoggedScreen>(name, &log);
    vc->view()->setBackgroundColor(Color::rgb(r, g, b));
    return vc;
  };
  auto a = screen("a", 1, 0, 0);  // red, with a yellow mark at x 100..120
  // The mark covers y 300 to 360, so the row at y = 330 crosses it while probes at y = 200 see
  // plain red. It shows how far the red screen has moved, which a flat fill could not.
  auto mark = std::make_shared<View>(Rect{100, 300, 20, 60});
  mark->setBackgroundColor(Color::rgb(1, 1, 0));
  a->view()->addSubview(mark);
  auto b = screen("b", 0, 0, 1);  // blue
  auto p = screen("p", 0, 1, 0);  // green
  auto nav = std::make_shared<NavigationController>(a);
  window->setRootViewController(nav);
  fnd::RunLoop::main().runFor(1);
  ImageRef shot;
  // Rendered at scale 1, so the coordinates given to at() are points and pixels alike.
  auto draw = [&] { shot = FrameBuffer::renderFull(*window, 1); };
  // The colour at a point: 'r', 'y', 'b', 'g' or '?'.
  auto at = [&](int x, int y) {
    // Red is in the top byte and alpha in the lowest. The limits of 240 and 15 allow slight
    // rounding, while a blended edge pixel falls through to '?'.
    uint32_t c = shot->rgbaAt(x, y);
    int r = c >> 24 & 0xFF, g = c >> 16 & 0xFF, bl = c >> 8 & 0xFF;
    if (r > 240 && g > 240 && bl < 15) return 'y';
    if (r > 240 && g < 15 && bl < 15) return 'r';
    if (r < 15 && g < 15 && bl > 240) return 'b';
    if (r < 15 && g > 240 && bl < 15) return 'g';
    return '?';
  };
  // Along the row at y = 330, the first x where the colour is `c`.
  auto firstAlongRow = [&](char c) {
    for (int x = 0; x < 320; ++x)
      if (at(x, 330) == c) return x;
    // A colour that is absent gives -1, which fails the lower bounds checked below instead of
    // passing as column 0.
    return -1;
  };
  // Called right after a transition starts: clearing the log drops the will-calls, so anything
  // logged by the middle would be a did-call come too early. The log is not cleared again before
  // the end is checked.
  auto half = [&](double duration) {
    log.clear();
    fnd::RunLoop::main().runFor(duration / 2);
    draw();
  };
  auto end = [&] {
    // Waits for the animations themselves instead of a fixed time, with 2 s as the limit.
    // ASSERT_TRUE needs a function returning void, so this lambda returns nothing.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([] { return Animator::unfinishedCount() == 0; }, 2));
    fnd::RunLoop::main().runFor(0);
    draw();
  };

  // Push and pop share their half-way checks, because in both the blue screen lies over the red
  // one with its left edge part of the way across.
  for (const char* step : {"push", "pop"}) {
    SCOPED_TRACE(step);
    const bool push = std::string(step) == "push";
    if (push)
      nav->pushViewController(b, true);
    else
      nav->popViewController(true);
    half(NavigationController::kTransitionDuration);
    EXPECT_EQ(log, Log{}) << "no did-call half way";
    // The blue screen's left edge is half way across, the red one shows left of
    // it, its mark moved left from x 100 but still on screen.
    const int blueFrom = firstAlongRow('b');
    // Half of the 320-point width is 160. The wide range of 60 to 260 leaves room for an easing
    // curve, yet excludes both the start and the end position.
    EXPECT_GT(blueFrom, 60);
    EXPECT_LT(blueFrom, 260);
    // Two pixels left of the edge, to stay clear of a column where the two colours may be blended.
    EXPECT_EQ(at(blueFrom - 2, 200), 'r');
    EXPECT_EQ(at(5, 200), 'r');
    const int markFrom = firstAlongRow('y');
    EXPECT_GT(markFrom, 0);
    EXPECT_LT(markFrom, 100);
    EXPECT_EQ(at(315, 200), 'b');
    end();
    if (push) {
      EXPECT_EQ(log, (Log{"a.didDisappear", "b.didAppear"}));
      EXPECT_EQ(at(5, 330), 'b');
      // x = 110 is where the mark rests on the red screen, so blue here shows that a is fully
      // covered.
      EXPECT_EQ(at(110, 330), 'b');
      EXPECT_EQ(at(315, 330), 'b');
      EXPECT_EQ(a->view()->window(), nullptr);
    } else {
      EXPECT_EQ(log, (Log{"b.didDisappear", "a.didAppear"}));
      EXPECT_EQ(at(5, 330), 'r');
      EXPECT_EQ(at(110, 330), 'y') << "the mark is back in place";
      EXPECT_EQ(at(315, 330), 'r');
      EXPECT_EQ(b->view()->window(), nullptr);
    }
  }

  // The pop above left a on top again, so a is the presenter here and the one whose calls are
  // logged.
  for (const char* step : {"present", "dismiss"}) {
    SCOPED_TRACE(step);
    if (std::string(step) == "present")
      a->presentViewController(p, true);
    else
      p->dismissViewController(true);
    half(ViewController::kPresentationDuration);
    EXPECT_EQ(log, Log{}) << "no did-call half way";
    // The green screen's top edge is half way down, the red one above it.
    int greenFrom = -1;
    // Scans down the column at x = 5, left of the mark, and stops at the first green row. Half of
    // the 480-point height is 240, well inside the 100 to 380 accepted below.
    for (int y = 0; y < 480 && greenFrom < 0; ++y)
      if (at(5, y) == 'g') greenFrom = y;
    EXPECT_GT(greenFrom, 100);
    EXPECT_LT(greenFrom, 380);
    // y = 90 is below the navigation bar, which ends at 20 + 44 = 64, so the probe sees the
    // screen's own fill and not the bar.
    EXPECT_EQ(at(5, 90), 'r');
    EXPECT_EQ(at(5, 470), 'g');
    end();
    if (std::string(step) == "present") {
      EXPECT_EQ(log, (Log{"a.didDisappear", "p.didAppear"}));
      EXPECT_EQ(at(5, 90), 'g');
      EXPECT_EQ(at(5, 470), 'g');
    } else {
      EXPECT_EQ(log, (Log{"p.didDisappear", "a.didAppear"}));
      EXPECT_EQ(at(5, 90), 'r');
      EXPECT_EQ(at(5, 470), 'r');
      EXPECT_EQ(p->view()->window(), nullptr);
    }
  }

  // Not animated: the end picture at once.
  nav->pushViewController(b, false);
  // Drawn without running the loop, so the push must have put its final views in place before it
  // returned.
  draw();
  EXPECT_EQ(at(5, 330), 'b');
  EXPECT_EQ(at(315, 330), 'b');
  nav->popViewController(false);
  draw();
  EXPECT_EQ(at(110, 330), 'y');
  a->presentViewController(p, false);
  draw();
  EXPECT_EQ(at(5, 470), 'g');
  // Here the presenter is asked to dismiss, whereas above the presented controller dismissed
  // itself; both end the same presentation.
  a->dismissViewController(false);
  draw();
  EXPECT_EQ(at(5, 470), 'r');
}

// Checks that a lone root cannot be popped, that a refused pop leaves no trace, and that the
// refusal does not block later pops.
TEST_F(NavigationTest, PopsMayBeDroppedAndTheRootNeverPops) {
  auto a = std::make_shared<LoggedScreen>("a", &log);
  auto b = std::make_shared<LoggedScreen>("b", &log);
  auto nav = std::make_shared<GuardedNav>(a);
  window->setRootViewController(nav);
  EXPECT_EQ(nav->popViewController(true), nullptr);
  // With nothing beneath the root, the interactive pop reports false and does not begin.
  EXPECT_FALSE(nav->beginInteractivePop());
  nav->pushViewController(b, false);
  EXPECT_EQ(nav->interactivePopGestureRecognizer()->state(), GestureState::Possible);
  EXPECT_TRUE(nav->interactivePopGestureRecognizer()->isEnabled());
  nav->refuse = true;
  log.clear();
  // The same pan completes a pop in the table test, so the refusal alone stops it here. The empty
  // log below means that not even the will-calls were sent.
  driver->edgePan(200, 250);
  driver->tapView(*nav->navigationBar()->backButton());
  fnd::RunLoop::main().runFor(1);
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(nav->viewControllers(), (std::vector<ViewControllerRef>{a, b}));
  // The recognizer must be back at Possible after a refused pop, ready for the next pan.
  EXPECT_EQ(nav->interactivePopGestureRecognizer()->state(), GestureState::Possible);

  // The back button pops, animated.
  nav->refuse = false;
  driver->tapView(*nav->navigationBar()->backButton());
  EXPECT_EQ(nav->topViewController(), a);
  fnd::RunLoop::main().runFor(1);
  EXPECT_EQ(b->parentViewController(), nullptr);
  // The log was last cleared before the refused attempts, so this exact list also proves that they
  // added nothing.
  EXPECT_EQ(log, (Log{"b.willDisappear", "a.willAppear", "b.didDisappear", "a.didAppear"}));

  // An edge pan that does not start at the edge is no interactive pop.
  nav->pushViewController(b, false);
  log.clear();
  // The drag covers 240 of the screen's 320 points, so its length is no obstacle; starting at x =
  // 60 rather than at the edge is what rules it out.
  driver->dragWithVelocity({60, 200}, {300, 200}, 0);
  fnd::RunLoop::main().runFor(1);
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(nav->topViewController(), b);
}

// Checks the bar's contents and layout on a 320-point screen: titles, the back button, custom
// items, the title view and the hairline, then the separate store of search bar item attributes.
TEST_F(NavigationTest, BarShowsItemsTitleBackButtonAndHairline) {
  auto a = std::make_shared<LoggedScreen>("首页", &log);
  auto b = std::make_shared<LoggedScreen>("详情", &log);
  auto nav = std::make_shared<NavigationController>(a);
  window->setRootViewController(nav);
  auto bar = nav->navigationBar();
  EXPECT_EQ(bar->frame(), (Rect{0, 20, 320, 44}));
  EXPECT_EQ(bar->backButton(), nullptr);
  EXPECT_EQ(bar->titleLabel()->text(), "首页");
  auto hair = bar->hairlineView();
  ASSERT_NE(hair, nullptr);
  // The hairline is a subview of the bar but lies just below its 44-point box, so it shows only as
  // long as the bar does not clip to its bounds.
  EXPECT_EQ(hair->frame(), (Rect{0, 44, 320, 0.5}));
  EXPECT_EQ(hair->superview(), bar);

  nav->pushViewController(b, false);
  ASSERT_NE(bar->backButton(), nullptr);
  EXPECT_EQ(bar->backButton()->currentTitle(), "首页");
  EXPECT_EQ(bar->backButton()->frame().minX(), NavigationBar::kBackButtonMargin);
  // The item is set on a, the screen below, because the back button names where it leads. With no
  // such item it shows a's title.
  a->navigationItem()->setBackBarButtonItem(
      std::make_shared<BarButtonItem>("返回", BarButtonItemStyle::Plain, nullptr, "", nullptr));
  driver->settle();
  EXPECT_EQ(bar->backButton()->currentTitle(), "返回");

  // Custom items: from the edges inward, kItemSpacing apart, vertically centred.
  auto left = std::make_shared<View>(Rect{0, 0, 30, 30});
  auto right1 = std::make_shared<View>(Rect{0, 0, 40, 20});
  auto right2 = std::make_shared<View>(Rect{0, 0, 24, 24});
  int tapped = 0;
  auto titled = std::make_shared<BarButtonItem>("完成", BarButtonItemStyle::Done, nullptr, "done",
                                                [&](const fnd::ObjectRef&) { ++tapped; });
  b->navigationItem()->setLeftBarButtonItem(std::make_shared<BarButtonItem>(left));
  b->navigationItem()->setRightBarButtonItems(
      {std::make_shared<BarButtonItem>(right1), std::make_shared<BarButtonItem>(right2), titled});
  driver->settle();
  EXPECT_EQ(bar->backButton(), nullptr);
  // Custom views keep their own size. The left margin is 16 and the vertical offset is (44 - 30) /
  // 2 = 7. A left item also takes the back button's place.
  EXPECT_EQ(left->frame(), (Rect{16, 7, 30, 30}));
  // The first right item is the outermost: 320 - 16 - 40 = 264. The next one starts at 264 - 8 -
  // 24 = 232.
  EXPECT_EQ(right1->frame(), (Rect{264, 12, 40, 20}));
  EXPECT_EQ(right2->frame(), (Rect{232, 10, 24, 24}));
  ASSERT_EQ(bar->rightItemViews().size(), 3u);
  // The views are in item order, so index 2 is the titled item, the innermost of the three.
  driver->tapView(*bar->rightItemViews()[2]);
  EXPECT_EQ(tapped, 1);
  // Disabling a shown item dims its drawn button at once, with no layout
  // pass, and a tap on it does nothing.
  auto drawn = std::dynamic_pointer_cast<Button>(bar->rightItemViews()[2]);
  ASSERT_NE(drawn, nullptr);
  titled->setEnabled(false);
  EXPECT_FALSE(drawn->isEnabled());
  driver->tapView(*drawn);
  EXPECT_EQ(tapped, 1);
  titled->setEnabled(true);
  EXPECT_TRUE(drawn->isEnabled());
  Rect title = bar->titleLabel()->frame();
  // The title stays centred on the screen at 160 even though three items sit on the right and one
  // on the left.
  EXPECT_NEAR(title.midX(), 160, 0.5);

  // Title attributes, a title view, the look.
  TextAttributes attrs;
  attrs.font = Font::systemFont(20);
  attrs.foregroundColor = Color::whiteColor();
  bar->setTitleTextAttributes(attrs);
  driver->settle();
  EXPECT_EQ(bar->titleLabel()->font()->pointSize(), 20);
  EXPECT_TRUE(bar->titleLabel()->textColor()->isEqual(*Color::whiteColor()));
  auto titleView = std::make_shared<View>(Rect{0, 0, 100, 30});
  b->navigationItem()->setTitleView(titleView);
  driver->settle();
  EXPECT_EQ(titleView->superview(), bar);
  // Centred would cross the right items: it stops kItemSpacing short of them.
  EXPECT_EQ(titleView->frame().y(), 7);
  // Centred, the 100-point view would span x 110 to 210, too close to the innermost right item, so
  // it is pushed left until the gap fits.
  EXPECT_EQ(titleView->frame().maxX(), bar->rightItemViews()[2]->frame().minX() - NavigationBar::kItemSpacing);
  b->navigationItem()->setRightBarButtonItems({});
  driver->settle();
  // With the right items gone it returns to the centre: (320 - 100) / 2 = 110.
  EXPECT_EQ(titleView->frame(), (Rect{110, 7, 100, 30}));
  auto lineImage = Image::filled({1, 1}, 1, 0, 0, 1);
  bar->setShadowImage(lineImage);
  // The image reaches the existing hairline view at once, with no layout pass in between.
  EXPECT_EQ(hair->image(), lineImage);
  auto extra = std::make_shared<View>(Rect{0, 43, 320, 1});
  bar->addSubview(extra);
  driver->settle();
  // A subview added from outside must still be frontmost after a layout pass, so layout may not
  // bring the bar's own views above it.
  EXPECT_EQ(bar->subviews().back(), extra);

  nav->setNavigationBarHidden(true, false);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_TRUE(bar->isHidden());

  // The search bar's item look: last writer wins.
  BarItemAppearance::resetForTesting();
  EXPECT_FALSE(BarItemAppearance::titleTextAttributes("UISearchBar", ControlState::Normal));
  TextAttributes grey;
  grey.foregroundColor = Color::grayColor();
  BarItemAppearance::setTitleTextAttributes("UISearchBar", ControlState::Normal, attrs);
  BarItemAppearance::setTitleTextAttributes("UISearchBar", ControlState::Normal, grey);
  EXPECT_TRUE(BarItemAppearance::titleTextAttributes("UISearchBar", ControlState::Normal)
                  ->foregroundColor->isEqual(*Color::grayColor()));
  // Attributes are kept per state: setting them for Normal does not make them show up for
  // Disabled.
  EXPECT_FALSE(BarItemAppearance::titleTextAttributes("UISearchBar", ControlState::Disabled));
  // The attributes are set through static calls and belong to no bar, so they are cleared for the
  // tests that follow.
  BarItemAppearance::resetForTesting();
}

// A screen whose red content runs under the bar and the status-bar strip.
class UnderBarScreen : public ViewController {
 public:
  void viewDidLoad() override {
    view()->setBackgroundColor(Color::whiteColor());
    scroll = std::make_shared<ScrollView>(view()->bounds());
    scroll->setContentSize({320, 2000});
    // 64 is the 20-point strip plus the 44-point bar: at rest the content starts below them, and
    // scrolling moves it underneath.
    scroll->setContentInset({64, 0, 0, 0});
    auto red = std::make_shared<View>(Rect{0, 0, 320, 2000});
    red->setBackgroundColor(Color::rgb(1, 0, 0, 1));
    scroll->addSubview(red);
    view()->addSubview(scroll);
  }
  // Null until the view is loaded, so a test must get the screen into a window before using it.
  std::shared_ptr<ScrollView> scroll;
};

TEST_F(NavigationTest, TheBarsBackgroundCoversTheStatusBarStripOverScrolledContent) {
  window->setBackgroundColor(Color::whiteColor());
  auto screen = std::make_shared<UnderBarScreen>();
  auto nav = std::make_shared<NavigationController>(screen);
  window->setRootViewController(nav);
  auto bar = nav->navigationBar();
  // The bar starts at y = 20, so its background has to reach 20 points upward to cover the strip.
  EXPECT_EQ(bar->backgroundExtension(), 20);
  bar->setBarTintColor(Color::rgb(0, 0, 1, 1));
  screen->scroll->setContentOffset({0, 100});
  driver->settle();
  FrameBuffer frame;
  frame.update(*window, 2);
  // Per 2x pixel rows: the strip (0..40) and the bar (40..128) blue, the content red below.
  auto count = [](const Image& picture, int y0, int y1, uint32_t rgba) {
    // Adds one for each exact match across the full width, so a result of 640 times the number of
    // rows means that not one pixel in the band differs.
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < picture.pixelWidth(); ++x) n += picture.rgbaAt(x, y) == rgba;
    return n;
  };
  const uint32_t blue = 0x0000FFFF, red = 0xFF0000FF, green = 0x00FF00FF;
  ImageRef drawn = frame.image();
  ASSERT_TRUE(drawn);
  EXPECT_EQ(count(*drawn, 0, 40, blue), 640u * 40) << "the strip";
  EXPECT_EQ(count(*drawn, 60, 80, blue), 640u * 20) << "the bar";
  // Starts at row 140, clear of the hairline that lies just below the bar's end at row 128.
  EXPECT_EQ(count(*drawn, 140, 200, red), 640u * 60) << "the content";
  // A background image is stretched over strip and bar; the kept frame follows a scroll and a new look.
  bar->setBackgroundImage(Image::filled({1, 1}, 0, 1, 0, 1));
  screen->scroll->setContentOffset({0, 300});
  driver->settle();
  // The second update of the same frame buffer, after a scroll and a change of look. Comparing it
  // with a full render below catches areas that the update failed to repaint.
  frame.update(*window, 2);
  drawn = frame.image();
  EXPECT_EQ(count(*drawn, 0, 40, green), 640u * 40);
  ImageRef full = FrameBuffer::renderFull(*window, 2);
  EXPECT_TRUE(full->pixels() == drawn->pixels()) << "the kept frame is a full redraw";
  // The background takes no touches: a tap on the bar finds the bar.
  EXPECT_EQ(window->hitTest(Point{160, 30}, nullptr), bar.get());
  // Hidden with the bar: the content shows in the strip again.
  nav->setNavigationBarHidden(true, false);
  driver->settle();
  drawn = FrameBuffer::renderFull(*window, 2);
  // The content is scrolled by 300 points, so red reaches the top of the window once the bar no
  // longer covers it.
  EXPECT_EQ(count(*drawn, 0, 40, red), 640u * 40);

  // A bar of its own (no extension) paints its box only.
  auto own = std::make_shared<NavigationBar>(Rect{0, 100, 320, 44});
  own->setBarTintColor(Color::rgb(0, 0, 1, 1));
  EXPECT_EQ(own->backgroundExtension(), 0);
  window->addSubview(own);
  driver->settle();
  drawn = FrameBuffer::renderFull(*window, 2);
  // At scale 2 the box from y = 100 to 144 covers rows 200 to 288, which is 88 rows. The 20 rows
  // above it must hold no blue.
  EXPECT_EQ(count(*drawn, 200, 288, blue), 640u * 88);
  EXPECT_EQ(count(*drawn, 180, 200, blue), 0u);
}

TEST_F(NavigationTest, TabBarControllerSelectsAndControllersFindTheirContainers) {
  auto a = std::make_shared<LoggedScreen>("a", &log);
  auto b = std::make_shared<LoggedScreen>("b", &log);
  auto c = std::make_shared<LoggedScreen>("c", &log);
  auto nav = std::make_shared<NavigationController>(a);
  // The tab is labelled with the stack's own title, which is why the first one reads feed and not
  // a.
  nav->setTitle("feed");
  auto tabs = std::make_shared<TabBarController>();
  // -1 means that no tab is selected; giving the controller its first list selects index 0.
  EXPECT_EQ(tabs->selectedIndex(), -1);
  tabs->setViewControllers({nav, b});
  window->setRootViewController(tabs);
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_EQ(tabs->selectedViewController(), nav);
  EXPECT_EQ(tabs->childViewControllers(), (std::vector<ViewControllerRef>{nav, b}));
  // The 49-point bar sits at the bottom: 480 - 49 = 431. The selected view gets the height above
  // it.
  EXPECT_EQ(tabs->tabBar()->frame(), (Rect{0, 431, 320, 49}));
  EXPECT_EQ(tabs->tabBar()->titles(), (std::vector<std::string>{"feed", "b"}));
  EXPECT_EQ(nav->view()->frame(), (Rect{0, 0, 320, 431}));
  nav->pushViewController(c, false);
  // A controller finds its containers through its ancestors: c reaches the tab controller by way
  // of the stack, while b, a direct child of the tabs, has no stack to find.
  EXPECT_EQ(c->navigationController(), nav);
  EXPECT_EQ(c->tabBarController(), tabs);
  EXPECT_EQ(b->navigationController(), nullptr);
  EXPECT_EQ(b->tabBarController(), tabs);
  EXPECT_TRUE(c->isVisible());

  struct Refuser : TabBarControllerDelegate {
    Log* log;
    bool allow = false;
    // Asked before a tapped tab is selected. While it answers false, the tap must leave the index
    // at 0.
    bool tabBarControllerShouldSelectViewController(TabBarController&, ViewController&) override { return allow; }
    void tabBarControllerDidSelectViewController(TabBarController& t, ViewController&) override {
      // Reads the index from the controller, so the logged value shows that the selection had
      // already changed when this was called.
      log->push_back("selected " + std::to_string(t.selectedIndex()));
    }
  };
  auto d = std::make_shared<Refuser>();
  d->log = &log;
  tabs->setDelegate(d);
  log.clear();
  driver->tapView(*tabs->tabBar()->tabButtons()[1]);
  EXPECT_EQ(tabs->selectedIndex(), 0);
  d->allow = true;
  driver->tapView(*tabs->tabBar()->tabButtons()[1]);
  EXPECT_EQ(tabs->selectedIndex(), 1);
  // The list starts with b.load, so the refused tap before it logged nothing. c, the top of the
  // stack, gets the disappearance calls, and the delegate hears of the selection after the last
  // appearance call.
  EXPECT_EQ(log, (Log{"b.load", "c.willDisappear", "b.willAppear", "c.didDisappear", "b.didAppear", "selected 1"}));
  EXPECT_TRUE(tabs->tabBar()->tabButtons()[1]->isSelected());

  // Status-bar preferences reach the application.
  struct Light : ViewController {
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }
    bool prefersStatusBarHidden() const override { return true; }
  };
  auto light = std::make_shared<Light>();
  // This controller is in no window or container; asking for the update is enough to pass its two
  // preferences to the application.
  light->setNeedsStatusBarAppearanceUpdate();
  EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::LightContent);
  EXPECT_TRUE(Application::shared().isStatusBarHidden());
}
