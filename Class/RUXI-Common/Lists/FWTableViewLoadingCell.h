// FWTableViewLoadingCell: the cell of the loading row: a grey spinner and an
// optional tip label at the item's rectangles.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/FWTableViewCell.h"

namespace ui {
class ActivityIndicatorView;
class Label;
}  // namespace ui

class FWTableViewLoadingCell : public FWTableViewCell {
 public:
  FWTableViewLoadingCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~FWTableViewLoadingCell() override;
  RUXI_CLASS(FWTableViewLoadingCell, FWTableViewCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<ui::Label>& tipLabel();
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner();

 private:
  std::shared_ptr<ui::Label> tipLabel_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
