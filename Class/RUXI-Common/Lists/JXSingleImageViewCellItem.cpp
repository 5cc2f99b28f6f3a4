/*
 * Links the item to its cell and sets a 70-point row height, which does not follow imageHeight.
 */
#include "Class/RUXI-Common/Lists/JXSingleImageViewCellItem.h"

#include "Class/RUXI-Common/Lists/JXSingleImageViewCell.h"

RUXI_HJ_CELL_LINK(JXSingleImageViewCell)

void JXSingleImageViewCellItem::initSettings() {
  JXBaseCellItem::initSettings();
  setSeperatorLineHidden(true);
  setDefaultWhiteBgColor(false);
  setSelectable(false);
  setCellHeight(70);
}
