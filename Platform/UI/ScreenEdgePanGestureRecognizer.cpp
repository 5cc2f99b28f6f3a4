/*
 * Lets a pan begin only near a chosen edge of the window and only when it first moves inward.
 */
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"

#include <cmath>

#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

namespace ui {

bool ScreenEdgePanGestureRecognizer::shouldStartPan(Point start, Point delta) const {
  View* v = view();
  Window* w = v ? v->window() : nullptr;
  if (!w) return false;
  Rect b = w->bounds();
  // A tie counts as vertical: for Left, a start 15 points in passes with a move of (8, 3) but not
  // (8, 8).
  bool horizontal = std::abs(delta.x) > std::abs(delta.y);
  if ((edges_ & RectEdge::Left) && start.x - b.minX() <= kEdgeWidth && horizontal && delta.x > 0) return true;
  if ((edges_ & RectEdge::Right) && b.maxX() - start.x <= kEdgeWidth && horizontal && delta.x < 0) return true;
  if ((edges_ & RectEdge::Top) && start.y - b.minY() <= kEdgeWidth && !horizontal && delta.y > 0) return true;
  if ((edges_ & RectEdge::Bottom) && b.maxY() - start.y <= kEdgeWidth && !horizontal && delta.y < 0) return true;
  return false;
}

}  // namespace ui
