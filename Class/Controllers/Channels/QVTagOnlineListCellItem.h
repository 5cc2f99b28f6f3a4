// QVTagOnlineListCellItem: the row of one listener in "同时在线" (raw object:
// the QVTagOnlineItem): 75 points high, no accessory, cell QVTagOnlineListCell.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVTagOnlineItem;

class QVTagOnlineListCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 75;

  QVTagOnlineListCellItem();
  RUXI_CLASS(QVTagOnlineListCellItem, QVDefaultCellItem)

  std::shared_ptr<QVTagOnlineItem> onlineItem() const;
};
