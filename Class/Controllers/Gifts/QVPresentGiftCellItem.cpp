/*
 * Keeps the givers in the row's raw object as an array and converts them to and from typed
 * pointers.
 */
#include "Class/Controllers/Gifts/QVPresentGiftCellItem.h"

#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/Gifts/QVPresentGiftCell.h"

QVPresentGiftCellItem::QVPresentGiftCellItem() {
  setCellClass<QVPresentGiftCell>();
  setCellAccessoryType(0);
  setCellHeight(kDefaultCellHeight);
}

// Builds a new vector on each call and skips entries of another type, so an index into the result
// can differ from the index in the raw array.
std::vector<std::shared_ptr<QVGiftUserIndexItem>> QVPresentGiftCellItem::givers() const {
  std::vector<std::shared_ptr<QVGiftUserIndexItem>> out;
  if (const fnd::Array* list = rawObject().arrayPtr())
    for (const auto& entry : *list)
      if (auto giver = entry.objectAs<QVGiftUserIndexItem>()) out.push_back(std::move(giver));
  return out;
}

void QVPresentGiftCellItem::setGivers(const std::vector<std::shared_ptr<QVGiftUserIndexItem>>& givers) {
  fnd::Array list;
  for (const auto& giver : givers) list.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(giver)));
  setRawObject(fnd::Value(std::move(list)));
}
