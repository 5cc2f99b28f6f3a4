/*
 * Sets a switch row's height and the cell class it uses.
 */
#include "Class/RUXI-Common/Lists/FWTableSwitchCellItem.h"

#include "Class/RUXI-Common/Lists/FWTableViewSwitchCell.h"

FWTableSwitchCellItem::FWTableSwitchCellItem() {
  setCellHeight(40);
  setCellClass<FWTableViewSwitchCell>();
}
