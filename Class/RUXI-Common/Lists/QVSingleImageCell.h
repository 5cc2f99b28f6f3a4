// QVSingleImageCell: the themed-image row: the base's image view fills the row
// and takes the item's UI type.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVSingleImageCell : public QVDefaultCell {
 public:
  using QVDefaultCell::QVDefaultCell;
  RUXI_CLASS(QVSingleImageCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
};
