/*
 * Builds the table row for one channel card: the constructor fixes the cell class, look and size,
 * and itemWithTagItem stores the channel as the raw object that tagItem reads back.
 */
#include "Class/Controllers/Feeds/QVTimelineChannelCellItem.h"

#include "Class/Controllers/Feeds/QVTimelineChannelCell.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVTimelineChannelCellItem::QVTimelineChannelCellItem() {
  setCellClass<QVTimelineChannelCell>();
  setAccessoryThemeUIType(std::string());
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setShowSeperatorLine(false);
  setCellHeight(kCardHeight);
  // Read once, when the row is made; nothing here follows a later change of width.
  setCellWidth(UIDeviceTools::screenWidth());
}

std::shared_ptr<QVTimelineChannelCellItem> QVTimelineChannelCellItem::itemWithTagItem(
    const std::shared_ptr<QVTagItem>& tag) {
  auto item = std::make_shared<QVTimelineChannelCellItem>();
  item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
  return item;
}

std::shared_ptr<QVTagItem> QVTimelineChannelCellItem::tagItem() const { return as<QVTagItem>(); }
