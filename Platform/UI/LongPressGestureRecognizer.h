// LongPressGestureRecognizer: a touch held still. It begins (once) when the
// touch has stayed within allowableMovement points of where it went down for
// minimumPressDuration seconds on the main-loop clock, reports Changed on later
// moves and Ended when the touch lifts. Moving too far or lifting early fails it.
#pragma once

#include <memory>

#include "Platform/UI/GestureRecognizer.h"

namespace fnd {
class Timer;
}

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~LongPressGestureRecognizer() override;

  double minimumPressDuration() const { return duration_; }
  void setMinimumPressDuration(double d) { duration_ = d; }
  double allowableMovement() const { return movement_; }
  void setAllowableMovement(double m) { movement_ = m; }

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void reset() override;
  std::string className() const override { return "UILongPressGestureRecognizer"; }

 private:
  void stopTimer();
  double duration_ = 0.5;
  double movement_ = 10;
  Point start_;
  std::shared_ptr<fnd::Timer> timer_;
};

}  // namespace ui
