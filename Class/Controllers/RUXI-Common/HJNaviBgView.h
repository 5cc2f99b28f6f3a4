// HJNaviBgView: the second family's holder of bar content: touches on its empty
// area fall through to what lies behind, and subviews sticking out of its
// bounds still take touches.
#pragma once

#include "Platform/UI/View.h"
#include "Platform/Foundation/ClassRegistry.h"

class HJNaviBgView : public ui::View {
 public:
  using ui::View::View;
  RUXI_CLASS(HJNaviBgView, ui::View)
  ui::View* hitTest(ui::Point p, ui::Event* event) override {
    ui::View* hit = ui::View::hitTest(p, event);
    return hit == this ? nullptr : hit;
  }
  bool pointInside(ui::Point, ui::Event*) override { return true; }
};
