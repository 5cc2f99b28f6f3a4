/*
 * Sets up the table row that stands for one listener, fixing its cell class and height and reading
 * the listener back from the row's raw object.
 */
#include "Class/Controllers/Channels/QVTagOnlineListCellItem.h"

#include "Class/Controllers/Channels/QVTagOnlineItem.h"
#include "Class/Controllers/Channels/QVTagOnlineListCell.h"

QVTagOnlineListCellItem::QVTagOnlineListCellItem() {
  setCellClass<QVTagOnlineListCell>();
  setAccessoryThemeUIType(std::string());
  setCellAccessoryType(0);
  setCellHeight(kHeight);
}

std::shared_ptr<QVTagOnlineItem> QVTagOnlineListCellItem::onlineItem() const { return as<QVTagOnlineItem>(); }
