// QVReceivedGiftListCellItem: one row of received gifts: its raw object is an
// array of one to three QVGiftIndexItem (anything else is ignored). 175 high,
// no separator, no accessory, not selectable.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVGiftIndexItem;

class QVReceivedGiftListCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 175;
  static constexpr size_t kLinesPerRow = 3;

  QVReceivedGiftListCellItem();
  RUXI_CLASS(QVReceivedGiftListCellItem, QVDefaultCellItem)

  void setRawObject(const fnd::Value& object) override;
  std::vector<std::shared_ptr<QVGiftIndexItem>> giftIndexItems() const;
  void setGiftIndexItems(const std::vector<std::shared_ptr<QVGiftIndexItem>>& lines);

  // The count lines in order, in rows of three (the last row the rest).
  static std::vector<std::shared_ptr<QVReceivedGiftListCellItem>> giftListCellItemsWithGiftIndexItems(
      const std::vector<std::shared_ptr<QVGiftIndexItem>>& lines);
};
