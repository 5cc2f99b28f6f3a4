/*
 * Sets up the create-panel row; the cell takes its insets off the height given here.
 */
#include "Class/Controllers/Channels/QVChannelCreatePannelCellItem.h"

#include "Class/Controllers/Channels/QVChannelCreatePannelCell.h"

QVChannelCreatePannelCellItem::QVChannelCreatePannelCellItem() {
  setCellClass<QVChannelCreatePannelCell>();
  setCellHeight(kHeight);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setShowSeperatorLine(true);
}
