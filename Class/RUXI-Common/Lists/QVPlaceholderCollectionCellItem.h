// QVPlaceholderCollectionCellItem: an optional, unselectable furniture item
// drawn by the plain base cell (QVPlaceholderCollectionCell).
#pragma once

#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"

class QVPlaceholderCollectionCellItem : public QVBaseCollectionCellItem {
 public:
  RUXI_CLASS(QVPlaceholderCollectionCellItem, QVBaseCollectionCellItem)
  void initSettings() override;
};
