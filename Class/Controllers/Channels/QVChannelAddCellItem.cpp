/*
 * Gives the add row its cell class, height and bare look when it is constructed.
 */
#include "Class/Controllers/Channels/QVChannelAddCellItem.h"

#include "Class/Controllers/Channels/QVChannelAddCell.h"

QVChannelAddCellItem::QVChannelAddCellItem() {
  setCellClass<QVChannelAddCell>();
  setCellHeight(kHeight);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setShowSeperatorLine(false);
}
