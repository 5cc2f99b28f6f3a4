/*
 * Sends simulated taps and drags through the window and checks which control events and gesture
 * recognizers fire. The driver finds the view under the finger, the control turns touches into
 * events, and each event runs the actions registered for it. Actions are closures that count or
 * record, so a test compares what arrived. Several tests also check that nothing is sent: to
 * removed or destroyed targets, from disabled controls, or to recognizers under a button.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Button.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Touch.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

class ControlTest : public uitest::UITest {
 protected:
  std::shared_ptr<Button> addButton(Rect frame) {
    auto b = std::make_shared<Button>(frame);
    window->addSubview(b);
    return b;
  }
};

// Derives from fnd::Object so that it can be registered as a target, with a member function as the
// action.
struct Receiver : fnd::Object {
  std::vector<std::string> got;
  void pressed(const fnd::ObjectRef&) { got.push_back("pressed"); }
};

}  // namespace

TEST_F(ControlTest, TapSendsTouchDownThenTouchUpInside) {
  auto b = addButton({10, 10, 100, 40});
  std::vector<uint32_t> events;
  fnd::ObjectRef sender;
  b->addTarget(
      nullptr, "down", [&](const fnd::ObjectRef&) { events.push_back(ControlEvent::TouchDown); },
      ControlEvent::TouchDown);
  // Registered with the plain number 64, which is the bit of TouchUpInside; TouchDown is 1, as the
  // expected list shows.
  b->addTarget(
      nullptr, "up",
      [&](const fnd::ObjectRef& s) {
        events.push_back(ControlEvent::TouchUpInside);
        sender = s;
      },
      64);
  EXPECT_EQ(driver->tap({50, 30}), b);
  EXPECT_EQ(events, (std::vector<uint32_t>{1, 64}));
  EXPECT_EQ(sender, b);
  EXPECT_FALSE(b->isHighlighted());
  // This point lies outside the button, so neither action may run again.
  driver->tap({200, 300});
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(ControlTest, LiftingFarOutsideIsTouchUpOutside) {
  auto b = addButton({10, 10, 100, 40});
  int inside = 0, outside = 0;
  b->addTarget(
      nullptr, "in", [&](const fnd::ObjectRef&) { ++inside; }, ControlEvent::TouchUpInside);
  b->addTarget(
      nullptr, "out", [&](const fnd::ObjectRef&) { ++outside; }, ControlEvent::TouchUpOutside);
  // The button ends at y = 50, so the margin reaches to 120. The first drag ends at 80 and still
  // counts as inside; the second ends at 180.
  driver->drag({50, 30}, {50, 30 + 50});  // within the 70-point margin
  driver->drag({50, 30}, {50, 30 + 150});
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(outside, 1);
}

TEST_F(ControlTest, TargetsAreWeakAndRemovable) {
  auto b = addButton({0, 0, 100, 40});
  auto r = std::make_shared<Receiver>();
  // The string is the name under which the action is listed and removed, so the same one must be
  // passed to removeTarget.
  b->addTarget(r, &Receiver::pressed, ControlEvent::TouchUpInside, "pressed:");
  driver->tap({5, 5});
  EXPECT_EQ(r->got.size(), 1u);
  EXPECT_EQ(b->actionsForTarget(r.get(), 64), (std::vector<std::string>{"pressed:"}));
  b->removeTarget(r.get(), "pressed:", ControlEvent::TouchUpInside);
  driver->tap({5, 5});
  EXPECT_EQ(r->got.size(), 1u);

  bool ran = false;
  {
    // This is the sole strong reference. The control does not keep the target alive, and once it
    // is destroyed the closure must not run, even though the closure itself could.
    auto gone = std::make_shared<Receiver>();
    b->addTarget(
        gone, "x", [&](const fnd::ObjectRef&) { ran = true; }, 64);
  }
  driver->tap({5, 5});
  EXPECT_FALSE(ran);  // its target is gone
}

TEST_F(ControlTest, DisabledControlsSendNothing) {
  auto b = addButton({0, 0, 100, 40});
  int n = 0;
  // Listens to every touch event, so that a single stray one would show in the count.
  b->addTarget(
      nullptr, "t", [&](const fnd::ObjectRef&) { ++n; }, ControlEvent::AllTouchEvents);
  b->setEnabled(false);
  driver->tap({5, 5});
  EXPECT_EQ(n, 0);
  EXPECT_EQ(b->state(), ControlState::Disabled);
}

TEST_F(ControlTest, SeveralTapRecognizersOnOneViewAllFire) {
  auto v = std::make_shared<View>(Rect{0, 0, 100, 100});
  window->addSubview(v);
  int a = 0, b = 0;
  // Neither recognizer may claim the touch for itself: one tap has to raise both counters.
  v->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(nullptr, "a", [&](const fnd::ObjectRef&) { ++a; }));
  v->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(nullptr, "b", [&](const fnd::ObjectRef&) { ++b; }));
  driver->tap({50, 50});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  driver->drag({50, 50}, {90, 90});  // a drag is no tap
  EXPECT_EQ(a, 1);
  // A label takes no touches: tapping it reaches the recognizer of the view under it.
  auto label = std::make_shared<Label>(Rect{0, 0, 50, 20});
  v->addSubview(label);
  driver->tap({10, 10});
  EXPECT_EQ(a, 2);
}

TEST_F(ControlTest, AControlKeepsItsTapsFromAncestorRecognizers) {
  auto v = std::make_shared<View>(Rect{0, 0, 200, 200});
  window->addSubview(v);
  int viewTaps = 0, buttonTaps = 0;
  v->addGestureRecognizer(
      std::make_shared<TapGestureRecognizer>(nullptr, "v", [&](const fnd::ObjectRef&) { ++viewTaps; }));
  auto b = std::make_shared<Button>(Rect{10, 10, 50, 50});
  v->addSubview(b);
  b->addTarget(
      nullptr, "b", [&](const fnd::ObjectRef&) { ++buttonTaps; }, 64);
  // The point is inside both views. The button handles the tap and the recognizer of its superview
  // stays silent; the second tap hits bare view.
  driver->tap({20, 20});
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_EQ(viewTaps, 0);
  driver->tap({150, 150});
  EXPECT_EQ(viewTaps, 1);
}

TEST_F(ControlTest, HitTestInsetsWidenTheTouchArea) {
  auto b = std::make_shared<Button>(Rect{0, 0, 46, 32});
  // Negative insets grow the area: x runs from -20 to 66 and y from -10 to 42. So (-15, 10) and
  // (60, -5) are hits, and (-25, 10) is not.
  b->setHitTestEdgeInsets({-10, -20, -10, -20});
  EXPECT_TRUE(b->pointInside({-15, 10}, nullptr));
  EXPECT_TRUE(b->pointInside({60, -5}, nullptr));
  EXPECT_FALSE(b->pointInside({-25, 10}, nullptr));
  // The wider area applies only while the button is enabled and visible.
  b->setEnabled(false);
  EXPECT_FALSE(b->pointInside({-15, 10}, nullptr));
  b->setEnabled(true);
  b->setHidden(true);
  EXPECT_FALSE(b->pointInside({60, -5}, nullptr));
}

// An action learns where the finger is from the event being sent, as a drag
// handler that tests target areas needs; outside touch handling there is none.
TEST_F(ControlTest, ActionsSeeTheTouchEventTheyAreSentFor) {
  auto b = addButton({10, 10, 100, 40});
  std::vector<Point> seen;
  b->addTarget(
      nullptr, "drag",
      [&](const fnd::ObjectRef&) {
        const Event* event = b->currentEvent();
        // The point (-1, -1) marks a call without an event or with another number of touches, so
        // it cannot be mistaken for a real position in this test.
        if (!event || event->allTouches().size() != 1) return seen.push_back({-1, -1});
        seen.push_back(event->allTouches().front()->locationInView(window.get()));
      },
      ControlEvent::TouchDown | ControlEvent::TouchDragInside | ControlEvent::TouchDragOutside |
          ControlEvent::TouchUpOutside);
  // Two steps over 200 points give moves at y = 130 and 230. Both are beyond the margin, which
  // ends at 50 + 70 = 120, so the finger counts as outside from the first move.
  driver->drag({50, 30}, {50, 230}, 2);
  ASSERT_EQ(seen.size(), 4u);  // down, two moves, up outside
  EXPECT_EQ(seen.front(), (Point{50, 30}));
  EXPECT_EQ(seen[1], (Point{50, 130}));
  EXPECT_EQ(seen.back(), (Point{50, 230}));
  // The event is cleared once the touch has been handled, so it can be read only from within an
  // action.
  EXPECT_EQ(b->currentEvent(), nullptr);
  b->sendActionsForControlEvents(ControlEvent::TouchDown);  // sent by code: no event
  EXPECT_EQ(seen.back(), (Point{-1, -1}));
}
