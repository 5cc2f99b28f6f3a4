// QVPlaceholderCollectionCell: the base collection cell, unchanged.
#pragma once

#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"

class QVPlaceholderCollectionCell : public QVBaseCollectionCell {
 public:
  using QVBaseCollectionCell::QVBaseCollectionCell;
  RUXI_CLASS(QVPlaceholderCollectionCell, QVBaseCollectionCell)
};
