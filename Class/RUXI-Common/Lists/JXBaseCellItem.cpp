/*
 * Gives each new row its default look and ties the item to JXBaseCell.
 */
#include "Class/RUXI-Common/Lists/JXBaseCellItem.h"

#include "Class/RUXI-Common/Lists/JXBaseCell.h"

RUXI_HJ_CELL_LINK(JXBaseCell)

void JXBaseCellItem::initSettings() {
  QVSwipeCellItem::initSettings();
  setDefaultWhiteBgColor(true);
  setCellAccessoryType(0);
  seperatorLineFat_ = false;
}
