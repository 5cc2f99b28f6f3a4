/*
 * Binds this kind of row to the cell class StartPostCell.
 */
#include "Class/Controllers/Feeds/Start/StartPostCellItem.h"

#include "Class/Controllers/Feeds/Start/StartPostCell.h"

StartPostCellItem::StartPostCellItem() { setCellClass<StartPostCell>(); }
