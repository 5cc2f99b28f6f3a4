// SwipeGestureRecognizer: a quick straight stroke in one of the allowed
// directions. Discrete: it recognizes (Ended) during the move at which the
// touch has gone kMinimumDistance points along an allowed direction while
// staying within kMaximumDeviation points of the straight line; it fails when
// the touch strays further off the line, heads the other way by more than
// kMaximumDeviation, or lifts before recognizing.
#pragma once

#include "Platform/UI/GestureRecognizer.h"

namespace ui {

namespace SwipeDirection {
inline constexpr unsigned Right = 1 << 0;
inline constexpr unsigned Left = 1 << 1;
inline constexpr unsigned Up = 1 << 2;
inline constexpr unsigned Down = 1 << 3;
}  // namespace SwipeDirection

class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kMinimumDistance = 50;
  static constexpr double kMaximumDeviation = 30;

  using GestureRecognizer::GestureRecognizer;
  unsigned direction() const { return direction_; }
  void setDirection(unsigned d) { direction_ = d; }

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  std::string className() const override { return "UISwipeGestureRecognizer"; }

 private:
  unsigned direction_ = SwipeDirection::Right;
  Point start_;
};

}  // namespace ui
