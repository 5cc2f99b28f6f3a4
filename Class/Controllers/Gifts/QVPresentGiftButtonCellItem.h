// QVPresentGiftButtonCellItem: a profile row holding the one "送TA礼物"
// button; 80 high, no separator, no accessory, not selectable. hasGift is kept
// for the owner.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVPresentGiftButtonCellItem : public QVDefaultCellItem {
 public:
  QVPresentGiftButtonCellItem();
  RUXI_CLASS(QVPresentGiftButtonCellItem, QVDefaultCellItem)

  bool hasGift() const { return hasGift_; }
  void setHasGift(bool h) { hasGift_ = h; }

 private:
  bool hasGift_ = false;
};
