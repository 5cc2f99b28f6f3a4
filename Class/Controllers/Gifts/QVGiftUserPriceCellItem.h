// QVGiftUserPriceCellItem: a giver by value (the price list and the boards); 65 high, drawn by QVGiftUserPriceCell.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Gifts/QVGiftUserIndexBaseCellItem.h"

class QVGiftUserPriceCellItem : public QVGiftUserIndexBaseCellItem {
 public:
  QVGiftUserPriceCellItem();
  RUXI_CLASS(QVGiftUserPriceCellItem, QVGiftUserIndexBaseCellItem)
};
