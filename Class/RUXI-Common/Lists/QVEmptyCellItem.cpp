/*
 * Links the item to QVEmptyCell and adds the table row settings.
 */
#include "Class/RUXI-Common/Lists/QVEmptyCellItem.h"

#include "Class/RUXI-Common/Lists/QVEmptyCell.h"

RUXI_HJ_CELL_LINK(QVEmptyCell)

void QVEmptyCellItem::initSettings() {
  // Runs first so that the two settings below have the last word.
  EmptyTipItem<QVHJBaseCellItem>::initSettings();
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
}
