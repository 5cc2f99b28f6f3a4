// QVChannelRecommendTagCellItem: a recommendation row of one tag (its raw
// object a QVTagItem), drawn by QVChannelRecommendTagCell: 60 points high,
// separator shown, no selection style, no accessory. No channel screen uses
// it yet.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVTagItem;

class QVChannelRecommendTagCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 60;
  QVChannelRecommendTagCellItem();
  RUXI_CLASS(QVChannelRecommendTagCellItem, QVDefaultCellItem)
  std::shared_ptr<QVTagItem> tagItem() const { return as<QVTagItem>(); }
};
