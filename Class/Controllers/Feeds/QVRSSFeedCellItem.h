// QVRSSFeedCellItem: the row of one subscription entry (its raw object a
// QVRSSFeedItem): 85 points, no accessory; its cell is QVRSSFeedCell.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVRSSFeedItem;

class QVRSSFeedCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kRowHeight = 85;
  QVRSSFeedCellItem();
  RUXI_CLASS(QVRSSFeedCellItem, QVDefaultCellItem)
  std::shared_ptr<QVRSSFeedItem> feedItem() const;
};
