/*
 * Supplies a row of gift tiles with its data; layout and taps are left to the base class, which
 * gets the top margin and the selector to report.
 */
#include "Class/Controllers/Gifts/QVPresentGiftListCell.h"

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVPresentGiftListCellItem.h"

QVPresentGiftListCell::QVPresentGiftListCell(long style, const std::string& reuseIdentifier,
                                             const std::shared_ptr<FWTableCellItem>& item)
    : QVGiftTilesCell(style, reuseIdentifier, item, 15, kGiftPressed) {}

size_t QVPresentGiftListCell::filledTileCount() const {
  auto row = std::dynamic_pointer_cast<QVPresentGiftListCellItem>(cellItem());
  return row ? row->giftItems().size() : 0;
}

// Returns null past the last gift or for an item of another type; fillTile relies on this and
// leaves such a tile's price untouched.
std::shared_ptr<QVGiftItem> QVPresentGiftListCell::giftAtIndex(size_t index) const {
  auto row = std::dynamic_pointer_cast<QVPresentGiftListCellItem>(cellItem());
  return row && index < row->giftItems().size() ? row->giftItems()[index] : nullptr;
}

void QVPresentGiftListCell::fillTile(QVGiftItemLargeView& tile, size_t index) const {
  if (auto gift = giftAtIndex(index)) tile.setGiftPrice(static_cast<int64_t>(gift->price()));
}
