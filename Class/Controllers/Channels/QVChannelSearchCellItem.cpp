/*
 * Sets up the search row; the separator is off, and the cell draws its own line at the top.
 */
#include "Class/Controllers/Channels/QVChannelSearchCellItem.h"

#include "Class/Controllers/Channels/QVChannelSearchCell.h"

QVChannelSearchCellItem::QVChannelSearchCellItem() {
  setCellClass<QVChannelSearchCell>();
  setCellHeight(kHeight);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setShowSeperatorLine(false);
}
