// TestDriver: acts as a user on a window: taps at window points (hit test ->
// touches -> gestures and control events), presses and drags, types text into
// the first responder (in UTF-16 units as the keyboard sends them), presses
// return, and moves the application between states. Every step drains the main
// loop afterwards so lazy layout and posted work have run.
//
// Timed gestures move the virtual clock: a velocity drag makes its moves one
// frame (kFrame seconds) apart, except the last ones, which take as long as
// they must for the finger to move at the asked speed over a pan's whole
// velocity window (a speed of 0 rests for that window at the end, so the
// release velocity is 0). Touch timestamps are the clock's.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Application.h"
#include "Platform/UI/Geometry.h"

namespace ui {

class Window;
class View;

class TestDriver {
 public:
  explicit TestDriver(std::shared_ptr<Window> window);

  // A full tap (began + ended) at a point in window coordinates. Returns the
  // view the touch landed on (nil when none).
  std::shared_ptr<View> tap(Point windowPoint, int tapCount = 1);
  // Taps the centre of a view (converted to the window).
  std::shared_ptr<View> tapView(const View& view);
  // Touch down, moves along a straight line in `steps`, then up.
  std::shared_ptr<View> drag(Point from, Point to, int steps = 5);
  // Touch down only / up only (for highlight tests).
  std::shared_ptr<View> touchDown(Point windowPoint);
  void touchUp(Point windowPoint);
  // Moves the touch that is down, `seconds` later on the clock.
  void touchMove(Point windowPoint, double seconds = kFrame);

  static constexpr double kFrame = 1.0 / 60;
  // Touch down, `steps` moves along the line, lifting at `to` with the finger
  // moving at `speed` points per second along the line; the clock advances.
  std::shared_ptr<View> dragWithVelocity(Point from, Point to, double speed, int steps = 8);
  // The same drag with the touch still down at the end (touchUp lifts it).
  std::shared_ptr<View> dragAndHold(Point from, Point to, double speed, int steps = 8);
  // A pan from the window's left edge (x = 2) at height y to x = toX.
  std::shared_ptr<View> edgePan(double y, double toX, double speed = 0);
  // Holds a touch still for `seconds`, then lifts it.
  std::shared_ptr<View> longPress(Point windowPoint, double seconds = 0.6);
  // A quick horizontal stroke of `distance` points (negative: to the left).
  std::shared_ptr<View> swipe(Point from, double distance);
  // Two touches around `center`, `fromSpan` apart horizontally, moving to
  // `toSpan` apart in `steps` frames. Returns the view the first landed on.
  std::shared_ptr<View> pinch(Point center, double fromSpan, double toSpan, int steps = 6);
  // Advances the clock by n frames, running what falls due (scroll physics,
  // animations' completions) frame by frame.
  void advanceFrames(int n);
  // Taps button `index` of the action sheet shown last; false when none shows
  // or it has no such button.
  bool chooseActionSheetButton(long index);
  // A tap on the status bar: the key window's one scroll-to-top scroll view
  // scrolls to its top. False when no single scroll view takes it.
  bool tapStatusBar();

  // Pulls a scroll view's content down by `distance` finger points from near
  // its top edge and lets go at rest (a refresh control's pull); the clock
  // advances until the spring-back has ended.
  void pullDown(const View& scrollView, double distance = 200);

  // Types into the first responder; false when there is none.
  bool typeText(const std::string& text);
  bool pressBackspace(int times = 1);
  // Pastes a whole string into the first responder (one change, unlike typing).
  bool pasteText(const std::string& text);
  bool pressReturn();

  // Application notifications through the application's state changes.
  void enterBackground();
  void enterForeground();
  void receiveMemoryWarning();

  // Lays out pending views and runs due main-loop work.
  static void settle();

  const std::shared_ptr<Window>& window() const { return window_; }

 private:
  std::shared_ptr<Window> window_;
  std::shared_ptr<class Touch> active_;
};

}  // namespace ui
