/*
 * Links the item to JXDefaultCell and keeps the inherited settings.
 */
#include "Class/RUXI-Common/Lists/JXDefaultCellItem.h"

#include "Class/RUXI-Common/Lists/JXDefaultCell.h"

RUXI_HJ_CELL_LINK(JXDefaultCell)

void JXDefaultCellItem::initSettings() { JXBaseCellItem::initSettings(); }
