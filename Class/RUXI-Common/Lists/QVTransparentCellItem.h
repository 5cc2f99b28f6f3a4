// QVTransparentCellItem: a see-through spacer row: optional, not selectable and refusing touches, so the user reaches the views placed behind the table through it.
#pragma once

#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"

class QVTransparentCellItem : public QVHJBaseCellItem {
 public:
  RUXI_CLASS(QVTransparentCellItem, QVHJBaseCellItem)
  void initSettings() override;
};
