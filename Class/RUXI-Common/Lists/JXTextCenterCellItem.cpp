/*
 * Links the item to JXTextCenterCell and keeps JXDefaultCellItem's settings.
 */
#include "Class/RUXI-Common/Lists/JXTextCenterCellItem.h"

#include "Class/RUXI-Common/Lists/JXTextCenterCell.h"

RUXI_HJ_CELL_LINK(JXTextCenterCell)

void JXTextCenterCellItem::initSettings() { JXDefaultCellItem::initSettings(); }
