// QVRSSOperationCellItem: the operation strip under a person's header (its raw
// object the QVPersonItem): three words, "开始播放" or "继续上次播放", "排序"
// and "更多"; its cell is QVRSSOperationCell.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVOperationCellItem.h"

class QVPersonItem;

class QVRSSOperationCellItem : public QVOperationCellItem {
 public:
  QVRSSOperationCellItem();
  RUXI_CLASS(QVRSSOperationCellItem, QVOperationCellItem)
  std::shared_ptr<QVPersonItem> personItem() const;
};
