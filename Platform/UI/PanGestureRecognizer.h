// PanGestureRecognizer: a dragging touch. It begins once the touch has moved
// kHysteresis points from where it went down (and shouldStartPan agrees), then
// reports Changed on every move and Ended when the touch lifts.
//
// translationInView is the movement since touch-down (plus whatever
// setTranslation set), so the first Changed already includes the hysteresis.
// velocityInView is the recent motion: the distance the touch travelled in the
// last kVelocityWindow seconds before its latest event (the path taken as
// straight between events, touch timestamps), over that time, in points per
// second. A touch that rests reports nothing while still (a finger or a mouse
// at rest sends no moves), and its lift comes later than its last move: a lift
// after a rest of kVelocityWindow or longer reports 0, so the drag ends there
// without a fling.
#pragma once

#include <vector>

#include "Platform/UI/GestureRecognizer.h"

namespace ui {

class PanGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kHysteresis = 10;
  static constexpr double kVelocityWindow = 0.05;

  using GestureRecognizer::GestureRecognizer;

  int minimumNumberOfTouches() const { return minTouches_; }
  void setMinimumNumberOfTouches(int n) { minTouches_ = n; }
  int maximumNumberOfTouches() const { return maxTouches_; }
  void setMaximumNumberOfTouches(int n) { maxTouches_ = n; }

  // In a view's coordinate axes (nullptr: the window's); the headless views
  // carry no rotation, so axes only differ by transform scale, which is ignored.
  Point translationInView(const View* view) const;
  void setTranslation(Point translation, const View* view);
  Point velocityInView(const View* view) const { return velocity_; }

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void reset() override;
  std::string className() const override { return "UIPanGestureRecognizer"; }

 protected:
  // Whether a pan whose touch went down at `start` (window point) and has moved
  // by `delta` may begin; the default accepts every direction.
  virtual bool shouldStartPan(Point start, Point delta) const { return true; }
  Point startLocation() const { return start_; }

 private:
  // Adds the touch's place at a time and works out the velocity again.
  void addSample(double time, Point p);
  struct Sample {
    double time;
    Point p;
  };
  Point start_;
  Point last_;
  Point offset_;
  Point velocity_;
  // The touch's places since the newest one at least a window before the
  // latest, oldest first.
  std::vector<Sample> samples_;
  int touches_ = 0;
  int minTouches_ = 1;
  int maxTouches_ = 1 << 20;
};

}  // namespace ui
