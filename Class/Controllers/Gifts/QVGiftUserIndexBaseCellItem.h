// QVGiftUserIndexBaseCellItem: the base of every giver row: its raw object is a
// QVGiftUserIndexItem; 70 high, no accessory. shouldUseForRanking (YES but for
// the viewer rows) makes the row count in the list's ranking numbers;
// presentGiftPrefix chooses "消费%@Ru币" (YES) or "价值%@Ru币".
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVGiftUserIndexItem;

class QVGiftUserIndexBaseCellItem : public QVDefaultCellItem {
 public:
  QVGiftUserIndexBaseCellItem();
  RUXI_CLASS(QVGiftUserIndexBaseCellItem, QVDefaultCellItem)

  std::shared_ptr<QVGiftUserIndexItem> giftUserIndexItem() const;
  bool shouldUseForRanking() const { return shouldUseForRanking_; }
  void setShouldUseForRanking(bool v) { shouldUseForRanking_ = v; }
  bool presentGiftPrefix() const { return presentGiftPrefix_; }
  void setPresentGiftPrefix(bool v) { presentGiftPrefix_ = v; }

 private:
  bool shouldUseForRanking_ = true;
  bool presentGiftPrefix_ = true;
};
