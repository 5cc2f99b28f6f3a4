/*
 * Sets up the row's cell class, height and accessory, and hands its raw object back as the
 * subscription entry.
 */
#include "Class/Controllers/Feeds/QVRSSFeedCellItem.h"

#include "Class/Controllers/Feeds/QVRSSFeedCell.h"
#include "Class/RUXI-Common/Items/QVRSSFeedItem.h"

QVRSSFeedCellItem::QVRSSFeedCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellClass<QVRSSFeedCell>();
  setCellHeight(kRowHeight);
  setCellAccessoryType(0);
}

// QVRSSFeedCell tests this for null before using it.
std::shared_ptr<QVRSSFeedItem> QVRSSFeedCellItem::feedItem() const { return as<QVRSSFeedItem>(); }
