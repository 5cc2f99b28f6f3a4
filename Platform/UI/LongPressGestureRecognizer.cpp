/*
 * Turns the timing and travel of a touch into gesture states. Touch-down arms a one-shot timer on
 * the main run loop; the timer firing, too much movement or the lift then settles the gesture,
 * whichever comes first.
 */
#include "Platform/UI/LongPressGestureRecognizer.h"

#include <cmath>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Touch.h"

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() { stopTimer(); }

void LongPressGestureRecognizer::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void LongPressGestureRecognizer::touchesBegan(const Touch& touch) {
  start_ = touch.windowLocation();
  setLocation(start_);
  stopTimer();
  // The closure holds the recognizer weakly, since timer_ is owned by the recognizer and a strong
  // capture would tie the two together.
  std::weak_ptr<LongPressGestureRecognizer> weak =
      std::static_pointer_cast<LongPressGestureRecognizer>(shared_from_this());
  timer_ = fnd::RunLoop::main().scheduleTimer(duration_, false, [weak](fnd::Timer&) {
    auto self = weak.lock();
    if (!self) return;
    self->timer_.reset();
    if (self->state() == GestureState::Possible && self->isEnabled()) self->beginIfAllowed(GestureState::Began);
  });
}

void LongPressGestureRecognizer::touchesMoved(const Touch& touch) {
  Point p = touch.windowLocation();
  if (state() == GestureState::Possible) {
    // Measured from the touch-down point, not the last move. At the default of 10, an offset of
    // (6, 8) is exactly 10 and still passes.
    if (std::hypot(p.x - start_.x, p.y - start_.y) > movement_) {
      stopTimer();
      fail();
    }
    return;
  }
  if (state() == GestureState::Began || state() == GestureState::Changed) {
    setLocation(p);
    setState(GestureState::Changed);
  }
}

void LongPressGestureRecognizer::touchesEnded(const Touch& touch) {
  stopTimer();
  if (state() == GestureState::Began || state() == GestureState::Changed) {
    setLocation(touch.windowLocation());
    setState(GestureState::Ended);
  } else {
    fail();
  }
}

void LongPressGestureRecognizer::reset() {
  stopTimer();
  GestureRecognizer::reset();
}

}  // namespace ui
