/*
 * Feeds the tiles of QVGiftTilesCell from the current row item: how many are filled, which gift
 * each stands for and what count it shows. Each hook reads the item anew, so nothing is cached
 * here that could go out of date when the cell is reused.
 */
#include "Class/Controllers/Gifts/QVReceivedGiftListCell.h"

#include "Class/Controllers/Gifts/QVGiftIndexItem.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVReceivedGiftListCellItem.h"

QVReceivedGiftListCell::QVReceivedGiftListCell(long style, const std::string& reuseIdentifier,
                                               const std::shared_ptr<FWTableCellItem>& item)
    : QVGiftTilesCell(style, reuseIdentifier, item, 10, kGiftPressed) {}

size_t QVReceivedGiftListCell::filledTileCount() const {
  auto row = std::dynamic_pointer_cast<QVReceivedGiftListCellItem>(cellItem());
  return row ? row->giftIndexItems().size() : 0;
}

// Gives null for an index past the lines, such as 2 in a row of two, or when the item is of
// another type. giftIndexItems builds a new vector per call, so the check and the access agree
// only as long as the raw object stays unchanged between them.
std::shared_ptr<QVGiftItem> QVReceivedGiftListCell::giftAtIndex(size_t index) const {
  auto row = std::dynamic_pointer_cast<QVReceivedGiftListCellItem>(cellItem());
  return row && index < row->giftIndexItems().size() ? row->giftIndexItems()[index]->giftItem() : nullptr;
}

// Without a line for the index the tile is left untouched and keeps the count it had.
void QVReceivedGiftListCell::fillTile(QVGiftItemLargeView& tile, size_t index) const {
  auto row = std::dynamic_pointer_cast<QVReceivedGiftListCellItem>(cellItem());
  if (row && index < row->giftIndexItems().size())
    tile.setGiftCount(static_cast<uint64_t>(row->giftIndexItems()[index]->count()));
}
