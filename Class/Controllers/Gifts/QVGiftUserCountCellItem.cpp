/*
 * Ties the row's data to its cell class and fixed height.
 */
#include "Class/Controllers/Gifts/QVGiftUserCountCellItem.h"

#include "Class/Controllers/Gifts/QVGiftUserCountCell.h"

QVGiftUserCountCellItem::QVGiftUserCountCellItem() {
  setCellClass<QVGiftUserCountCell>();
  setCellHeight(70);
}
