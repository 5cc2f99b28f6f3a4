/*
 * Sets the defaults shared by giver rows, which a subclass constructor can replace because it runs
 * later, and gives typed access to the raw object.
 */
#include "Class/Controllers/Gifts/QVGiftUserIndexBaseCellItem.h"

#include "Class/Controllers/Gifts/QVGiftUserIndexBaseCell.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"

QVGiftUserIndexBaseCellItem::QVGiftUserIndexBaseCellItem() {
  setCellClass<QVGiftUserIndexBaseCell>();
  setCellAccessoryType(0);
  setCellHeight(70);
}

std::shared_ptr<QVGiftUserIndexItem> QVGiftUserIndexBaseCellItem::giftUserIndexItem() const {
  return rawObject().objectAs<QVGiftUserIndexItem>();
}
