// FWTableLoadingCellItem: the row shown while a list's first page loads: a
// 20-point grey spinner centred in the row (layoutRects), optionally a tip.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/UI/Geometry.h"

class FWTableLoadingCellItem : public FWTableCellItem {
 public:
  // The screen's height and width.
  FWTableLoadingCellItem();
  FWTableLoadingCellItem(double cellHeight, double cellWidth)
      : FWTableLoadingCellItem(std::nullopt, cellHeight, cellWidth) {}
  FWTableLoadingCellItem(std::optional<std::string> loadingTip, double cellHeight, double cellWidth);
  RUXI_CLASS(FWTableLoadingCellItem, FWTableCellItem)

  const std::optional<std::string>& loadingTip() const { return loadingTip_; }
  void setLoadingTip(std::optional<std::string> tip);
  void setCellHeight(double h) override;
  void setCellWidth(double w) override;
  const ui::Rect& tipLabelRect() const { return tipLabelRect_; }
  void setTipLabelRect(const ui::Rect& r) { tipLabelRect_ = r; }
  const ui::Rect& spinnerRect() const { return spinnerRect_; }
  void setSpinnerRect(const ui::Rect& r) { spinnerRect_ = r; }
  bool showLoadingSpinner() const { return showLoadingSpinner_; }
  void setShowLoadingSpinner(bool s) { showLoadingSpinner_ = s; }

  // Without a tip: no label and a centred spinner. With a tip nothing moves.
  void layoutRects();

 private:
  std::optional<std::string> loadingTip_;
  ui::Rect tipLabelRect_;
  ui::Rect spinnerRect_;
  bool showLoadingSpinner_ = true;
};
