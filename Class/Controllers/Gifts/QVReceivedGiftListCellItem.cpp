/*
 * Holds the lines for one row of gift tiles and cuts a longer list into such rows. The static
 * builder makes the items and fills each through setGiftIndexItems, which packs the lines into the
 * raw array that giftIndexItems later unpacks for the cell.
 */
#include "Class/Controllers/Gifts/QVReceivedGiftListCellItem.h"

#include "Class/Controllers/Gifts/QVGiftIndexItem.h"
#include "Class/Controllers/Gifts/QVReceivedGiftListCell.h"

QVReceivedGiftListCellItem::QVReceivedGiftListCellItem() {
  setCellClass<QVReceivedGiftListCell>();
  setCellHeight(kHeight);
  setShowSeperatorLine(false);
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setSelectable(false);
}

// A value that is not an array is dropped before it reaches the base class, so the earlier lines
// stay in place. The array's length is not checked here; the row builder is what keeps it to
// three.
void QVReceivedGiftListCellItem::setRawObject(const fnd::Value& object) {
  if (!object.arrayPtr()) return;
  QVDefaultCellItem::setRawObject(object);
}

std::vector<std::shared_ptr<QVGiftIndexItem>> QVReceivedGiftListCellItem::giftIndexItems() const {
  std::vector<std::shared_ptr<QVGiftIndexItem>> out;
  if (const fnd::Array* list = rawObject().arrayPtr())
    for (const auto& entry : *list)
      if (auto line = entry.objectAs<QVGiftIndexItem>()) out.push_back(std::move(line));
  return out;
}

void QVReceivedGiftListCellItem::setGiftIndexItems(const std::vector<std::shared_ptr<QVGiftIndexItem>>& lines) {
  fnd::Array list;
  for (const auto& line : lines) list.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(line)));
  setRawObject(fnd::Value(std::move(list)));
}

std::vector<std::shared_ptr<QVReceivedGiftListCellItem>>
QVReceivedGiftListCellItem::giftListCellItemsWithGiftIndexItems(
    const std::vector<std::shared_ptr<QVGiftIndexItem>>& lines) {
  std::vector<std::shared_ptr<QVReceivedGiftListCellItem>> rows;
  // Seven lines give i = 0, 3 and 6, so rows of 3, 3 and 1; an empty list gives no rows. The min
  // keeps the last range from running past the end. The braces hold an iterator pair, from which
  // the vector copies that range.
  for (size_t i = 0; i < lines.size(); i += kLinesPerRow) {
    auto row = std::make_shared<QVReceivedGiftListCellItem>();
    row->setGiftIndexItems({lines.begin() + static_cast<long>(i),
                            lines.begin() + static_cast<long>(std::min(lines.size(), i + kLinesPerRow))});
    rows.push_back(std::move(row));
  }
  return rows;
}
