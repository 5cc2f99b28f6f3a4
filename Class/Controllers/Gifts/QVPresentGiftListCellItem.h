// QVPresentGiftListCellItem: one row of the gifts on offer: its raw object is
// an array of one to three QVGiftItem (anything else is ignored). 150 high, no
// separator, no accessory, not selectable; the tiles report their own taps.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVGiftItem;

class QVPresentGiftListCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 150;
  static constexpr size_t kGiftsPerRow = 3;

  QVPresentGiftListCellItem();
  RUXI_CLASS(QVPresentGiftListCellItem, QVDefaultCellItem)

  // Keeps an array; anything else leaves the raw object as it was.
  void setRawObject(const fnd::Value& object) override;
  // The gifts of the row, left to right.
  std::vector<std::shared_ptr<QVGiftItem>> giftItems() const;
  void setGiftItems(const std::vector<std::shared_ptr<QVGiftItem>>& gifts);

  // The gifts in order in rows of three, the last row holding what is left
  // (no rows for no gifts).
  static std::vector<std::shared_ptr<QVPresentGiftListCellItem>> giftListCellItemsWithGiftItems(
      const std::vector<std::shared_ptr<QVGiftItem>>& gifts);
};
