// QVGiftVisitorPriceCellItem: the viewer's own standing in price style; not ranked; 98 high, drawn by QVGiftVisitorPriceCell.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Gifts/QVGiftUserPriceCellItem.h"

class QVGiftVisitorPriceCellItem : public QVGiftUserPriceCellItem {
 public:
  QVGiftVisitorPriceCellItem();
  RUXI_CLASS(QVGiftVisitorPriceCellItem, QVGiftUserPriceCellItem)
};
