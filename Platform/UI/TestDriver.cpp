/*
 * Plays a user's input into a window by building Touch objects and sending them through
 * Window::sendTouch, and by calling the current first responder for text. A single held touch
 * lives in active_ between touchDown and touchUp, and the drag family is built on these; tap and
 * pinch use touches of their own and leave active_ alone. Timed gestures run the main loop before
 * each move, so the timestamp taken from the clock afterwards reflects the time that passed.
 * Layout is settled before positions are used, since hit testing depends on current frames.
 */
#include "Platform/UI/TestDriver.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

namespace ui {

TestDriver::TestDriver(std::shared_ptr<Window> window) : window_(std::move(window)) {}

// Layout runs on both sides of the drain: the first pass may post work, and the posted work may
// make layout necessary again.
void TestDriver::settle() {
  View::layoutPendingViews();
  fnd::RunLoop::main().drain();
  View::layoutPendingViews();
}

std::shared_ptr<View> TestDriver::touchDown(Point p) {
  settle();
  active_ = std::make_shared<Touch>();
  active_->setWindowLocation(p);
  active_->setWindowLocation(p);
  active_->setPhase(TouchPhase::Began);
  active_->setTimestamp(fnd::now());
  window_->sendTouch(active_);
  settle();
  return active_->view();
}

void TestDriver::touchUp(Point p) {
  if (!active_) return;
  auto touch = active_;
  // Cleared before the event goes out, so a handler that calls back into the driver finds no touch
  // down. The local pointer keeps the touch alive meanwhile.
  active_.reset();
  touch->setWindowLocation(p);
  touch->setPhase(TouchPhase::Ended);
  touch->setTimestamp(fnd::now());
  window_->sendTouch(touch);
  settle();
}

std::shared_ptr<View> TestDriver::tap(Point p, int tapCount) {
  settle();
  auto touch = std::make_shared<Touch>();
  touch->setWindowLocation(p);
  touch->setWindowLocation(p);
  touch->setTapCount(tapCount);
  touch->setPhase(TouchPhase::Began);
  touch->setTimestamp(fnd::now());
  window_->sendTouch(touch);
  // Read between the two phases, so the result is the view the touch began on, whatever the
  // release does.
  auto hit = touch->view();
  touch->setPhase(TouchPhase::Ended);
  window_->sendTouch(touch);
  settle();
  return hit;
}

std::shared_ptr<View> TestDriver::tapView(const View& view) {
  settle();
  Rect b = view.bounds();
  // Starts from the bounds, not the frame, because the conversion expects the view's own
  // coordinates. The null target means the window.
  Point c = view.convertPointToView({b.midX(), b.midY()}, nullptr);
  return tap(c);
}

std::shared_ptr<View> TestDriver::drag(Point from, Point to, int steps) {
  auto hit = touchDown(from);
  auto touch = active_;
  if (!touch) return hit;
  // The clock is not advanced here, so these moves carry no usable speed; dragWithVelocity is the
  // timed version. From 0 to 100 in 5 steps the moves land on 20, 40, 60, 80 and 100. With no
  // steps only the down and the up are sent.
  for (int i = 1; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    touch->setWindowLocation({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    touch->setPhase(TouchPhase::Moved);
    touch->setTimestamp(fnd::now());
    window_->sendTouch(touch);
  }
  touchUp(to);
  return hit;
}

void TestDriver::touchMove(Point p, double seconds) {
  if (!active_) return;
  // Time passes before the move, so timers due in between fire while the finger is still at its
  // old position.
  if (seconds > 0) fnd::RunLoop::main().runFor(seconds);
  active_->setWindowLocation(p);
  active_->setPhase(TouchPhase::Moved);
  active_->setTimestamp(fnd::now());
  window_->sendTouch(active_);
  fnd::RunLoop::main().drain();
}

std::shared_ptr<View> TestDriver::dragAndHold(Point from, Point to, double speed, int steps) {
  auto hit = touchDown(from);
  if (!active_) return hit;
  // At least one step, as the segment length is divided by it.
  steps = std::max(1, steps);
  double segment = std::hypot(to.x - from.x, to.y - from.y) / steps;
  // The last moves go at the asked speed, as many as fill a pan's velocity
  // window (or all of them), so the finger leaves at that speed.
  int atSpeed = 0;
  // The number of final moves needed to cover the velocity window. If the window were 0.1 s, a
  // speed of 500 with 20 point segments would give 50 / 20 = 2.5, so 3 moves of 0.04 s each. The
  // small subtraction stops rounding noise on a whole quotient from adding a move. A zero-length
  // drag leaves the count at 0.
  if (speed > 0 && segment > 0)
    atSpeed = std::clamp(static_cast<int>(std::ceil(PanGestureRecognizer::kVelocityWindow * speed / segment - 1e-9)), 1,
                         steps);
  for (int i = 1; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    // Divides by speed only when atSpeed is above 0, which requires a positive speed.
    double dt = i > steps - atSpeed ? segment / speed : kFrame;
    touchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, dt);
  }
  // At rest: still for a velocity window, so nothing of the motion is left.
  if (speed <= 0) touchMove(to, PanGestureRecognizer::kVelocityWindow);
  return hit;
}

std::shared_ptr<View> TestDriver::dragWithVelocity(Point from, Point to, double speed, int steps) {
  auto hit = dragAndHold(from, to, speed, steps);
  // Lifted without running the clock again, as a pause here would lower the release velocity.
  touchUp(to);
  return hit;
}

std::shared_ptr<View> TestDriver::edgePan(double y, double toX, double speed) {
  return dragWithVelocity({2, y}, {toX, y}, speed);
}

std::shared_ptr<View> TestDriver::longPress(Point p, double seconds) {
  auto hit = touchDown(p);
  // The loop runs with the touch still down, which lets a timer-based recognizer fire before the
  // release.
  fnd::RunLoop::main().runFor(seconds);
  touchUp(p);
  return hit;
}

std::shared_ptr<View> TestDriver::swipe(Point from, double distance) {
  // Four moves at 1000 points per second: a distance of 200 makes 50 point segments of 0.05 s
  // each.
  return dragWithVelocity(from, {from.x + distance, from.y}, 1000, 4);
}

std::shared_ptr<View> TestDriver::pinch(Point center, double fromSpan, double toSpan, int steps) {
  settle();
  auto a = std::make_shared<Touch>();
  auto b = std::make_shared<Touch>();
  auto send = [&](const std::shared_ptr<Touch>& t, TouchPhase phase, Point p) {
    t->setWindowLocation(p);
    t->setPhase(phase);
    t->setTimestamp(fnd::now());
    window_->sendTouch(t);
  };
  send(a, TouchPhase::Began, {center.x - fromSpan / 2, center.y});
  send(b, TouchPhase::Began, {center.x + fromSpan / 2, center.y});
  auto hit = a->view();
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    // One frame per step, shared by both fingers. Going from 100 to 200 in 2 steps gives spans of
    // 150 and 200, so the fingers sit 75 and then 100 points either side of the centre.
    fnd::RunLoop::main().runFor(kFrame);
    double span = fromSpan + (toSpan - fromSpan) * i / steps;
    send(a, TouchPhase::Moved, {center.x - span / 2, center.y});
    send(b, TouchPhase::Moved, {center.x + span / 2, center.y});
  }
  send(a, TouchPhase::Ended, a->windowLocation());
  send(b, TouchPhase::Ended, b->windowLocation());
  settle();
  return hit;
}

void TestDriver::advanceFrames(int n) {
  for (int i = 0; i < n; ++i) {
    fnd::RunLoop::main().runFor(kFrame);
    // Laid out after each frame, so the next frame's work sees up-to-date geometry.
    View::layoutPendingViews();
  }
}

bool TestDriver::chooseActionSheetButton(long index) {
  settle();
  auto sheets = ActionSheet::visibleSheets();
  if (sheets.empty()) return false;
  const auto& buttons = sheets.back()->buttonViews();
  if (index < 0 || index >= static_cast<long>(buttons.size())) return false;
  tapView(*buttons[static_cast<size_t>(index)]);
  // True means the tap was sent, not that the button acted on it.
  return true;
}

bool TestDriver::tapStatusBar() {
  settle();
  bool done = ScrollView::scrollToTopInWindow(*window_);
  settle();
  return done;
}

void TestDriver::pullDown(const View& scrollView, double distance) {
  settle();
  Rect b = scrollView.bounds();
  // Measured from the bounds' top, not from 0: if the bounds start at y = 300 the finger goes down
  // at 310, still 10 points below the visible edge.
  Point from = scrollView.convertPointToView({b.midX(), b.minY() + 10}, nullptr);
  dragWithVelocity(from, {from.x, from.y + distance}, 0, 10);
  // Two seconds of frames.
  advanceFrames(120);
}

bool TestDriver::typeText(const std::string& text) {
  Responder* r = Responder::currentFirstResponder();
  if (!r) return false;
  // One key at a time, as the keyboard sends them (a surrogate pair is one key).
  for (char32_t cp : fnd::codePoints(text)) {
    // Looked up again for each key, because handling one may move the focus or end it. On a false
    // return the keys already typed stay in place.
    r = Responder::currentFirstResponder();
    if (!r) return false;
    std::string key;
    fnd::appendCodePoint(key, cp);
    r->insertText(key);
    settle();
  }
  return true;
}

bool TestDriver::pressBackspace(int times) {
  // With zero times this succeeds even when there is no first responder.
  for (int i = 0; i < times; ++i) {
    Responder* r = Responder::currentFirstResponder();
    if (!r) return false;
    r->deleteBackward();
    settle();
  }
  return true;
}

bool TestDriver::pasteText(const std::string& text) {
  Responder* r = Responder::currentFirstResponder();
  if (!r) return false;
  r->insertText(text);
  settle();
  return true;
}

bool TestDriver::pressReturn() {
  Responder* r = Responder::currentFirstResponder();
  if (!r) return false;
  // Return goes in as an ordinary newline insertion, leaving its meaning to the responder.
  r->insertText("\n");
  settle();
  return true;
}

// The state belongs to the shared application, so the change is not confined to this driver's
// window.
void TestDriver::enterBackground() {
  Application::shared().setApplicationState(ApplicationState::Background);
  settle();
}

void TestDriver::enterForeground() {
  Application::shared().setApplicationState(ApplicationState::Active);
  settle();
}

void TestDriver::receiveMemoryWarning() {
  Application::shared().simulateMemoryWarning();
  settle();
}

}  // namespace ui
