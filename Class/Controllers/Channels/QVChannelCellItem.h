// QVChannelCellItem: the card row of one channel with its preview posts (its
// raw object a QVChannelItem), drawn by QVChannelCell: 145 points high, no
// separator, no selection style, no accessory. A tapped photo reaches the
// list as "channelPostPressedWithInfo:"; my channels answers it.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVChannelItem;

class QVChannelCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 145;
  QVChannelCellItem();
  RUXI_CLASS(QVChannelCellItem, QVDefaultCellItem)
  std::shared_ptr<QVChannelItem> channelItem() const { return as<QVChannelItem>(); }
};
