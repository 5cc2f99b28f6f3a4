/*
 * Compares each move with the point where the touch began and recognizes once the stroke is long
 * and straight enough. Speed is not measured; only distance and deviation count.
 */
#include "Platform/UI/SwipeGestureRecognizer.h"

#include <cmath>

#include "Platform/UI/Touch.h"

namespace ui {

void SwipeGestureRecognizer::touchesBegan(const Touch& touch) {
  start_ = touch.windowLocation();
  setLocation(start_);
}

void SwipeGestureRecognizer::touchesMoved(const Touch& touch) {
  if (state() != GestureState::Possible) return;
  Point p = touch.windowLocation();
  setLocation(p);
  double dx = p.x - start_.x, dy = p.y - start_.y;
  bool horizontal = direction_ & (SwipeDirection::Left | SwipeDirection::Right);
  bool vertical = direction_ & (SwipeDirection::Up | SwipeDirection::Down);
  // Returns the signed distance travelled towards d and the absolute drift across it.
  auto along = [&](unsigned d) {
    switch (d) {
      case SwipeDirection::Right: return std::pair{dx, std::abs(dy)};
      case SwipeDirection::Left: return std::pair{-dx, std::abs(dy)};
      case SwipeDirection::Down: return std::pair{dy, std::abs(dx)};
      default: return std::pair{-dy, std::abs(dx)};
    }
  };
  bool alive = false;
  for (unsigned d : {SwipeDirection::Right, SwipeDirection::Left, SwipeDirection::Up, SwipeDirection::Down}) {
    if (!(direction_ & d)) continue;
    auto [distance, deviation] = along(d);
    // With only Right allowed, an offset of (40, 10) keeps waiting, (55, 10) recognizes, and (20,
    // 35) or (-31, 0) rules the direction out.
    if (deviation > kMaximumDeviation || distance < -kMaximumDeviation) continue;
    if (distance >= kMinimumDistance) {
      beginIfAllowed(GestureState::Ended);
      return;
    }
    alive = true;
  }
  (void)horizontal;
  (void)vertical;
  // Fails only when no allowed direction is still possible; one surviving direction is enough to
  // go on.
  if (!alive) fail();
}

void SwipeGestureRecognizer::touchesEnded(const Touch&) { fail(); }

}  // namespace ui
