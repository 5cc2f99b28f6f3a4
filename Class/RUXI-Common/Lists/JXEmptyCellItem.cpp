/*
 * Links the item to JXEmptyCell and keeps QVEmptyCellItem's settings.
 */
#include "Class/RUXI-Common/Lists/JXEmptyCellItem.h"

#include "Class/RUXI-Common/Lists/JXEmptyCell.h"

RUXI_HJ_CELL_LINK(JXEmptyCell)

void JXEmptyCellItem::initSettings() { QVEmptyCellItem::initSettings(); }
