/*
 * Holds the gifts of one row as an array in the raw object and splits a whole gift list into such
 * rows. The typed getter and setter go through the raw object, so there is no second copy to keep
 * in step.
 */
#include "Class/Controllers/Gifts/QVPresentGiftListCellItem.h"

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVPresentGiftListCell.h"

QVPresentGiftListCellItem::QVPresentGiftListCellItem() {
  setCellClass<QVPresentGiftListCell>();
  setCellHeight(kHeight);
  setShowSeperatorLine(false);
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setSelectable(false);
}

void QVPresentGiftListCellItem::setRawObject(const fnd::Value& object) {
  // An empty array passes this test and clears the row, while a null value is ignored.
  if (!object.arrayPtr()) return;
  QVDefaultCellItem::setRawObject(object);
}

std::vector<std::shared_ptr<QVGiftItem>> QVPresentGiftListCellItem::giftItems() const {
  std::vector<std::shared_ptr<QVGiftItem>> out;
  if (const fnd::Array* list = rawObject().arrayPtr())
    for (const auto& entry : *list)
      if (auto gift = entry.objectAs<QVGiftItem>()) out.push_back(std::move(gift));
  return out;
}

void QVPresentGiftListCellItem::setGiftItems(const std::vector<std::shared_ptr<QVGiftItem>>& gifts) {
  fnd::Array list;
  for (const auto& gift : gifts) list.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(gift)));
  setRawObject(fnd::Value(std::move(list)));
}

std::vector<std::shared_ptr<QVPresentGiftListCellItem>> QVPresentGiftListCellItem::giftListCellItemsWithGiftItems(
    const std::vector<std::shared_ptr<QVGiftItem>>& gifts) {
  std::vector<std::shared_ptr<QVPresentGiftListCellItem>> rows;
  for (size_t i = 0; i < gifts.size(); i += kGiftsPerRow) {
    auto row = std::make_shared<QVPresentGiftListCellItem>();
    // The end is capped at the list's size so that the last slice stays in range: seven gifts give
    // the slices 0-3, 3-6 and 6-7.
    row->setGiftItems({gifts.begin() + static_cast<long>(i),
                       gifts.begin() + static_cast<long>(std::min(gifts.size(), i + kGiftsPerRow))});
    rows.push_back(std::move(row));
  }
  return rows;
}
