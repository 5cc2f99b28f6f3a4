// QVProfileGiftUserListCellItem: a profile's givers row: its raw object is an
// array of QVGiftUserIndexItem; 270 high until one is set, then 75 per line
// of two givers for up to six (225 for more). No separator, no accessory, not
// selectable.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVGiftUserIndexItem;

class QVProfileGiftUserListCellItem : public QVDefaultCellItem {
 public:
  QVProfileGiftUserListCellItem();
  RUXI_CLASS(QVProfileGiftUserListCellItem, QVDefaultCellItem)

  void setRawObject(const fnd::Value& object) override;
  std::vector<std::shared_ptr<QVGiftUserIndexItem>> giftUserIndexItems() const;
  void setGiftUserIndexItems(const std::vector<std::shared_ptr<QVGiftUserIndexItem>>& givers);
};
