// Control: a view that sends actions to targets on control events (the
// platform's target-action), with a state (normal, highlighted, disabled,
// selected) that touches and code change.
//
// Targets are held weakly: an action whose target has gone is skipped. A nil
// target means "no owner to check" (the action always runs). Actions take the
// sender (this control, or the gesture recognizer for gesture actions).
//
// Touch tracking: a touch that begins inside highlights the control (touch-down);
// lifting it inside sends touch-up-inside (64), outside touch-up-outside;
// dragging it out beyond 70 points of the bounds unhighlights.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/UI/View.h"

namespace ui {

namespace ControlState {
inline constexpr unsigned Normal = 0;
inline constexpr unsigned Highlighted = 1 << 0;
inline constexpr unsigned Disabled = 1 << 1;
inline constexpr unsigned Selected = 1 << 2;
}  // namespace ControlState

namespace ControlEvent {
inline constexpr uint32_t TouchDown = 1 << 0;
inline constexpr uint32_t TouchDownRepeat = 1 << 1;
inline constexpr uint32_t TouchDragInside = 1 << 2;
inline constexpr uint32_t TouchDragOutside = 1 << 3;
inline constexpr uint32_t TouchDragEnter = 1 << 4;
inline constexpr uint32_t TouchDragExit = 1 << 5;
inline constexpr uint32_t TouchUpInside = 1 << 6;  // 64
inline constexpr uint32_t TouchUpOutside = 1 << 7;
inline constexpr uint32_t TouchCancel = 1 << 8;
inline constexpr uint32_t ValueChanged = 1 << 12;  // 4096
inline constexpr uint32_t EditingDidBegin = 1 << 16;
inline constexpr uint32_t EditingChanged = 1 << 17;
inline constexpr uint32_t EditingDidEnd = 1 << 18;
inline constexpr uint32_t EditingDidEndOnExit = 1 << 19;
inline constexpr uint32_t AllTouchEvents = 0x00000FFF;
inline constexpr uint32_t AllEditingEvents = 0x000F0000;
inline constexpr uint32_t ApplicationReserved = 0x0F000000;
inline constexpr uint32_t AllEvents = 0xFFFFFFFF;
}  // namespace ControlEvent

enum class ContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class ContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

// An action: a name (the selector, for removal and tests) and what it does.
using ActionFn = std::function<void(const fnd::ObjectRef& sender)>;

class Control : public View {
 public:
  using View::View;

  // ---- Target-action ---------------------------------------------------------
  // target may be nullptr; it is held weakly and checked before each call.
  void addTarget(const fnd::ObjectRef& target, std::string actionName, ActionFn action, uint32_t events);
  // Convenience: a member function of the target, called with the sender.
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*method)(const fnd::ObjectRef&), uint32_t events,
                 std::string actionName = {}) {
    std::weak_ptr<T> weak = target;
    addTarget(
        target, std::move(actionName),
        [weak, method](const fnd::ObjectRef& sender) {
          if (auto t = weak.lock()) ((*t).*method)(sender);
        },
        events);
  }
  // Removes the pairs matching target (nullptr: any), name ("": any) and events.
  void removeTarget(const fnd::Object* target, const std::string& actionName, uint32_t events);
  // Names of the actions of target for one event ("" names for unnamed ones).
  std::vector<std::string> actionsForTarget(const fnd::Object* target, uint32_t event) const;
  uint32_t allControlEvents() const;
  size_t targetActionCount() const { return actions_.size(); }
  // Calls every live action registered for any of the events, in order added.
  void sendActionsForControlEvents(uint32_t events);
  // The touch event whose control events are being sent (an action's "for
  // event" argument: where the finger is); nullptr outside touch handling.
  Event* currentEvent() const { return currentEvent_; }

  // ---- State --------------------------------------------------------------
  unsigned state() const;
  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool e);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool s);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool h);
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }
  ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment a);
  ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(ContentVerticalAlignment a);

  // ---- Tracking (overridable, as the platform's) --------------------------
  virtual bool beginTrackingWithTouch(Touch& touch, Event* event) { return true; }
  virtual bool continueTrackingWithTouch(Touch& touch, Event* event) { return true; }
  virtual void endTrackingWithTouch(Touch* touch, Event* event) {}
  virtual void cancelTrackingWithEvent(Event* event) {}

  void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;

  std::string className() const override { return "UIControl"; }

 protected:
  // Called after any state change (enabled, selected, highlighted).
  virtual void stateDidChange() {}

 private:
  struct TargetAction {
    std::weak_ptr<fnd::Object> target;
    const fnd::Object* targetKey = nullptr;
    bool hasTarget = false;
    std::string name;
    ActionFn action;
    uint32_t events = 0;
  };
  bool touchIsInside(const Touch& touch) const;
  void sendActionsForTouchEvent(uint32_t events, Event* event);
  std::vector<TargetAction> actions_;
  Event* currentEvent_ = nullptr;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
  ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace ui
