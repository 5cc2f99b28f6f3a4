// QVScrollingNavigationView: a navigation view that looks pushed off the top as
// its frame moves up: at y = d (0 or negative) its contents slide up at 65 % of
// the bar's speed, shrink to 1 - |d|/110 and fade to 1 - |d|/33 with the
// shadow, while a white layer fades in over the bar. Driven by the frame alone.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/RUXI-Common/QVNavigationView.h"

class QVScrollingNavigationView : public QVNavigationView {
 public:
  QVScrollingNavigationView();
  RUXI_CLASS(QVScrollingNavigationView, QVNavigationView)

  void setFrame(const ui::Rect& frame) override;
  void transformSubViewsWithDelta(double delta);
  const std::shared_ptr<ui::View>& backgroundColorLayer() const { return backgroundColorLayer_; }

 private:
  std::shared_ptr<ui::View> backgroundColorLayer_;
};
