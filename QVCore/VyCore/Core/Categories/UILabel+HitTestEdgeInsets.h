// Touch areas larger (negative insets) or smaller (positive) than a label's
// drawing, as UIButtonHitTestEdgeInsets for buttons: kept on the label; used
// while not all zero and the label is enabled and visible.
#pragma once

#include "Platform/UI/Label.h"

namespace UILabelHitTestEdgeInsets {
void setHitTestEdgeInsets(ui::Label& label, const ui::EdgeInsets& insets);
ui::EdgeInsets hitTestEdgeInsets(const ui::Label& label);
bool pointInsideWithEvent(ui::Label& label, ui::Point point, ui::Event* event);
}  // namespace UILabelHitTestEdgeInsets
