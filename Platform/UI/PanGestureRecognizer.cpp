#include "Platform/UI/PanGestureRecognizer.h"

#include <cmath>

#include "Platform/UI/Touch.h"

namespace ui {

Point PanGestureRecognizer::translationInView(const View*) const {
  return {last_.x - start_.x + offset_.x, last_.y - start_.y + offset_.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View*) {
  offset_ = {translation.x - (last_.x - start_.x), translation.y - (last_.y - start_.y)};
}

void PanGestureRecognizer::touchesBegan(const Touch& touch) {
  if (++touches_ > 1) {
    if (touches_ > maxTouches_ && state() == GestureState::Possible) fail();
    return;
  }
  start_ = last_ = touch.windowLocation();
  offset_ = {};
  velocity_ = {};
  lastTime_ = touch.timestamp();
  setLocation(start_);
}

void PanGestureRecognizer::touchesMoved(const Touch& touch) {
  if (state() == GestureState::Failed || state() == GestureState::Cancelled) return;
  Point p = touch.windowLocation();
  double dt = touch.timestamp() - lastTime_;
  if (dt > 0) velocity_ = {(p.x - last_.x) / dt, (p.y - last_.y) / dt};
  lastTime_ = touch.timestamp();
  last_ = p;
  setLocation(p);
  if (state() == GestureState::Possible) {
    Point delta{p.x - start_.x, p.y - start_.y};
    if (std::hypot(delta.x, delta.y) < kHysteresis) return;
    if (touches_ < minTouches_) return;
    if (!shouldStartPan(start_, delta)) {
      fail();
      return;
    }
    beginIfAllowed(GestureState::Began);
    return;
  }
  if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Changed);
}

void PanGestureRecognizer::touchesEnded(const Touch& touch) {
  if (--touches_ > 0) return;
  if (state() == GestureState::Began || state() == GestureState::Changed) {
    setLocation(touch.windowLocation());
    setState(GestureState::Ended);
  } else {
    fail();
  }
}

void PanGestureRecognizer::reset() {
  GestureRecognizer::reset();
  touches_ = 0;
}

}  // namespace ui
