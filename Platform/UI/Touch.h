// Touch and Event: one finger's contact and the event that carries it. The test
// driver and the window host make them; views read locations in their own space.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/UI/Geometry.h"

namespace ui {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

class Touch : public fnd::Object {
 public:
  TouchPhase phase() const { return phase_; }
  int tapCount() const { return tapCount_; }
  double timestamp() const { return timestamp_; }
  // The view the touch began in (the hit-test result) and its window.
  std::shared_ptr<View> view() const { return view_.lock(); }
  std::shared_ptr<Window> window() const { return window_.lock(); }
  // The location in a view's coordinates (nullptr: the window's).
  Point locationInView(const View* view) const;
  Point previousLocationInView(const View* view) const;

  std::string className() const override { return "UITouch"; }

  // Set by the touch source (test driver, window host).
  void setPhase(TouchPhase p) { phase_ = p; }
  void setTapCount(int n) { tapCount_ = n; }
  void setTimestamp(double t) { timestamp_ = t; }
  void setView(const std::shared_ptr<View>& v) { view_ = v; }
  void setWindow(const std::shared_ptr<Window>& w) { window_ = w; }
  // Moves the touch to a point in window coordinates.
  void setWindowLocation(Point p) {
    previous_ = location_;
    location_ = p;
  }
  Point windowLocation() const { return location_; }
  // Gesture recognizers attached along the touched view's chain.
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers;
  // A recognizer took the touch over: the view has had touchesCancelled.
  bool viewCancelled = false;
  // A scroll view holds back touchesBegan from its content for a moment (the
  // view hears nothing yet).
  bool beganDelayed = false;

 private:
  TouchPhase phase_ = TouchPhase::Began;
  int tapCount_ = 1;
  double timestamp_ = 0;
  std::weak_ptr<View> view_;
  std::weak_ptr<Window> window_;
  Point location_;
  Point previous_;
};

class Event : public fnd::Object {
 public:
  enum class Type { Touches, Motion, RemoteControl };
  Type type() const { return type_; }
  void setType(Type t) { type_ = t; }
  // A remote control's button (the lock screen's or a headset's): 100 play,
  // 101 pause, 102 stop, 103 toggle play and pause, 104 next, 105 previous; 0
  // for other events.
  long subtype() const { return subtype_; }
  void setSubtype(long s) { subtype_ = s; }
  double timestamp() const { return timestamp_; }
  void setTimestamp(double t) { timestamp_ = t; }
  const std::vector<std::shared_ptr<Touch>>& allTouches() const { return touches_; }
  void setTouches(std::vector<std::shared_ptr<Touch>> t) { touches_ = std::move(t); }
  std::string className() const override { return "UIEvent"; }

 private:
  Type type_ = Type::Touches;
  long subtype_ = 0;
  double timestamp_ = 0;
  std::vector<std::shared_ptr<Touch>> touches_;
};

}  // namespace ui
