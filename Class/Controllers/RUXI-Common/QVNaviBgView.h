// QVNaviBgView: a holder of bar-button content. It never answers a touch itself
// (a touch on the holder and on none of its subviews reaches nothing), and
// every point counts as inside it, so subviews shifted beyond its bounds still
// take touches.
#pragma once

#include "Platform/UI/View.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVNaviBgView : public ui::View {
 public:
  using ui::View::View;
  ui::View* hitTest(ui::Point p, ui::Event* event) override;
  bool pointInside(ui::Point p, ui::Event* event) override { return true; }
  RUXI_CLASS(QVNaviBgView, ui::View)
};
