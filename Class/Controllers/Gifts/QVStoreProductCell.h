// QVStoreProductCell: the coin store's row: the themed row as it is.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVStoreProductCell : public QVDefaultCell {
 public:
  using QVDefaultCell::QVDefaultCell;
  RUXI_CLASS(QVStoreProductCell, QVDefaultCell)
};
