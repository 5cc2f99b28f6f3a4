// Touch areas of image views larger (negative insets) or smaller than their
// drawing: the insets are kept with each image view; while they are not all
// zero and the view is visible, a point is inside when it lies in the bounds
// grown by the negated insets.
#pragma once

#include "Platform/UI/ImageView.h"

namespace UIImageViewHitTestEdgeInsets {
void setHitTestEdgeInsets(ui::ImageView& imageView, const ui::EdgeInsets& insets);
// Zero insets when none were set.
ui::EdgeInsets hitTestEdgeInsets(const ui::ImageView& imageView);
bool pointInsideWithEvent(ui::ImageView& imageView, ui::Point point, ui::Event* event);
}  // namespace UIImageViewHitTestEdgeInsets
