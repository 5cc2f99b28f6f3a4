// QVChannelCreatePannelCellItem: the panel row that stands for creating a
// channel, drawn by QVChannelCreatePannelCell: 120 points high, separator
// shown, no selection style, no accessory. No channel screen uses it yet.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVChannelCreatePannelCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 120;
  QVChannelCreatePannelCellItem();
  RUXI_CLASS(QVChannelCreatePannelCellItem, QVDefaultCellItem)
};
