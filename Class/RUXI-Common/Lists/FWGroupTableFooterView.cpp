/*
 * Draws a clear footer whose label the constructor adds through textLabel(), so its frame follows
 * the size given there.
 */
#include "Class/RUXI-Common/Lists/FWGroupTableFooterView.h"

#include "Platform/UI/Color.h"
#include "Platform/UI/Label.h"

FWGroupTableFooterView::FWGroupTableFooterView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
  addSubview(textLabel());
}

FWGroupTableFooterView::~FWGroupTableFooterView() = default;

const std::shared_ptr<ui::Label>& FWGroupTableFooterView::textLabel() {
  if (!textLabel_) {
    double w = bounds().size.width;
    double h = bounds().size.height;
    // A height of 40 gives a label 26 high, as 26.67 is floored.
    textLabel_ = std::make_shared<ui::Label>(ui::Rect{20, 0, w - 40, ui::floorSingle(2 * h / 3)});
  }
  return textLabel_;
}
