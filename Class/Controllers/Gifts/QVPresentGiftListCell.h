// QVPresentGiftListCell: three gift tiles with their prices, four equal gaps
// around them (g = (screen width - 294) / 4), top 15; a tile without a gift is
// hidden. A tap on a tile reports "presentGiftButtonPressedWithInfo:" to the
// list with the tile as control and its gift as user info.
//
// Main thread only.
#pragma once

#include "Class/Controllers/Gifts/QVGiftTilesCell.h"

class QVPresentGiftListCell : public QVGiftTilesCell {
 public:
  static constexpr const char* kGiftPressed = "presentGiftButtonPressedWithInfo:";

  QVPresentGiftListCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVPresentGiftListCell, QVGiftTilesCell)

 protected:
  size_t filledTileCount() const override;
  std::shared_ptr<QVGiftItem> giftAtIndex(size_t index) const override;
  void fillTile(QVGiftItemLargeView& tile, size_t index) const override;
};
