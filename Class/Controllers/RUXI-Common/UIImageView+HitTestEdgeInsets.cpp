/*
 * Hands each call straight to the image view, so nothing is stored here and asking the view
 * directly gives the same answer.
 */
#include "Class/Controllers/RUXI-Common/UIImageView+HitTestEdgeInsets.h"

namespace UIImageViewHitTestEdgeInsets {

void setHitTestEdgeInsets(ui::ImageView& imageView, const ui::EdgeInsets& insets) {
  imageView.setHitTestEdgeInsets(insets);
}

ui::EdgeInsets hitTestEdgeInsets(const ui::ImageView& imageView) { return imageView.hitTestEdgeInsets(); }

bool pointInsideWithEvent(ui::ImageView& imageView, ui::Point point, ui::Event* event) {
  return imageView.pointInside(point, event);
}

}  // namespace UIImageViewHitTestEdgeInsets
