// FWTableViewDefaultCell: the cell of FWTableDefaultCellItem; it fills the
// platform cell's text label, detail label and image view.
#pragma once

#include "Class/RUXI-Common/Lists/FWTableViewCell.h"

class FWTableViewDefaultCell : public FWTableViewCell {
 public:
  using FWTableViewCell::FWTableViewCell;
  RUXI_CLASS(FWTableViewDefaultCell, FWTableViewCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
};
