/*
 * Links the item to JXTestImageCell and makes a selectable 100-point row without separator or
 * white background.
 */
#include "Class/RUXI-Common/Lists/JXTestImageCellItem.h"

#include "Class/RUXI-Common/Lists/JXTestImageCell.h"

RUXI_HJ_CELL_LINK(JXTestImageCell)

void JXTestImageCellItem::initSettings() {
  JXBaseCellItem::initSettings();
  setDefaultWhiteBgColor(false);
  setSeperatorLineHidden(true);
  setSelectable(true);
  setCellHeight(100);
}
