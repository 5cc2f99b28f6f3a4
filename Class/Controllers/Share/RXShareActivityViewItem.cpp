/*
 * Turns an activity type and an operation mask into the entry lists that the sheet shows. The two
 * setters are independent: an operations sheet needs both type 1 and a mask.
 */
#include "Class/Controllers/Share/RXShareActivityViewItem.h"

RXShareActivityViewItem::RXShareActivityViewItem(fnd::ObjectRef originItem) : originItem_(std::move(originItem)) {}

void RXShareActivityViewItem::setActivityType(unsigned long type) {
  activityType_ = type;
  shareEntries_.clear();
  // The operation entries are left alone; only the share list was emptied.
  if (type != 0) return;
  for (unsigned long share : {kShareWeChatFriends, kShareWeChatMoment, kShareWeibo, kShareQQFriends, kShareCopyLink})
    shareEntries_.push_back(RXShareCollectionViewCellItem::cellItemWithType(share));
}

void RXShareActivityViewItem::setOperationType(unsigned long mask) {
  operationEntries_.clear();
  static constexpr unsigned long kOrder[] = {0x1,   0x2,   0x20,   0x10,   0x40,   0x100,  0x80,    0x200,
                                             0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000, 0x20000};
  // This list, not the bit value, sets the order: mask 0x31 gives 0x1, 0x20, 0x10. A bit missing
  // from it, such as 0x4, adds no entry.
  for (unsigned long bit : kOrder) {
    if (!(mask & bit)) continue;
    auto entry = RXOperationCollectionViewCellItem::cellItemWithType(bit);
    if (bit == kOperationCache || bit == kOperationCacheAll) entry->setRawObject(fnd::Value(originItem_));
    operationEntries_.push_back(std::move(entry));
  }
}
