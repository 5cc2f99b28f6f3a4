/*
 * Forwards each call to the button, which stores the insets and does the hit testing itself, so no
 * state is kept here.
 */
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"

namespace UIButtonHitTestEdgeInsets {
void setHitTestEdgeInsets(ui::Button& button, const ui::EdgeInsets& insets) { button.setHitTestEdgeInsets(insets); }
ui::EdgeInsets hitTestEdgeInsets(const ui::Button& button) { return button.hitTestEdgeInsets(); }
bool pointInsideWithEvent(ui::Button& button, ui::Point point, ui::Event* event) {
  return button.pointInside(point, event);
}
}  // namespace UIButtonHitTestEdgeInsets
