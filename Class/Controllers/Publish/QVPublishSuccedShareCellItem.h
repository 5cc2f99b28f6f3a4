// QVPublishSuccedShareCellItem: the followed timeline's row after a post was
// published: its raw object is the new post. Height 70, no selection, no
// accessory, not selectable, separator line shown.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVPostItem;

class QVPublishSuccedShareCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kCellHeight = 70;

  QVPublishSuccedShareCellItem();
  RUXI_CLASS(QVPublishSuccedShareCellItem, QVDefaultCellItem)
  static std::shared_ptr<QVPublishSuccedShareCellItem> initWithPostItem(const std::shared_ptr<QVPostItem>& post);
  std::shared_ptr<QVPostItem> postItem() const;
};
