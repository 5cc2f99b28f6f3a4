/*
 * Sets up the viewer's own row in a count list: its cell, height and exclusion from ranking.
 */
#include "Class/Controllers/Gifts/QVGiftVisitorCountCellItem.h"

#include "Class/Controllers/Gifts/QVGiftVisitorCountCell.h"

QVGiftVisitorCountCellItem::QVGiftVisitorCountCellItem() {
  setCellClass<QVGiftVisitorCountCell>();
  setCellHeight(75);
  setShouldUseForRanking(false);
}
