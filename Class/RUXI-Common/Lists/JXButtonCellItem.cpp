/*
 * Links the item to JXButtonCell and makes the row itself plain and unselectable, leaving taps to
 * the button.
 */
#include "Class/RUXI-Common/Lists/JXButtonCellItem.h"

#include "Class/RUXI-Common/Lists/JXButtonCell.h"

RUXI_HJ_CELL_LINK(JXButtonCell)

void JXButtonCellItem::initSettings() {
  JXBaseCellItem::initSettings();
  setDefaultWhiteBgColor(false);
  setSeperatorLineHidden(true);
  setSelectable(false);
}
