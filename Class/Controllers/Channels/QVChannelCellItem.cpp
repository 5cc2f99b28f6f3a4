/*
 * Sets the cell class and look of a channel's row once, at construction, with no per-channel
 * choices.
 */
#include "Class/Controllers/Channels/QVChannelCellItem.h"

#include "Class/Controllers/Channels/QVChannelCell.h"
#include "Class/Controllers/Channels/QVChannelItem.h"

QVChannelCellItem::QVChannelCellItem() {
  setCellClass<QVChannelCell>();
  setCellHeight(kHeight);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setShowSeperatorLine(false);
}
