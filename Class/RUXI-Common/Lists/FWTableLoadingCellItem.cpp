/*
 * Sizes a loading row and places its spinner. The tip setter and both size setters end in
 * layoutRects, which works from the current cell size.
 */
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"

#include "Class/RUXI-Common/Lists/FWTableViewLoadingCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

FWTableLoadingCellItem::FWTableLoadingCellItem()
    : FWTableLoadingCellItem(std::nullopt, UIDeviceTools::screenHeight(), UIDeviceTools::screenWidth()) {}

FWTableLoadingCellItem::FWTableLoadingCellItem(std::optional<std::string> loadingTip, double cellHeight,
                                               double cellWidth)
    : loadingTip_(std::move(loadingTip)) {
  // Naming the base setters skips this class's overrides, so layoutRects runs once, at the end,
  // with both sizes known.
  FWTableCellItem::setCellHeight(cellHeight);
  FWTableCellItem::setCellWidth(cellWidth);
  setCellClass<FWTableViewLoadingCell>();
  setSelectable(false);
  showLoadingSpinner_ = true;
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  layoutRects();
}

void FWTableLoadingCellItem::setLoadingTip(std::optional<std::string> tip) {
  loadingTip_ = std::move(tip);
  layoutRects();
}

void FWTableLoadingCellItem::setCellHeight(double h) {
  FWTableCellItem::setCellHeight(h);
  layoutRects();
}

void FWTableLoadingCellItem::setCellWidth(double w) {
  FWTableCellItem::setCellWidth(w);
  layoutRects();
}

void FWTableLoadingCellItem::layoutRects() {
  // An empty tip counts as none.
  if (loadingTip_ && !loadingTip_->empty()) return;
  tipLabelRect_ = ui::Rect{};
  // A cell 320 wide and 100 high puts the spinner at x 150, y 40.
  spinnerRect_ = ui::Rect{ui::floorSingle((cellWidth() - 20) / 2), ui::floorSingle((cellHeight() - 20) / 2), 20, 20};
}
