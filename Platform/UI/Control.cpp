/*
 * Turns touches into control events and delivers them to registered actions. The touch handlers
 * update the tracking, inside and highlighted flags, then send a bit mask of events through
 * sendActionsForTouchEvent, which exposes the current Event while the matching entries of actions_
 * run. State setters notify through stateDidChange and redraw only on a real change. Hooks and
 * actions can run arbitrary code, so the handlers hold a reference to the control until they
 * return.
 */
#include "Platform/UI/Control.h"

#include <algorithm>

#include "Platform/UI/Touch.h"

namespace ui {

void Control::addTarget(const fnd::ObjectRef& target, std::string actionName, ActionFn action, uint32_t events) {
  // The same target and named action for more events merges, as on the platform.
  if (!actionName.empty()) {
    for (auto& ta : actions_) {
      if (ta.targetKey == target.get() && ta.name == actionName) {
        ta.events |= events;
        // The new function also replaces the old one for the events registered earlier.
        ta.action = std::move(action);
        return;
      }
    }
  }
  // An unnamed action gets an entry of its own each time, so adding it twice runs it twice.
  TargetAction ta;
  ta.target = target;
  ta.targetKey = target.get();
  // The target is held weakly, so this flag separates an entry added without a target, which still
  // runs, from one whose target has since been destroyed. targetKey serves only for comparison.
  ta.hasTarget = target != nullptr;
  ta.name = std::move(actionName);
  ta.action = std::move(action);
  ta.events = events;
  actions_.push_back(std::move(ta));
}

void Control::removeTarget(const fnd::Object* target, const std::string& actionName, uint32_t events) {
  for (auto& ta : actions_) {
    // A null target or an empty name matches any entry. Only the given event bits are cleared: an
    // entry for TouchDown and TouchUpInside that loses TouchDown stays for the other, and is
    // erased once no bits remain.
    if ((target && ta.targetKey != target) || (!actionName.empty() && ta.name != actionName)) continue;
    ta.events &= ~events;
  }
  actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [](const TargetAction& t) { return t.events == 0; }),
                 actions_.end());
}

std::vector<std::string> Control::actionsForTarget(const fnd::Object* target, uint32_t event) const {
  std::vector<std::string> out;
  // Unlike in removeTarget, null here is no wildcard: it finds the entries added without a target.
  for (auto& ta : actions_)
    if (ta.targetKey == target && (ta.events & event)) out.push_back(ta.name);
  return out;
}

uint32_t Control::allControlEvents() const {
  uint32_t e = 0;
  for (auto& ta : actions_) e |= ta.events;
  return e;
}

void Control::sendActionsForControlEvents(uint32_t events) {
  auto self = shared_from_this();  // an action may drop the last other owner
  // Iterates over a copy because an action may add or remove targets, which would invalidate the
  // loop. Such changes take effect from the next send.
  auto actions = actions_;
  for (auto& ta : actions) {
    // An entry that matches several bits of the mask still runs once per send.
    if (!(ta.events & events)) continue;
    if (ta.hasTarget && ta.target.expired()) continue;
    auto keep = ta.target.lock();
    if (ta.action) ta.action(self);
  }
}

void Control::sendActionsForTouchEvent(uint32_t events, Event* event) {
  // Saved and restored so that an action sending another touch event doesn't lose the outer one.
  Event* outer = currentEvent_;
  currentEvent_ = event;
  sendActionsForControlEvents(events);
  currentEvent_ = outer;
}

unsigned Control::state() const {
  unsigned s = ControlState::Normal;
  if (highlighted_) s |= ControlState::Highlighted;
  if (!enabled_) s |= ControlState::Disabled;
  if (selected_) s |= ControlState::Selected;
  return s;
}

void Control::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Cleared directly, not through setHighlighted, so stateDidChange runs once for both changes.
  if (!e) highlighted_ = false;
  stateDidChange();
  setNeedsDisplay();
}

void Control::setSelected(bool s) {
  if (selected_ == s) return;
  selected_ = s;
  stateDidChange();
  setNeedsDisplay();
}

void Control::setHighlighted(bool h) {
  if (highlighted_ == h) return;
  highlighted_ = h;
  stateDidChange();
  setNeedsDisplay();
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
  hAlign_ = a;
  setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
  vAlign_ = a;
  setNeedsLayout();
}

bool Control::touchIsInside(const Touch& touch) const {
  // The platform keeps a touch "inside" up to 70 points beyond the bounds.
  Point p = touch.locationInView(this);
  // The negative inset grows the area: a 100 by 40 control accepts x from -70 to 170 and y from
  // -70 to 110.
  return bounds().insetBy(-70, -70).contains(p);
}

void Control::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  if (!enabled_ || touches.empty()) return;
  auto self = shared_from_this();
  Touch& t = *touches.front();
  // The result only decides whether continueTrackingWithTouch is called on moves; drag events are
  // sent either way.
  tracking_ = beginTrackingWithTouch(t, event);
  touchInside_ = true;
  setHighlighted(true);
  uint32_t ev = ControlEvent::TouchDown;
  if (t.tapCount() > 1) ev |= ControlEvent::TouchDownRepeat;
  sendActionsForTouchEvent(ev, event);
}

void Control::touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  if (!enabled_ || touches.empty()) return;
  auto self = shared_from_this();
  Touch& t = *touches.front();
  bool inside = touchIsInside(t);
  if (tracking_) tracking_ = continueTrackingWithTouch(t, event);
  setHighlighted(inside);
  uint32_t ev = inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
  // Enter or exit joins the drag event in one mask, and is judged against the previous
  // touchInside_ before that is updated.
  if (inside != touchInside_) ev |= inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
  touchInside_ = inside;
  sendActionsForTouchEvent(ev, event);
}

void Control::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  if (touches.empty()) return;
  auto self = shared_from_this();
  Touch& t = *touches.front();
  // Read before the flags are cleared. Counting the highlight lets a control whose begin hook
  // returned false still send its touch-up while highlighted.
  bool wasTracking = tracking_ || highlighted_;
  bool inside = touchIsInside(t);
  tracking_ = false;
  touchInside_ = inside;
  setHighlighted(false);
  // The flags are reset by now even for a disabled control, which sends no touch-up.
  if (!enabled_ || !wasTracking) return;
  endTrackingWithTouch(&t, event);
  sendActionsForTouchEvent(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside, event);
}

void Control::touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  auto self = shared_from_this();
  // There is no enabled_ check here, so a control disabled in mid-touch while tracking still gets
  // its cancel hook and TouchCancel.
  bool wasTracking = tracking_ || highlighted_;
  tracking_ = false;
  setHighlighted(false);
  if (!wasTracking) return;
  cancelTrackingWithEvent(event);
  sendActionsForTouchEvent(ControlEvent::TouchCancel, event);
}

}  // namespace ui
