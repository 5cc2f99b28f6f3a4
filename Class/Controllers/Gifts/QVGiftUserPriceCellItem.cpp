/*
 * Runs after the base constructor, so its cell class and height win.
 */
#include "Class/Controllers/Gifts/QVGiftUserPriceCellItem.h"

#include "Class/Controllers/Gifts/QVGiftUserPriceCell.h"

QVGiftUserPriceCellItem::QVGiftUserPriceCellItem() {
  setCellClass<QVGiftUserPriceCell>();
  setCellHeight(65);
}
