/*
 * Carries touches through a small state machine and decides which of several recognizers sharing a
 * touch may act. joinTouch ties a recognizer to a touch and its peers, the touches methods then
 * feed it, and leaveTouch reports when no live touch is left. A gesture that looks complete goes
 * through beginIfAllowed, which settles the contest among the peers stored by joinTouch, so
 * joining has to come first. setState can run the actions, while assigning state_ directly changes
 * the state silently.
 */
#include "Platform/UI/GestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "Platform/UI/Touch.h"
#include "Platform/UI/View.h"

namespace ui {

GestureRecognizerDelegate::~GestureRecognizerDelegate() = default;

GestureRecognizer::~GestureRecognizer() = default;

GestureRecognizer::GestureRecognizer(const fnd::ObjectRef& target, std::string actionName, ActionFn action) {
  addTarget(target, std::move(actionName), std::move(action));
}

void GestureRecognizer::addTarget(const fnd::ObjectRef& target, std::string actionName, ActionFn action) {
  Target t;
  t.target = target;
  // The raw address serves only for comparison in removeTarget, which thus needs no lock on the
  // weak reference.
  t.key = target.get();
  t.hasTarget = target != nullptr;
  t.name = std::move(actionName);
  t.action = std::move(action);
  targets_.push_back(std::move(t));
}

void GestureRecognizer::removeTarget(const fnd::Object* target, const std::string& actionName) {
  targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                [&](const Target& t) {
                                  // A null target matches every target and an empty name every
                                  // action, so null with "" removes all pairs.
                                  return (!target || t.key == target) && (actionName.empty() || t.name == actionName);
                                }),
                 targets_.end());
}

void GestureRecognizer::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (e) return;
  // An action run by the cancel may drop the last outside reference, and reset() still needs the
  // object afterwards.
  auto keep = shared_from_this();
  if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
  reset();
}

void GestureRecognizer::touchesCancelled(const Touch&) {
  if (state_ == GestureState::Began || state_ == GestureState::Changed)
    setState(GestureState::Cancelled);
  else if (state_ == GestureState::Possible)
    state_ = GestureState::Failed;
}

void GestureRecognizer::joinTouch(const std::shared_ptr<Touch>& touch,
                                  const std::vector<std::shared_ptr<GestureRecognizer>>& peers) {
  // Touches that went away without ending (a source that dropped them) no
  // longer count; with none left the recognizer starts over (cancelled first
  // when it had begun).
  std::erase_if(touches_, [](const std::weak_ptr<Touch>& w) {
    auto t = w.lock();
    return !t || t->phase() == TouchPhase::Ended || t->phase() == TouchPhase::Cancelled;
  });
  // While an earlier touch is still down, a further one keeps the state and adds to the peers.
  if (touches_.empty()) {
    if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
    if (state_ != GestureState::Possible) reset();
    peers_.clear();
  }
  touches_.push_back(touch);
  for (auto& p : peers)
    if (p.get() != this) peers_.push_back(p);
}

bool GestureRecognizer::leaveTouch(const Touch& touch) {
  std::erase_if(touches_, [&](const std::weak_ptr<Touch>& w) {
    auto t = w.lock();
    // Expired entries go too, so a vanished touch cannot hold back the true result.
    return !t || t.get() == &touch;
  });
  return touches_.empty();
}

bool GestureRecognizer::canRecognizeSimultaneouslyWith(GestureRecognizer& other) {
  // Recognizers of one kind on one view each fire their own actions.
  if (view_ && view_ == other.view_ && typeid(*this) == typeid(other)) return true;
  if (auto d = delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneously(*this, other)) return true;
  if (auto d = other.delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneously(other, *this)) return true;
  return false;
}

void GestureRecognizer::fail() {
  // A recognizer that has begun or ended is left as it is.
  if (state_ == GestureState::Possible) state_ = GestureState::Failed;
}

bool GestureRecognizer::beginIfAllowed(GestureState s) {
  if (state_ != GestureState::Possible) return false;
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) {
    state_ = GestureState::Failed;
    return false;
  }
  std::vector<std::shared_ptr<GestureRecognizer>> peers;
  for (auto& w : peers_)
    if (auto p = w.lock(); p && p->isEnabled()) peers.push_back(p);
  // Every begun peer is checked before any peer is failed, so a refusal here leaves the others
  // untouched.
  for (auto& p : peers) {
    if (p->hasBegun() && !canRecognizeSimultaneouslyWith(*p)) {
      state_ = GestureState::Failed;
      return false;
    }
  }
  // Rivals fail before setState fires, so the actions already see the contest settled.
  for (auto& p : peers)
    if (p->state_ == GestureState::Possible && !canRecognizeSimultaneouslyWith(*p)) p->fail();
  setState(s);
  return true;
}

Point GestureRecognizer::locationInView(const View* view) const {
  if (!view) return location_;
  return view->convertPointFromView(location_, nullptr);
}

void GestureRecognizer::reset() { state_ = GestureState::Possible; }

void GestureRecognizer::setState(GestureState s) {
  // Read before state_ is overwritten; otherwise a cancel could not tell whether the gesture had
  // begun.
  bool wasActive = state_ == GestureState::Began || state_ == GestureState::Changed;
  state_ = s;
  if (s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended ||
      (s == GestureState::Cancelled && wasActive))
    fire();
}

void GestureRecognizer::fire() {
  auto self = shared_from_this();
  // Iterating over a copy lets an action add or remove targets; such changes count from the next
  // firing.
  auto targets = targets_;
  for (auto& t : targets) {
    // hasTarget tells a target that has died, which is skipped, from one that was null from the
    // start, which still runs.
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
  // A move of (6, 8) measures exactly 10 and still counts as a tap; (8, 8), about 11.3, fails.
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
  // With two taps required, a first touch with tapCount 1 returns here still Possible, without
  // firing; a count of 2 or more goes on.
  if (touch.tapCount() < numberOfTapsRequired()) return;
  beginIfAllowed(GestureState::Ended);
}

}  // namespace ui
