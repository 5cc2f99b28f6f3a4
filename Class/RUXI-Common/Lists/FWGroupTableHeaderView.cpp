/*
 * Draws a clear header whose label the constructor adds through textLabel(), fixing its frame
 * then.
 */
#include "Class/RUXI-Common/Lists/FWGroupTableHeaderView.h"

#include "Platform/UI/Color.h"
#include "Platform/UI/Label.h"

FWGroupTableHeaderView::FWGroupTableHeaderView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
  addSubview(textLabel());
}

FWGroupTableHeaderView::~FWGroupTableHeaderView() = default;

const std::shared_ptr<ui::Label>& FWGroupTableHeaderView::textLabel() {
  if (!textLabel_) {
    double w = bounds().size.width;
    double h = bounds().size.height;
    // A height of 40 gives y 13 and height 26: both thirds are floored, so the label ends at 39.
    textLabel_ = std::make_shared<ui::Label>(ui::Rect{20, ui::floorSingle(h / 3), w - 40, ui::floorSingle(2 * h / 3)});
  }
  return textLabel_;
}
