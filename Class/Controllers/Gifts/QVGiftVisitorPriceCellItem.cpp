/*
 * Sets up the viewer's own row in a price list: its cell, height and exclusion from ranking.
 */
#include "Class/Controllers/Gifts/QVGiftVisitorPriceCellItem.h"

#include "Class/Controllers/Gifts/QVGiftVisitorPriceCell.h"

QVGiftVisitorPriceCellItem::QVGiftVisitorPriceCellItem() {
  setCellClass<QVGiftVisitorPriceCell>();
  setCellHeight(98);
  setShouldUseForRanking(false);
}
