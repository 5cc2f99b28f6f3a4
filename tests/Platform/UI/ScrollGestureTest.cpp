/*
 * Drives scroll views and gesture recognizers with simulated touches, in one test also with SDL
 * mouse events, and checks the offsets, callbacks and recognizer states that result. Most tests
 * hang a recording delegate on a 320 x 480 list, drag it, run the main loop until the coast is
 * over, then compare the log with numbers worked out from the gesture. Motion after a lift happens
 * only as the run loop or the driver's frames advance, so expectations on a final offset come
 * after such a wait. Tests that loop over cases either remove the list after each one or reset its
 * state, because all cases share one window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/LongPressGestureRecognizer.h"
#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/PinchGestureRecognizer.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/SwipeGestureRecognizer.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/WindowHost.h"
#include "tests/Platform/UI/UITestSupport.h"
#include "tests/support/TestSupport.h"

using namespace ui;

namespace {

class ScrollGestureTest : public uitest::UITest {};

// One delegate callback as the recorder saw it. Velocity and target are filled only for
// willEndDragging and decelerate only for didEndDragging; in other events they keep their defaults
// and mean nothing.
struct ScrollEvent {
  std::string name;
  Point offset;
  double time = 0;
  Point velocity;
  Point target;
  bool decelerate = false;
};

// Logs delegate callbacks in the order they arrive, and lets a test answer two of them through
// changeTarget and allowTop.
class Recorder : public ScrollViewDelegate {
 public:
  std::vector<ScrollEvent> events;
  std::function<void(Point*)> changeTarget;
  bool allowTop = true;
  // Reads the offset and clock during the callback, so an event keeps the values of that moment
  // even though the list moves on. Callers that have more to store write it into events.back()
  // straight afterwards.
  void add(ScrollView& s, std::string n) { events.push_back({std::move(n), s.contentOffset(), fnd::now()}); }
  void scrollViewDidScroll(ScrollView& s) override { add(s, "didScroll"); }
  void scrollViewWillBeginDragging(ScrollView& s) override { add(s, "willBeginDragging"); }
  void scrollViewWillEndDragging(ScrollView& s, Point v, Point* target) override {
    // Runs before the target is logged, so the recorded target is the one the delegate left
    // behind, not the one proposed to it.
    if (changeTarget) changeTarget(target);
    add(s, "willEndDragging");
    events.back().velocity = v;
    events.back().target = *target;
  }
  void scrollViewDidEndDragging(ScrollView& s, bool d) override {
    add(s, "didEndDragging");
    events.back().decelerate = d;
  }
  void scrollViewWillBeginDecelerating(ScrollView& s) override { add(s, "willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(ScrollView& s) override { add(s, "didEndDecelerating"); }
  void scrollViewDidEndScrollingAnimation(ScrollView& s) override { add(s, "didEndScrollingAnimation"); }
  bool scrollViewShouldScrollToTop(ScrollView&) override { return allowTop; }
  void scrollViewDidScrollToTop(ScrollView& s) override { add(s, "didScrollToTop"); }
  // Names with runs of didScroll folded into one.
  std::vector<std::string> order() const {
    // Only neighbouring didScroll entries fold. didScroll, didScroll, didEndDragging, didScroll
    // becomes three names, and any other callback that came twice in a row would still show twice.
    std::vector<std::string> out;
    for (auto& e : events)
      if (out.empty() || !(e.name == "didScroll" && out.back() == "didScroll")) out.push_back(e.name);
    return out;
  }
  // Gives the first event of that name, or null. The pointer reaches into the events vector and
  // dangles once another callback is logged or the log is cleared, which is why tests copy the
  // event before they run the loop again.
  const ScrollEvent* find(const std::string& n) const {
    for (auto& e : events)
      if (e.name == n) return &e;
    return nullptr;
  }
  // Gives events.size() when the name is absent, so a result must be known to exist before it is
  // used as an index.
  size_t indexOf(const std::string& n) const {
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i].name == n) return i;
    return events.size();
  }
};

// Without an inset the offset can rest between 0 and contentHeight - 480, so the default height of
// 1000 gives 520 as the far limit.
std::shared_ptr<ScrollView> makeList(View& parent, std::shared_ptr<Recorder> rec, double contentHeight = 1000) {
  auto sv = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
  sv->setContentSize({320, contentHeight});
  sv->setDelegate(rec);
  parent.addSubview(sv);
  return sv;
}

}  // namespace

TEST_F(ScrollGestureTest, PullPastTheInsetSpringsBackInThePlatformOrder) {
  auto rec = std::make_shared<Recorder>();
  auto sv = makeList(*window, rec);
  sv->setContentInset({64, 0, 0, 0});
  // Starts the list at its resting limit, with the content's top just below the inset. The log is
  // cleared next so that the order checked later begins with the drag.
  sv->setContentOffset({0, -64});
  rec->events.clear();
  // 130 points down: 65 of them count beyond the inset.
  driver->dragAndHold({160, 100}, {160, 230}, 0, 10);
  EXPECT_TRUE(sv->isDragging());
  // The pull starts at the limit, so all of it is resisted: -64 - 130 / 2 = -129.
  EXPECT_EQ(sv->contentOffset().y, -129);
  driver->touchUp({160, 230});
  EXPECT_FALSE(sv->isDragging());
  EXPECT_TRUE(sv->isDecelerating());
  ASSERT_NE(rec->find("willEndDragging"), nullptr);
  const ScrollEvent end = *rec->find("willEndDragging");
  // The finger was held before the lift, so no velocity is left and the return to -64 comes from
  // the overshoot alone.
  EXPECT_EQ(end.velocity.y, 0);
  EXPECT_EQ(end.target.y, -64);
  EXPECT_TRUE(rec->find("didEndDragging")->decelerate);
  // Time zero of the settling curve; the frame times below are measured from this callback.
  double released = rec->find("willBeginDecelerating")->time;
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !sv->isDecelerating(); }, 5));
  EXPECT_EQ(rec->order(),
            (std::vector<std::string>{"willBeginDragging", "didScroll", "willEndDragging", "didEndDragging",
                                      "willBeginDecelerating", "didScroll", "didEndDecelerating"}));
  // Every spring-back frame follows the documented curve, rising to -64, on
  // the whole device pixel nearest to it.
  size_t first = rec->indexOf("willBeginDecelerating") + 1;
  // The order checked above shows that only didScroll events lie between these two indexes, so
  // each one in the loop is a spring-back frame.
  size_t last = rec->indexOf("didEndDecelerating");
  ASSERT_GT(last - first, 10u);
  const double scale = Screen::main().scale();
  double previous = -129;
  for (size_t i = first; i < last; ++i) {
    const auto& e = rec->events[i];
    // The remaining distance shrinks by kSettleRate for each millisecond, hence the factor 1000 on
    // a time in seconds. At 0 ms this gives -64 - 65 = -129, and it nears -64 as time grows.
    double expect = -64 + (-129 + 64) * std::pow(ScrollView::kSettleRate, (e.time - released) * 1000);
    // The curve only approaches the limit, so the closing frame has to land on it exactly. Earlier
    // frames are rounded to device pixels: at a scale of 2, -100.3 becomes -201 / 2 = -100.5.
    if (i + 1 == last)
      EXPECT_EQ(e.offset.y, -64);
    else
      EXPECT_NEAR(e.offset.y, std::round(expect * scale) / scale, 1e-6);
    // Equal neighbours are allowed, because two slow frames can round to the same pixel.
    EXPECT_GE(e.offset.y, previous);
    previous = e.offset.y;
  }
  EXPECT_NEAR(rec->events[first].time - released, ScrollView::kFrameInterval, 1e-6);

  // Without bounces the drag stops at the limit.
  sv->setBounces(false);
  driver->dragAndHold({160, 100}, {160, 230}, 0, 10);
  EXPECT_EQ(sv->contentOffset().y, -64);
  driver->touchUp({160, 230});
}

TEST_F(ScrollGestureTest, ReleaseVelocityDeceleratesToTheDocumentedTarget) {
  struct Case {
    double speed;  // the finger's, upward
    double rate;
    // Given outright only where the content's end cuts the coast short: 1000 - 480 = 520.
    double expectTarget;  // -1: computed from the formula
    const char* note;
  };
  // Widened to double, 0.4f is slightly more than 0.4. The target is compared almost to the last
  // bit, so the expected value has to be computed from this widened number and not from the
  // literal 0.4.
  const float single = 0.4f;
  const std::vector<Case> cases = {
      {600, ScrollViewDecelerationRate::Normal, -1, "normal coast"},
      {600, ScrollViewDecelerationRate::Fast, -1, "fast coast"},
      {1500, single, -1, "the single-precision 0.4 rate"},
      {6000, ScrollViewDecelerationRate::Normal, 520, "a flick past the end stops at the end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    auto rec = std::make_shared<Recorder>();
    auto sv = makeList(*window, rec);
    sv->setDecelerationRate(c.rate);
    driver->dragWithVelocity({160, 400}, {160, 300}, c.speed, 5);
    ASSERT_NE(rec->find("willEndDragging"), nullptr);
    const ScrollEvent end = *rec->find("willEndDragging");
    // Drag speeds are in points per second and delegate velocities in points per millisecond, so
    // 600 arrives as 0.6.
    EXPECT_NEAR(end.velocity.y, c.speed / 1000, 1e-5);
    EXPECT_EQ(end.offset.y, 100);
    // A velocity that is multiplied by the rate each millisecond covers v * (r + r^2 + ...) = v *
    // r / (1 - r) in all. For 1500 points per second at 0.4 that is 1.5 * 0.4 / 0.6 = 1, a target
    // of about 101. The measured velocity goes in, since it matches the nominal one only to 1e-5.
    double expect =
        c.expectTarget >= 0 ? c.expectTarget : std::min(520.0, 100 + end.velocity.y * c.rate / (1 - c.rate));
    EXPECT_DOUBLE_EQ(end.target.y, expect);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return rec->find("didEndDecelerating") != nullptr; }, 30));
    EXPECT_EQ(sv->contentOffset().y, end.target.y);
    EXPECT_FALSE(sv->isDecelerating());
    // The next case adds its own list at the same frame, so this one has to leave the window
    // first.
    sv->removeFromSuperview();
  }

  // The delegate may move the target; a rest release does not decelerate.
  auto rec = std::make_shared<Recorder>();
  auto sv = makeList(*window, rec);
  rec->changeTarget = [](Point* t) { t->y = 200; };
  driver->dragWithVelocity({160, 400}, {160, 300}, 600, 5);
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return rec->find("didEndDecelerating") != nullptr; }, 30));
  EXPECT_EQ(sv->contentOffset().y, 200);
  rec->events.clear();
  rec->changeTarget = nullptr;
  // The list rests at 200 from the coast before, so 50 points more end at 250, and a speed of 0
  // leaves nothing to coast on.
  driver->dragWithVelocity({160, 400}, {160, 350}, 0, 5);
  EXPECT_EQ(sv->contentOffset().y, 250);
  EXPECT_FALSE(rec->find("didEndDragging")->decelerate);
  EXPECT_EQ(rec->find("willBeginDecelerating"), nullptr);
}

// The release velocity is the motion of the last moments: a drag that rests
// before the lift has none left and does not fling. The same through the window
// host, whose mouse sends no moves while it is held still.
TEST_F(ScrollGestureTest, ADragThatRestsBeforeTheLiftDoesNotFling) {
  // Each case makes the same 100 point drag at 1 point per millisecond and differs only in the
  // input path and the rest before the lift.
  struct Case {
    const char* name;
    bool host;        // mouse events through the window host, else the test driver
    double rest;      // seconds held still before the lift
    double velocity;  // expected at the lift, points per millisecond upward
  };
  const double span = PanGestureRecognizer::kVelocityWindow;
  // The velocity is the distance covered within the window divided by the whole window. Resting
  // for half of it leaves half the motion, 1 * 1/2 = 0.5, and resting for all of it leaves 0.
  for (const Case& c :
       {Case{"driver, lift while moving", false, 0, 1}, Case{"driver, rest 0.3 s", false, 0.3, 0},
        Case{"driver, rest a window", false, span, 0}, Case{"driver, rest half a window", false, span / 2, 0.5},
        Case{"host, lift while moving", true, 0, 1}, Case{"host, rest 0.3 s", true, 0.3, 0},
        Case{"host, rest a window", true, span, 0}}) {
    SCOPED_TRACE(c.name);
    auto rec = std::make_shared<Recorder>();
    auto sv = makeList(*window, rec);
    if (!c.host) {
      // The finger stays down after the drag, so the run loop can let the rest pass before the
      // separate lift.
      driver->dragAndHold({160, 400}, {160, 300}, 1000, 5);
      fnd::RunLoop::main().runFor(c.rest);
      driver->touchUp({160, 300});
    } else {
      // A left-button drag of 100 points upward at 1000 points per second in
      // motion events 10 ms apart.
      WindowHost host({.headless = true});
      auto mouse = [&](uint32_t type, int y) {
        // SDL_Event is a union, so the coordinates must go into the member that matches the type:
        // motion for moves, button for presses and lifts.
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
          e.motion.x = 160;
          e.motion.y = y;
        } else {
          e.button.button = SDL_BUTTON_LEFT;
          e.button.x = 160;
          e.button.y = y;
        }
        EXPECT_TRUE(host.handleEvent(e));
        TestDriver::settle();
      };
      mouse(SDL_MOUSEBUTTONDOWN, 400);
      // Time passes before each move, not after it, so the last move, to 300, is followed directly
      // by the lift when the rest is 0.
      for (int y = 390; y >= 300; y -= 10) {
        fnd::RunLoop::main().runFor(0.01);
        mouse(SDL_MOUSEMOTION, y);
      }
      fnd::RunLoop::main().runFor(c.rest);
      mouse(SDL_MOUSEBUTTONUP, 300);
    }
    ASSERT_NE(rec->find("willEndDragging"), nullptr);
    const ScrollEvent end = *rec->find("willEndDragging");
    EXPECT_NEAR(end.velocity.y, c.velocity, 1e-5);
    EXPECT_EQ(end.offset.y, 100);
    EXPECT_EQ(rec->find("didEndDragging")->decelerate, c.velocity > 0);
    // Holds at once for a drag that rested, as no deceleration began.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !sv->isDecelerating(); }, 30));
    // A flick coasts on; a drag that rested stays where the finger left it.
    if (c.velocity > 0)
      EXPECT_GT(sv->contentOffset().y, 200);
    else
      EXPECT_EQ(sv->contentOffset().y, 100);
    sv->removeFromSuperview();
  }
}

// Compares where each coast really ends with the same formula evaluated by Python, bit for bit.
TEST_F(ScrollGestureTest, DecelerationTargetsAgreeWithPythonOnRandomFlicks) {
  // The fixed seed repeats the same flicks on each run with the same standard library. The draws
  // are taken in sequence, so an added or reordered one changes the cases after it.
  std::mt19937 rng(20261214);
  std::uniform_real_distribution<double> speed(50, 4000), distance(20, 200), rate(0.9, 0.999);
  const double rates[] = {ScrollViewDecelerationRate::Normal, ScrollViewDecelerationRate::Fast, double(0.4f)};
  std::ostringstream args;
  std::vector<double> ours;
  for (int i = 0; i < 8; ++i) {
    auto rec = std::make_shared<Recorder>();
    auto sv = makeList(*window, rec, 1500);
    sv->setContentInset({64, 0, 0, 0});
    sv->setContentOffset({0, -64});
    // The first three rounds take the named rates and the other five a random one. The limits here
    // are -64 and 1500 - 480 = 1020.
    double r = i < 3 ? rates[i] : rate(rng);
    sv->setDecelerationRate(r);
    // Up (toward the end) or down (toward the top, which may be passed).
    double d = distance(rng) * (i % 2 ? -1 : 1);
    driver->dragWithVelocity({160, 300}, {160, 300 - d}, speed(rng), 6);
    ASSERT_NE(rec->find("willEndDragging"), nullptr);
    const ScrollEvent end = *rec->find("willEndDragging");
    // The result is not asserted; a coast still running at the time limit would show up as a
    // differing offset below.
    fnd::RunLoop::main().runUntil([&] { return !sv->isDecelerating(); }, 30);
    ours.push_back(sv->contentOffset().y);
    char line[200];
    // Seventeen significant digits carry a double through text unchanged, which the exact
    // comparison needs. The leading space makes each flick a separate shell argument. A number
    // takes at most 24 characters, so a line needs no more than 5 * 24 + 5 + 1 = 126 bytes.
    std::snprintf(line, sizeof line, " %.17g,%.17g,%.17g,%.17g,%.17g", end.offset.y, end.velocity.y, r,
                  sv->minimumContentOffset().y, sv->maximumContentOffset().y);
    args << line;
    sv->removeFromSuperview();
  }
  // Released past a limit the target is the limit; otherwise the projection, clamped.
  std::string theirs;
  // With o = 100, v = 0.6 and r = 0.99 the script gives 100 + 0.6 * 99 = 159.4, up to rounding.
  // The grouping v * (r / (1 - r)) matters: another order of operations can differ in the last bit
  // and fail the equality. repr prints enough digits to read the same double back.
  ASSERT_EQ(testsupport::runCommand("python3 -c \"import sys\n"
                                    "for a in sys.argv[1:]:\n"
                                    "  o,v,r,lo,hi=map(float,a.split(','))\n"
                                    "  t=min(max(o,lo),hi) if (o<lo or o>hi) else min(max(o+v*(r/(1-r)),lo),hi)\n"
                                    "  print(repr(t))\"" +
                                        args.str(),
                                    &theirs),
            0);
  std::istringstream in(theirs);
  for (double mine : ours) {
    double t = 0;
    ASSERT_TRUE(in >> t);
    EXPECT_EQ(mine, t);
  }
}

TEST_F(ScrollGestureTest, PagingSettlesOnTheNearestPageAtMostOneAway) {
  struct Case {
    double distance;  // finger to the left
    double speed;
    double expect;
  };
  // Pages are 320 wide, so a slow release turns the page from 160 on: 150 falls back to 0 and 200
  // goes on to 320. The fast case moves only 60 points, which would fall back by distance alone,
  // and its speed carries it to the next page.
  const std::vector<Case> cases = {
      {100, 0, 0}, {200, 0, 320}, {60, 2000, 320}, {300, 0, 320}, {150, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    auto rec = std::make_shared<Recorder>();
    auto sv = makeList(*window, rec, 480);
    // Four pages side by side. The height equals the view's, which leaves no room to scroll
    // vertically.
    sv->setContentSize({1280, 480});
    sv->setPagingEnabled(true);
    driver->dragWithVelocity({310, 200}, {310 - c.distance, 200}, c.speed, 5);
    fnd::RunLoop::main().runUntil([&] { return !sv->isDecelerating(); }, 10);
    EXPECT_EQ(sv->contentOffset().x, c.expect);
    EXPECT_EQ(sv->contentOffset().y, 0);
    sv->removeFromSuperview();
  }
}

TEST_F(ScrollGestureTest, AnimatedScrollsScrollRectToVisibleAndScrollToTop) {
  auto rec = std::make_shared<Recorder>();
  auto sv = makeList(*window, rec, 2000);
  sv->setContentInset({64, 0, 0, 0});
  double start = time->now();
  sv->setContentOffset({0, 300}, true);
  // An animated change does not move the list within the call; it moves as frames are advanced.
  EXPECT_EQ(sv->contentOffset().y, 0);
  driver->advanceFrames(30);
  EXPECT_EQ(sv->contentOffset().y, 300);
  auto* done = rec->find("didEndScrollingAnimation");
  ASSERT_NE(done, nullptr);
  // The end is noticed on a frame, so it may miss the nominal duration by up to one frame
  // interval; 1e-9 covers rounding.
  EXPECT_NEAR(done->time - start, ScrollView::kAnimationDuration, ScrollView::kFrameInterval + 1e-9);
  EXPECT_GT(rec->events.size(), 15u);

  // Least movement; the inset bounds are what is visible.
  struct Case {
    Rect rect;
    double expect;
  };
  // The cases run in sequence, each from the offset the one before left. At offset y the visible
  // span is y + 64 to y + 480, 416 points high. The first gives 940 - 480 = 460, the second 200 -
  // 64 = 136, where 200 to 616 shows and the third rect already fits; the fourth gives 1000 - 64 =
  // 936 and the last stops at 2000 - 480 = 1520.
  const std::vector<Case> cases = {
      {{0, 900, 10, 40}, 460},     // below: its bottom at the bottom edge
      {{0, 200, 10, 40}, 136},     // above: its top under the inset
      {{0, 500, 10, 40}, 136},     // already visible: no move
      {{0, 1000, 10, 900}, 936},   // taller than the view: its top shows
      {{0, 1990, 10, 400}, 1520},  // past the end: clamped
  };
  for (const auto& c : cases) {
    sv->scrollRectToVisible(c.rect, false);
    EXPECT_EQ(sv->contentOffset().y, c.expect) << c.rect.y();
  }

  // The status bar: only with exactly one scroll-to-top scroll view.
  auto other = makeList(*window, std::make_shared<Recorder>());
  EXPECT_FALSE(driver->tapStatusBar());
  other->setScrollsToTop(false);
  rec->allowTop = false;
  EXPECT_FALSE(driver->tapStatusBar());
  rec->allowTop = true;
  rec->events.clear();
  EXPECT_TRUE(driver->tapStatusBar());
  driver->advanceFrames(30);
  EXPECT_EQ(sv->contentOffset().y, -64);
  // This scroll is animated too but finishes with didScrollToTop in place of
  // didEndScrollingAnimation.
  EXPECT_EQ(rec->order(), (std::vector<std::string>{"didScroll", "didScrollToTop"}));
}

TEST_F(ScrollGestureTest, RecognizersArbitrateAsThePlatformDoes) {
  // The flags are read at each call, so the test changes the answers between gestures without
  // replacing the delegate.
  struct Delegate : GestureRecognizerDelegate {
    bool begin = true, simultaneous = false, refuseButtons = false;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Touch& t) override {
      return !(refuseButtons && dynamic_cast<Button*>(t.view().get()));
    }
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
      return simultaneous;
    }
  };
  auto rec = std::make_shared<Recorder>();
  auto host = std::make_shared<View>(Rect{0, 0, 320, 480});
  window->addSubview(host);
  auto sv = makeList(*host, rec);
  // In the window the row covers y 100 to 144 and its button x 250 to 310 while the list is at
  // offset 0. Touches at x 200 therefore hit the bare row and those at x 300 the button.
  auto row = std::make_shared<View>(Rect{0, 100, 320, 44});
  sv->addSubview(row);
  auto button = std::make_shared<Button>(Rect{250, 0, 60, 44});
  row->addSubview(button);
  int swipes = 0, buttonUps = 0;
  auto swipe = std::make_shared<SwipeGestureRecognizer>(nullptr, "swipe", [&](const fnd::ObjectRef&) { ++swipes; });
  swipe->setDirection(SwipeDirection::Left);
  auto swipeDelegate = std::make_shared<Delegate>();
  swipe->setDelegate(swipeDelegate);
  row->addGestureRecognizer(swipe);
  button->addTarget(
      nullptr, "up", [&](const fnd::ObjectRef&) { ++buttonUps; }, ControlEvent::TouchUpInside);

  // A row swipe and the list's scroll coexist: sideways swipes, upright scrolls.
  driver->swipe({200, 120}, -100);
  EXPECT_EQ(swipes, 1);
  EXPECT_EQ(sv->contentOffset().y, 0);
  EXPECT_EQ(sv->panGestureRecognizer()->state(), GestureState::Possible);
  driver->dragWithVelocity({200, 300}, {200, 200}, 0);
  EXPECT_EQ(swipes, 1);
  EXPECT_EQ(sv->contentOffset().y, 100);
  // Puts the row back at y 100; at offset 100 it would sit at 0 to 44 and the touches at y 120
  // would miss it.
  sv->setContentOffset({0, 0});
  // A touch on the button starts no swipe that refuses it; a tap on it still works.
  swipeDelegate->refuseButtons = true;
  // (The button keeps the touch: lifted within 70 points of it, it counts as inside.)
  driver->swipe({300, 120}, -100);
  EXPECT_EQ(swipes, 1);
  // The swipe ends at x 200, 50 points left of the button's edge at 250 and so still inside its 70
  // point margin.
  EXPECT_EQ(buttonUps, 1);
  driver->tapView(*button);
  EXPECT_EQ(buttonUps, 2);
  // A refused begin leaves the others free.
  swipeDelegate->refuseButtons = false;
  swipeDelegate->begin = false;
  driver->swipe({200, 120}, -100);
  EXPECT_EQ(swipes, 1);
  swipeDelegate->begin = true;

  // An ancestor's pan: without leave only the inner scroll drags; with it both.
  std::vector<GestureState> outer;
  auto pan = std::make_shared<PanGestureRecognizer>(nullptr, "pan", [&](const fnd::ObjectRef& g) {
    outer.push_back(std::static_pointer_cast<GestureRecognizer>(g)->state());
  });
  auto panDelegate = std::make_shared<Delegate>();
  pan->setDelegate(panDelegate);
  host->addGestureRecognizer(pan);
  driver->dragWithVelocity({200, 300}, {200, 250}, 0);
  EXPECT_TRUE(outer.empty());
  EXPECT_EQ(sv->contentOffset().y, 50);
  panDelegate->simultaneous = true;
  // Holds the finger down after the move, so the pan's translation can be read and the pan
  // disabled while it is still active.
  driver->dragAndHold({200, 300}, {200, 250}, 0);
  EXPECT_EQ(sv->contentOffset().y, 100);
  ASSERT_FALSE(outer.empty());
  EXPECT_EQ(outer.front(), GestureState::Began);
  EXPECT_EQ(pan->translationInView(nullptr).y, -50);
  // Disabled mid-drag (as a screen does with its ancestors'): cancelled once, then silent.
  outer.clear();
  pan->setEnabled(false);
  driver->touchMove({200, 220});
  driver->touchUp({200, 220});
  EXPECT_EQ(outer, (std::vector<GestureState>{GestureState::Cancelled}));
  // The list's own pan is untouched by the other's cancellation and follows the finger from 250 to
  // 220: 100 + 30 = 130.
  EXPECT_EQ(sv->contentOffset().y, 130);
  fnd::RunLoop::main().runUntil([&] { return !sv->isDecelerating(); }, 5);
}

TEST_F(ScrollGestureTest, ContentTouchesWaitUntilItIsClearTheyAreNoScroll) {
  auto rec = std::make_shared<Recorder>();
  auto sv = makeList(*window, rec);
  auto button = std::make_shared<Button>(Rect{100, 100, 120, 60});
  sv->addSubview(button);
  std::vector<uint32_t> events;
  // The event code is captured by value, because the loop variable is gone by the time the button
  // fires.
  for (uint32_t e : {ControlEvent::TouchDown, ControlEvent::TouchUpInside, ControlEvent::TouchCancel})
    button->addTarget(
        nullptr, "event" + std::to_string(e), [&events, e](const fnd::ObjectRef&) { events.push_back(e); }, e);
  using Steps = std::function<void(TestDriver&, std::vector<uint32_t>&)>;
  // steps also receives the event log, so a case can check what has arrived halfway through and
  // not only at the end.
  struct Case {
    const char* name;
    bool delays;
    Steps steps;
    std::vector<uint32_t> expect;
    double offset;
  };
  const uint32_t down = ControlEvent::TouchDown, up = ControlEvent::TouchUpInside, cancel = ControlEvent::TouchCancel;
  const std::vector<Case> cases = {
      {"a quick tap arrives whole at its end",
       true,
       [](TestDriver& d, auto&) {
         d.tap({160, 130});
       },
       {down, up},
       0},
      {"a held touch arrives after the delay",
       true,
       [down](TestDriver& d, std::vector<uint32_t>& ev) {
         // The press is withheld at first, so the log is still empty here; it shows up once the
         // delay has passed with the finger still down.
         d.touchDown({160, 130});
         EXPECT_TRUE(ev.empty());
         fnd::RunLoop::main().runFor(ScrollView::kContentTouchDelay + 0.01);
         EXPECT_EQ(ev, std::vector<uint32_t>{down});
         d.touchUp({160, 130});
       },
       {down, up},
       0},
      {"a quick drag never reaches the content",
       true,
       [](TestDriver& d, auto&) {
         d.dragWithVelocity({160, 150}, {160, 110}, 0, 4);
       },
       {},
       40},
      {"without the delay a drag cancels the content's touch",
       false,
       [](TestDriver& d, auto&) {
         d.dragWithVelocity({160, 150}, {160, 110}, 0, 4);
       },
       {down, cancel},
       40},
      {"a drag after the delay cancels it",
       true,
       [](TestDriver& d, auto&) {
         // The wait lets the press reach the button before the drag starts. The second move to 110
         // adds no distance, so the list ends at 150 - 110 = 40.
         d.touchDown({160, 150});
         fnd::RunLoop::main().runFor(0.2);
         for (double y : {140.0, 130.0, 120.0, 110.0}) d.touchMove({160, y});
         d.touchMove({160, 110});
         d.touchUp({160, 110});
       },
       {down, cancel},
       40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share this list and button. Left at offset 40, the button would cover y 60 to 120
    // and the next touch at 130 would miss it. The log is cleared last, just before the steps run.
    sv->setContentOffset({0, 0});
    sv->setDelaysContentTouches(c.delays);
    events.clear();
    c.steps(*driver, events);
    EXPECT_EQ(events, c.expect);
    EXPECT_EQ(sv->contentOffset().y, c.offset);
  }
}

TEST_F(ScrollGestureTest, LongPressSwipeAndPinch) {
  auto v = std::make_shared<View>(Rect{0, 0, 320, 480});
  window->addSubview(v);
  std::vector<GestureState> presses;
  auto press = std::make_shared<LongPressGestureRecognizer>(nullptr, "press", [&](const fnd::ObjectRef& g) {
    presses.push_back(std::static_pointer_cast<GestureRecognizer>(g)->state());
  });
  v->addGestureRecognizer(press);
  int taps = 0;
  v->addGestureRecognizer(
      std::make_shared<TapGestureRecognizer>(nullptr, "tap", [&](const fnd::ObjectRef&) { ++taps; }));
  driver->tap({100, 100});
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(presses.empty());
  // Held: began once (no tap at the lift), then ended.
  driver->longPress({100, 100}, 1.0);
  EXPECT_EQ(presses, (std::vector<GestureState>{GestureState::Began, GestureState::Ended}));
  EXPECT_EQ(taps, 1);
  // Moved away before the time: no press.
  presses.clear();
  driver->touchDown({100, 100});
  // A sideways move of 30 points is enough to give up the press, even though the finger then stays
  // down for a full second.
  driver->touchMove({130, 100}, 0.1);
  fnd::RunLoop::main().runFor(1);
  driver->touchUp({130, 100});
  EXPECT_TRUE(presses.empty());

  // Swipes by direction.
  struct Case {
    // A bit mask, so one recognizer can accept several directions. The last case goes the right
    // way but 30 points is too short to count.
    unsigned direction;
    double distance;
    bool fires;
  };
  for (const auto& c : std::vector<Case>{{SwipeDirection::Right, 100, true},
                                         {SwipeDirection::Right, -100, false},
                                         {SwipeDirection::Left, -100, true},
                                         {SwipeDirection::Left | SwipeDirection::Right, 100, true},
                                         {SwipeDirection::Right, 30, false}}) {
    int n = 0;
    auto s = std::make_shared<SwipeGestureRecognizer>(nullptr, "s", [&](const fnd::ObjectRef&) { ++n; });
    s->setDirection(c.direction);
    v->addGestureRecognizer(s);
    driver->swipe({160, 300}, c.distance);
    EXPECT_EQ(n, c.fires ? 1 : 0) << c.direction << " " << c.distance;
    // The action refers to n, which ends with this round, and a recognizer left in place would
    // also answer the next case's swipe.
    v->removeGestureRecognizer(s);
  }

  // Pinch: the scale is the distance over the starting distance.
  std::vector<double> scales;
  auto pinch = std::make_shared<PinchGestureRecognizer>(nullptr, "pinch", [&](const fnd::ObjectRef& g) {
    scales.push_back(std::static_pointer_cast<PinchGestureRecognizer>(g)->scale());
  });
  v->addGestureRecognizer(pinch);
  driver->pinch({160, 240}, 100, 200, 4);
  ASSERT_FALSE(scales.empty());
  // The fingers go from 100 to 200 points apart: 200 / 100 = 2.
  EXPECT_DOUBLE_EQ(scales.back(), 2.0);
  EXPECT_EQ(pinch->state(), GestureState::Possible);

  // A touch its source drops without lifting wedges nothing: the pan it drove
  // is cancelled when the next touch comes, and that touch pans afresh.
  std::vector<GestureState> pans;
  auto pan = std::make_shared<PanGestureRecognizer>(nullptr, "pan", [&](const fnd::ObjectRef& g) {
    pans.push_back(std::static_pointer_cast<GestureRecognizer>(g)->state());
  });
  v->addGestureRecognizer(pan);
  driver->dragAndHold({100, 300}, {200, 300}, 0);
  ASSERT_FALSE(pans.empty());
  // Drops the states of the drag still in progress, so that only what the next touch causes is
  // compared.
  pans.clear();
  driver->touchDown({50, 50});  // the held touch is dropped
  EXPECT_EQ(pans, (std::vector<GestureState>{GestureState::Cancelled}));
  driver->touchUp({50, 50});
  pans.clear();
  driver->dragWithVelocity({100, 300}, {200, 300}, 0);
  ASSERT_FALSE(pans.empty());
  EXPECT_EQ(pans.front(), GestureState::Began);
  EXPECT_EQ(pans.back(), GestureState::Ended);
  // Measured from the new touch alone, 200 - 100; nothing carries over from the dropped drag.
  EXPECT_EQ(pan->translationInView(nullptr).x, 100);
}
