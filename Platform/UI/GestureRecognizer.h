// Gesture recognizers: attached to a view (several per view); every recognizer
// on the touched view and its ancestors sees the touch, except that a control
// keeps its touches from its ancestors' tap recognizers.
//
// States: a recognizer starts Possible. A continuous one (pan, pinch, long
// press) goes Began -> Changed... -> Ended (or Cancelled); a discrete one (tap,
// swipe) goes straight to Ended ("recognized"); either may go Failed. Began,
// Changed and Ended fire the actions. After the touch sequence ends the window
// resets it to Possible.
//
// Arbitration, when a recognizer is about to begin (or, discrete, to recognize):
// - the delegate's gestureRecognizerShouldBegin may refuse (the recognizer fails);
// - it fails when another recognizer of the same touch has already begun or
//   recognized, unless the two may recognize simultaneously (either delegate's
//   shouldRecognizeSimultaneously says yes, or both are of one kind on one view:
//   several tap recognizers on a view all fire);
// - once it begins, every other recognizer of the touch still Possible fails,
//   again unless the two may recognize simultaneously.
// At touch-down the delegate's shouldReceiveTouch may keep the touch from the
// recognizer altogether. A recognizer that begins with cancelsTouchesInView
// (the default) cancels the touch in the touched view.
//
// Disabling a recognizer that has begun cancels it (Cancelled fires the actions
// once; then it is Possible again); a disabled one sees no touches.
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
class GestureRecognizer;

enum class GestureState { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };

// Every method is optional; the defaults allow everything and refuse
// simultaneous recognition.
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate();
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& g) { return true; }
  virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& g, Touch& touch) { return true; }
  virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& g, GestureRecognizer& other) {
    return false;
  }
};

class GestureRecognizer : public fnd::Object {
 public:
  GestureRecognizer() = default;
  ~GestureRecognizer() override;
  // One target-action pair (target held weakly; nil: always runs).
  GestureRecognizer(const fnd::ObjectRef& target, std::string actionName, ActionFn action);
  template <class T>
  GestureRecognizer(const std::shared_ptr<T>& target, void (T::*method)(const fnd::ObjectRef&),
                    std::string actionName = {}) {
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
  // Held weakly.
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<GestureRecognizerDelegate>& d) { delegate_ = d; }
  // The last touch location in a view's coordinates (nullptr: window).
  Point locationInView(const View* view) const;
  // Began, Changed or Ended (recognized) in the current touch sequence.
  bool hasBegun() const {
    return state_ == GestureState::Began || state_ == GestureState::Changed || state_ == GestureState::Ended;
  }

  // Touch feed (the window calls these for touches in the view's subtree).
  virtual void touchesBegan(const Touch& touch) {}
  virtual void touchesMoved(const Touch& touch) {}
  virtual void touchesEnded(const Touch& touch) {}
  virtual void touchesCancelled(const Touch& touch);
  // Back to Possible after a gesture ended or failed.
  virtual void reset();

  // Window bookkeeping: the recognizers sharing the current touches, and how
  // many of this recognizer's touches are still down.
  void joinTouch(const std::shared_ptr<Touch>& touch, const std::vector<std::shared_ptr<GestureRecognizer>>& peers);
  // Returns true when this was the recognizer's last touch (the window resets it).
  bool leaveTouch(const Touch& touch);
  bool canRecognizeSimultaneouslyWith(GestureRecognizer& other);

  std::string className() const override { return "UIGestureRecognizer"; }

 protected:
  // Began, Changed and Ended fire the actions; Cancelled fires them when the
  // recognizer had begun.
  void setState(GestureState s);
  // Possible -> s (Began or Ended) through the arbitration above; false (and
  // Failed) when refused.
  bool beginIfAllowed(GestureState s);
  void fail();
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
  std::vector<std::weak_ptr<GestureRecognizer>> peers_;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  GestureState state_ = GestureState::Possible;
  std::vector<std::weak_ptr<Touch>> touches_;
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
