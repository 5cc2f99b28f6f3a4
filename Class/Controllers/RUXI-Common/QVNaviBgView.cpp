/*
 * Turns a hit on the holder itself into no hit and passes on hits on its subviews.
 */
#include "Class/Controllers/RUXI-Common/QVNaviBgView.h"

ui::View* QVNaviBgView::hitTest(ui::Point p, ui::Event* event) {
  ui::View* hit = ui::View::hitTest(p, event);
  return hit == this ? nullptr : hit;
}
