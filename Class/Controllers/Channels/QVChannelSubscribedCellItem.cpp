/*
 * Fixes the look of a subscribed channel's row at construction and ties it to its cell class;
 * tagItem() then reads the raw object as a QVTagItem.
 */
#include "Class/Controllers/Channels/QVChannelSubscribedCellItem.h"

#include "Class/Controllers/Channels/QVChannelSubscribedCell.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"

QVChannelSubscribedCellItem::QVChannelSubscribedCellItem() {
  setCellClass<QVChannelSubscribedCell>();
  setAccessoryThemeUIType(std::string());
  setCellHeight(kHeight);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setShowSeperatorLine(true);
}

std::shared_ptr<QVTagItem> QVChannelSubscribedCellItem::tagItem() const { return as<QVTagItem>(); }
