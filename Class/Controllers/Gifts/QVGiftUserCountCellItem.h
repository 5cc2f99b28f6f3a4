// QVGiftUserCountCellItem: a giver of one gift, with the gift (giftItem) and the count; 70 high, drawn by QVGiftUserCountCell.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Gifts/QVGiftUserIndexBaseCellItem.h"

class QVGiftItem;

class QVGiftUserCountCellItem : public QVGiftUserIndexBaseCellItem {
 public:
  QVGiftUserCountCellItem();
  RUXI_CLASS(QVGiftUserCountCellItem, QVGiftUserIndexBaseCellItem)

  const std::shared_ptr<QVGiftItem>& giftItem() const { return giftItem_; }
  void setGiftItem(std::shared_ptr<QVGiftItem> g) { giftItem_ = std::move(g); }

 private:
  std::shared_ptr<QVGiftItem> giftItem_;
};
