// QVStoreProductCellItem: a row of the coin store: no title, image or UI type,
// not selectable, no accessory, 60 high; drawn by QVStoreProductCell.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVStoreProductCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 60;
  QVStoreProductCellItem();
  RUXI_CLASS(QVStoreProductCellItem, QVDefaultCellItem)
};
