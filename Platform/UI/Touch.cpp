/*
 * Answers a touch's stored window points in a view's coordinates, converting down from the root of
 * that view's tree.
 */
#include "Platform/UI/Touch.h"

#include "Platform/UI/View.h"

namespace ui {

Point Touch::locationInView(const View* view) const {
  if (!view) return location_;
  return view->convertPointFromView(location_, nullptr);
}

Point Touch::previousLocationInView(const View* view) const {
  if (!view) return previous_;
  return view->convertPointFromView(previous_, nullptr);
}

}  // namespace ui
