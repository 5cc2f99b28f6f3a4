// QVGiftVisitorCountCellItem: the viewer's own standing in count style; not ranked; 75 high, drawn by QVGiftVisitorCountCell.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Gifts/QVGiftUserCountCellItem.h"

class QVGiftVisitorCountCellItem : public QVGiftUserCountCellItem {
 public:
  QVGiftVisitorCountCellItem();
  RUXI_CLASS(QVGiftVisitorCountCellItem, QVGiftUserCountCellItem)
};
