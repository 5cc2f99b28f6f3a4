#include "Platform/UI/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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
  samples_.clear();
  addSample(touch.timestamp(), start_);
  setLocation(start_);
}

void PanGestureRecognizer::addSample(double time, Point p) {
  if (!samples_.empty() && time <= samples_.back().time) {
    // Events at one time (or a clock step back): the latest place stands.
    samples_.back().p = p;
  } else {
    samples_.push_back({time, p});
  }
  const double now = samples_.back().time;
  // What lies before the window is needed only up to the sample that starts
  // the segment crossing the window's start.
  size_t drop = 0;
  while (drop + 2 < samples_.size() && samples_[drop + 1].time <= now - kVelocityWindow) ++drop;
  samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(drop));
  // The place at the window's start (or at touch-down, when the touch is
  // younger than the window), on the straight path between two events.
  double from = std::max(now - kVelocityWindow, samples_.front().time);
  double span = now - from;
  if (span <= 0) {
    velocity_ = {};
    return;
  }
  Point at = samples_.front().p;
  for (size_t i = 0; i + 1 < samples_.size(); ++i) {
    const Sample& a = samples_[i];
    const Sample& b = samples_[i + 1];
    if (b.time < from) continue;
    double f = b.time > a.time ? std::clamp((from - a.time) / (b.time - a.time), 0.0, 1.0) : 1.0;
    at = {a.p.x + (b.p.x - a.p.x) * f, a.p.y + (b.p.y - a.p.y) * f};
    break;
  }
  velocity_ = {(p.x - at.x) / span, (p.y - at.y) / span};
}

void PanGestureRecognizer::touchesMoved(const Touch& touch) {
  if (state() == GestureState::Failed || state() == GestureState::Cancelled) return;
  Point p = touch.windowLocation();
  addSample(touch.timestamp(), p);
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
    // The lift's time counts: a touch that rested before it has no velocity left.
    addSample(touch.timestamp(), touch.windowLocation());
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
