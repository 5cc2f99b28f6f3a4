/*
 * Links the item to the plain cell and makes it a passive row.
 */
#include "Class/RUXI-Common/Lists/QVPlaceholderCellItem.h"

#include "Class/RUXI-Common/Lists/QVPlaceholderCell.h"

RUXI_HJ_CELL_LINK(QVPlaceholderCell)

void QVPlaceholderCellItem::initSettings() {
  QVHJBaseCellItem::initSettings();
  setOptional(true);
  setCellAccessoryType(0);
  setSelectable(false);
}
