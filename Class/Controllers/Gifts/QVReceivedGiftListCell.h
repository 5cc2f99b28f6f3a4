// QVReceivedGiftListCell: three gift tiles with their counts, four equal gaps
// around them (g = (screen width - 294) / 4), top 10; a tile without a line is
// hidden. A tap on a tile reports "receivedGiftItemViewPressedWithInfo:" to the
// list with the tile as control and the line's gift as user info.
//
// Main thread only.
#pragma once

#include "Class/Controllers/Gifts/QVGiftTilesCell.h"

class QVReceivedGiftListCell : public QVGiftTilesCell {
 public:
  static constexpr const char* kGiftPressed = "receivedGiftItemViewPressedWithInfo:";

  QVReceivedGiftListCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVReceivedGiftListCell, QVGiftTilesCell)

 protected:
  size_t filledTileCount() const override;
  std::shared_ptr<QVGiftItem> giftAtIndex(size_t index) const override;
  void fillTile(QVGiftItemLargeView& tile, size_t index) const override;
};
