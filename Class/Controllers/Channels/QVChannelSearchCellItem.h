// QVChannelSearchCellItem: the row holding a dark search bar that opens the
// search screen (QVChannelSearchCell): 38 points high (the bar and 4 points
// around it), no separator, no selection style, no accessory. No channel
// screen uses it yet.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVChannelSearchCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 38;
  QVChannelSearchCellItem();
  RUXI_CLASS(QVChannelSearchCellItem, QVDefaultCellItem)
};
