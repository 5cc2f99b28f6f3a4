// FWTableViewPlaceholderCell: the clear cell of a spacer row.
#pragma once

#include "Class/RUXI-Common/Lists/FWTableViewCell.h"

class FWTableViewPlaceholderCell : public FWTableViewCell {
 public:
  using FWTableViewCell::FWTableViewCell;
  RUXI_CLASS(FWTableViewPlaceholderCell, FWTableViewCell)
};
