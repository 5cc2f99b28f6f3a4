// Gesture recognizers: attached to a view (several per view, all of them see
// the view's touches and each fires its own actions). Only taps for now; pans,
// swipes and long presses join them with the scroll views.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Control.h"
#include "Platform/UI/Geometry.h"

namespace ui {

class View;
class Touch;

enum class GestureState { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };

class GestureRecognizer : public fnd::Object {
 public:
  GestureRecognizer() = default;
  // One target-action pair (target held weakly; nil: always runs).
  GestureRecognizer(const fnd::ObjectRef& target, std::string actionName, ActionFn action);
  template <class T>
  GestureRecognizer(const std::shared_ptr<T>& target, void (T::*method)(const fnd::ObjectRef&), std::string actionName = {}) {
    std::weak_ptr<T> weak = target;
    addTarget(target, std::move(actionName), [weak, method](const fnd::ObjectRef& sender) {
      if (auto t = weak.lock()) ((*t).*method)(sender);
    });
  }

  void addTarget(const fnd::ObjectRef& target, std::string actionName, ActionFn action);
  void removeTarget(const fnd::Object* target, const std::string& actionName);
  size_t targetCount() const { return targets_.size(); }

  View* view() const { return view_; }
  GestureState state() const { return state_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }
  // The last touch location in a view's coordinates (nullptr: window).
  Point locationInView(const View* view) const;

  // Touch feed (the window calls these for touches in the view's subtree).
  virtual void touchesBegan(const Touch& touch) {}
  virtual void touchesMoved(const Touch& touch) {}
  virtual void touchesEnded(const Touch& touch) {}
  virtual void touchesCancelled(const Touch& touch) { setState(GestureState::Cancelled); }
  // Back to Possible after a gesture ended or failed.
  virtual void reset();

  std::string className() const override { return "UIGestureRecognizer"; }

 protected:
  // Ended/Began/Changed states fire the actions.
  void setState(GestureState s);
  void setLocation(Point windowPoint) { location_ = windowPoint; }

 private:
  friend class View;
  struct Target {
    std::weak_ptr<fnd::Object> target;
    const fnd::Object* key = nullptr;
    bool hasTarget = false;
    std::string name;
    ActionFn action;
  };
  void fire();
  View* view_ = nullptr;
  std::vector<Target> targets_;
  GestureState state_ = GestureState::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  Point location_;
};

// Recognizes a tap: the touch ends within 10 points of where it began, inside
// the view, numberOfTapsRequired times (taps counted by the touch's tapCount).
class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int n) { taps_ = n; }
  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  std::string className() const override { return "UITapGestureRecognizer"; }

 private:
  int taps_ = 1;
  Point start_;
  bool moved_ = false;
};

}  // namespace ui
