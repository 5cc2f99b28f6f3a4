/*
 * Links the item to its cell and lays its own settings over the base defaults.
 */
#include "Class/RUXI-Common/Lists/QVLoadingCellItem.h"

#include "Class/RUXI-Common/Lists/QVLoadingCell.h"

RUXI_HJ_CELL_LINK(QVLoadingCell)

void QVLoadingCellItem::initSettings() {
  QVHJBaseCellItem::initSettings();
  setOptional(true);
  setSelectable(false);
  setCellAccessoryType(0);
}
