// QVChannelSubscribedCellItem: the row of one subscribed channel in "我关注的频道"
// (raw object: its QVTagItem): 76 points high, no selection highlight, the
// separator shown.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVTagItem;

class QVChannelSubscribedCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 76;

  QVChannelSubscribedCellItem();
  RUXI_CLASS(QVChannelSubscribedCellItem, QVDefaultCellItem)

  std::shared_ptr<QVTagItem> tagItem() const;
};
