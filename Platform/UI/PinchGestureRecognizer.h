// PinchGestureRecognizer: two touches moving apart or together. It begins when
// the distance between them has changed by kHysteresis points, then reports
// Changed on every move with scale = distance / distance at touch-down (setScale
// rebases it, so scale 1 means "now"), and Ended when a touch lifts.
#pragma once

#include <map>

#include "Platform/UI/GestureRecognizer.h"

namespace ui {

class PinchGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kHysteresis = 5;

  using GestureRecognizer::GestureRecognizer;
  double scale() const { return scale_; }
  void setScale(double s);

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void reset() override;
  std::string className() const override { return "UIPinchGestureRecognizer"; }

 private:
  double distance() const;
  std::map<const Touch*, Point> points_;
  double baseDistance_ = 0;
  double startDistance_ = 0;
  double scale_ = 1;
};

}  // namespace ui
