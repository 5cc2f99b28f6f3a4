// QVLoadingCellItem: the first-load row of a second-family list (optional, not selectable, no accessory), drawn by QVLoadingCell with a running spinner.
#pragma once

#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"

class QVLoadingCellItem : public QVHJBaseCellItem {
 public:
  RUXI_CLASS(QVLoadingCellItem, QVHJBaseCellItem)
  void initSettings() override;
};
