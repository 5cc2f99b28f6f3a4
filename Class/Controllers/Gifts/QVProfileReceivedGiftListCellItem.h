// QVProfileReceivedGiftListCellItem: a profile's received-gifts row: its raw
// object is an array of QVGiftIndexItem; 322 high (170 for one to three
// gifts, 0 for none), no separator, no accessory, not selectable. pageIndex
// keeps the page shown so that a reused cell returns to it.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVGiftIndexItem;

class QVProfileReceivedGiftListCellItem : public QVDefaultCellItem {
 public:
  QVProfileReceivedGiftListCellItem();
  RUXI_CLASS(QVProfileReceivedGiftListCellItem, QVDefaultCellItem)

  void setRawObject(const fnd::Value& object) override;
  std::vector<std::shared_ptr<QVGiftIndexItem>> giftIndexItems() const;
  void setGiftIndexItems(const std::vector<std::shared_ptr<QVGiftIndexItem>>& lines);
  long pageIndex() const { return pageIndex_; }
  void setPageIndex(long p) { pageIndex_ = p; }

 private:
  long pageIndex_ = 0;
};
