// View animations. An animate call runs its block at once, so the model
// values (what getters answer) are the end values; each animatable property
// the block changed (centre, bounds, frame, transform, alpha, a plain
// background colour) is then drawn moving from the value shown before the
// block to the end value: held at the start value through the delay, then
// along the option's curve over the duration. The frames are driven by a
// timer of the main run loop (the real clock in the window, the virtual
// clock in tests, so runFor / runUntil move them deterministically), ticking
// only while something moves. The completion runs on the main loop when
// delay + duration have passed, in the order the animations end (calls
// ending at the same time in the order they were made), with finished true;
// an animation of a property that a later animation takes over is dropped
// from what is drawn at once, and its call's completion says false (at once
// when it had nothing else left to move). Nothing moves while animations are
// disabled or inside performWithoutAnimation, nor for a zero duration. A
// setter outside any block that gives an animating property another value
// ends that property's animation at once (drawn at the new value).
//
// While records for tests are kept (fnd::keepsTestRecords, on in the test
// programs, off in the program) every animate call is recorded here so tests
// can read durations, delays, options.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

struct AnimationRecord {
  double duration = 0;
  double delay = 0;
  uint64_t options = 0;
  double startTime = 0;  // clock time of the call
  bool spring = false;
  bool completed = false;  // the completion has run (or there was none and time passed)
};

class View;

// Runs the drawn side of view animations (see above). Main thread only.
class Animator {
 public:
  // Whether an animations block is running whose changes are animated.
  static bool capturing();
  // Notes the drawn values of the properties (View::kPresents* bits) before a
  // setter inside an animations block changes them.
  static void willChange(View& view, unsigned properties);
  // A setter outside an animations block gave properties of a view that
  // animates a new model value: an animation of them going elsewhere is
  // dropped (what is drawn jumps to the new value; its call is unfinished).
  static void modelChanged(View& view, unsigned properties);
  // Brings what is drawn up to the clock's time (before a frame is drawn).
  static void sample();
  // Property animations not yet ended.
  static size_t runningCount();
  // Animate calls whose completion has not run yet (delayed ones and ones
  // that change nothing drawn included).
  static size_t unfinishedCount();
  // Drops every animation (completions do not run); for the reset hooks.
  static void resetForTesting();
  // Writes one drawn value of a view (property | 0x100: back to the model
  // value) and marks the view for the next frame.
  static void present(View& view, unsigned property, const std::array<double, 6>& values);
};

class AnimationLog {
 public:
  // Every animation since the last clear, oldest first (none while records
  // for tests are not kept).
  static const std::vector<AnimationRecord>& records();
  static void clear();
  // Animations whose completion has not run yet.
  static int pendingCount();
  // Keeps the record only while records for tests are kept.
  static void record(const AnimationRecord& r);
  static void markCompleted(size_t index);
};

}  // namespace ui
