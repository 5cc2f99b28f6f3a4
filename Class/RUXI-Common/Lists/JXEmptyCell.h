// JXEmptyCell: the empty row of the request-driven lists: the tip text alone,
// centred across the screen where it would stand under the tip image of a
// vertically centred image-and-text block (the image is hidden).
#pragma once

#include "Class/RUXI-Common/Lists/QVEmptyCell.h"

class JXEmptyCell : public QVEmptyCell {
 public:
  JXEmptyCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(JXEmptyCell, QVEmptyCell)
  void setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;
};
