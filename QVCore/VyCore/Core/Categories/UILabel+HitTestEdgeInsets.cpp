/*
 * Passes the insets and the hit test on to the label, which holds the insets itself; nothing is
 * stored here.
 */
#include "QVCore/VyCore/Core/Categories/UILabel+HitTestEdgeInsets.h"

namespace UILabelHitTestEdgeInsets {
void setHitTestEdgeInsets(ui::Label& label, const ui::EdgeInsets& insets) { label.setHitTestEdgeInsets(insets); }
ui::EdgeInsets hitTestEdgeInsets(const ui::Label& label) { return label.hitTestEdgeInsets(); }
bool pointInsideWithEvent(ui::Label& label, ui::Point point, ui::Event* event) {
  return label.pointInside(point, event);
}
}  // namespace UILabelHitTestEdgeInsets
