// QVRSSLoadCellItem: the "load earlier" row at the top of the subscription
// feed: an 80-point row with one button, "点击加载更多"; QVRSSLoadCell reports
// its tap as "rssLoadCellLoadButtonPressedWithInfo:".
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVRSSLoadCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kRowHeight = 80;

  QVRSSLoadCellItem();
  RUXI_CLASS(QVRSSLoadCellItem, QVDefaultCellItem)
};
