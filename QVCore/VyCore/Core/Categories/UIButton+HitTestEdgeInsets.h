// Touch areas larger (negative insets) or smaller (positive) than a button's
// drawing. The insets are kept on the button itself; while they are not all
// zero and the button is enabled and visible, a point is inside when it lies in
// the bounds moved inward by the insets; otherwise the bounds decide.
#pragma once

#include "Platform/UI/Button.h"

namespace UIButtonHitTestEdgeInsets {
void setHitTestEdgeInsets(ui::Button& button, const ui::EdgeInsets& insets);
ui::EdgeInsets hitTestEdgeInsets(const ui::Button& button);
bool pointInsideWithEvent(ui::Button& button, ui::Point point, ui::Event* event);
}  // namespace UIButtonHitTestEdgeInsets
