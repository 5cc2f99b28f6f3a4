// QVChannelAddCellItem: the row that stands for adding a channel, drawn by
// QVChannelAddCell: 50 points high, no separator, no selection style, no
// accessory. No channel screen uses it yet.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVChannelAddCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 50;
  QVChannelAddCellItem();
  RUXI_CLASS(QVChannelAddCellItem, QVDefaultCellItem)
};
