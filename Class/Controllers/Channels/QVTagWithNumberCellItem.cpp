/*
 * Binds the row to QVTagWithNumberCell and makes it selectable, with selection style 1.
 */
#include "Class/Controllers/Channels/QVTagWithNumberCellItem.h"

#include "Class/Controllers/Channels/QVTagWithNumberCell.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"

QVTagWithNumberCellItem::QVTagWithNumberCellItem() {
  setCellClass<QVTagWithNumberCell>();
  setCellSelectionStyle(1);
  setSelectable(true);
}
