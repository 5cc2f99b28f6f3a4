// QVPlaceholderCellItem: an optional, unselectable furniture row drawn by the plain base cell (QVPlaceholderCell).
#pragma once

#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"

class QVPlaceholderCellItem : public QVHJBaseCellItem {
 public:
  RUXI_CLASS(QVPlaceholderCellItem, QVHJBaseCellItem)
  void initSettings() override;
};
