/*
 * Tracks touches by address and turns the distance between two of them into a scale. A second
 * touch sets the reference distances, moves are measured against them, and reset clears them for
 * the next gesture.
 */
#include "Platform/UI/PinchGestureRecognizer.h"

#include <cmath>

#include "Platform/UI/Touch.h"

namespace ui {

// With more than two touches, the first two in the map's key order count, not the first two to
// land.
double PinchGestureRecognizer::distance() const {
  if (points_.size() < 2) return 0;
  auto a = points_.begin()->second;
  auto b = std::next(points_.begin())->second;
  return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::setScale(double s) {
  scale_ = s;
  // Makes the present distance read as s: at distance 150, setScale(1.5) gives a base of 100, so a
  // later distance of 200 reports 2.
  if (s > 0 && points_.size() >= 2) baseDistance_ = distance() / s;
}

void PinchGestureRecognizer::touchesBegan(const Touch& touch) {
  points_[&touch] = touch.windowLocation();
  if (points_.size() == 2) {
    baseDistance_ = startDistance_ = distance();
    scale_ = 1;
  }
  setLocation(touch.windowLocation());
}

void PinchGestureRecognizer::touchesMoved(const Touch& touch) {
  if (!points_.count(&touch)) return;
  points_[&touch] = touch.windowLocation();
  if (points_.size() < 2 || baseDistance_ <= 0) return;
  double d = distance();
  if (state() == GestureState::Possible) {
    if (std::abs(d - startDistance_) < kHysteresis) return;
    scale_ = d / baseDistance_;
    beginIfAllowed(GestureState::Began);
    return;
  }
  if (state() == GestureState::Began || state() == GestureState::Changed) {
    scale_ = d / baseDistance_;
    setState(GestureState::Changed);
  }
}

void PinchGestureRecognizer::touchesEnded(const Touch& touch) {
  points_.erase(&touch);
  if (state() == GestureState::Began || state() == GestureState::Changed)
    setState(GestureState::Ended);
  else if (points_.empty())
    fail();
}

void PinchGestureRecognizer::reset() {
  GestureRecognizer::reset();
  points_.clear();
  baseDistance_ = startDistance_ = 0;
  scale_ = 1;
}

}  // namespace ui
