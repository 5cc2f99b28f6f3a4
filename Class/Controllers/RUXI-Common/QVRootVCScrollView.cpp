/*
 * Decides about paging during the hit test itself; a null hit casts to null and so enables
 * scrolling.
 */
#include "Class/Controllers/RUXI-Common/QVRootVCScrollView.h"

#include "Platform/UI/Slider.h"

ui::View* QVRootVCScrollView::hitTest(ui::Point p, ui::Event* event) {
  ui::View* hit = ui::ScrollView::hitTest(p, event);
  setScrollEnabled(dynamic_cast<ui::Slider*>(hit) == nullptr);
  return hit;
}
