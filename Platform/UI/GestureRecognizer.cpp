#include "Platform/UI/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/Touch.h"
#include "Platform/UI/View.h"

namespace ui {

GestureRecognizer::GestureRecognizer(const fnd::ObjectRef& target, std::string actionName, ActionFn action) {
  addTarget(target, std::move(actionName), std::move(action));
}

void GestureRecognizer::addTarget(const fnd::ObjectRef& target, std::string actionName, ActionFn action) {
  Target t;
  t.target = target;
  t.key = target.get();
  t.hasTarget = target != nullptr;
  t.name = std::move(actionName);
  t.action = std::move(action);
  targets_.push_back(std::move(t));
}

void GestureRecognizer::removeTarget(const fnd::Object* target, const std::string& actionName) {
  targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                [&](const Target& t) {
                                  return (!target || t.key == target) && (actionName.empty() || t.name == actionName);
                                }),
                 targets_.end());
}

void GestureRecognizer::setEnabled(bool e) {
  enabled_ = e;
  if (!e) state_ = GestureState::Possible;
}

Point GestureRecognizer::locationInView(const View* view) const {
  if (!view) return location_;
  return view->convertPointFromView(location_, nullptr);
}

void GestureRecognizer::reset() { state_ = GestureState::Possible; }

void GestureRecognizer::setState(GestureState s) {
  state_ = s;
  if (s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended) fire();
}

void GestureRecognizer::fire() {
  auto self = shared_from_this();
  auto targets = targets_;
  for (auto& t : targets) {
    if (t.hasTarget && t.target.expired()) continue;
    auto keep = t.target.lock();
    if (t.action) t.action(self);
  }
}

void TapGestureRecognizer::touchesBegan(const Touch& touch) {
  start_ = touch.windowLocation();
  moved_ = false;
  setLocation(start_);
}

void TapGestureRecognizer::touchesMoved(const Touch& touch) {
  Point p = touch.windowLocation();
  if (std::hypot(p.x - start_.x, p.y - start_.y) > 10) {
    moved_ = true;
    setState(GestureState::Failed);
  }
}

void TapGestureRecognizer::touchesEnded(const Touch& touch) {
  if (moved_ || state() == GestureState::Failed) return;
  setLocation(touch.windowLocation());
  View* v = view();
  if (!v) return;
  Point local = touch.locationInView(v);
  if (!v->pointInside(local, nullptr)) {
    setState(GestureState::Failed);
    return;
  }
  if (touch.tapCount() < numberOfTapsRequired()) return;
  setState(GestureState::Ended);
}

}  // namespace ui
