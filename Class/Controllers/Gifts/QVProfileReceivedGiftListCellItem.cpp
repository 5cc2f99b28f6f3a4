/*
 * Keeps a profile's received gifts as the row's raw object, sets the row height by their number,
 * and holds the page the cell last showed. The typed setter goes through setRawObject, so the
 * height is worked out there alone.
 */
#include "Class/Controllers/Gifts/QVProfileReceivedGiftListCellItem.h"

#include "Class/Controllers/Gifts/QVGiftIndexItem.h"
#include "Class/Controllers/Gifts/QVProfileReceivedGiftListCell.h"

QVProfileReceivedGiftListCellItem::QVProfileReceivedGiftListCellItem() {
  setCellClass<QVProfileReceivedGiftListCell>();
  setCellHeight(322);
  setShowSeperatorLine(false);
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setSelectable(false);
}

// The base class gets the object first, whatever its type; only an array can change the height. An
// empty array folds the row to 0, and three gifts give 170, from which the cell makes a scroll
// view of 150.
void QVProfileReceivedGiftListCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  const fnd::Array* list = object.arrayPtr();
  if (!list) return;
  if (list->empty())
    setCellHeight(0);
  else if (list->size() <= 3)
    setCellHeight(170);
}

// Entries that are not a QVGiftIndexItem are skipped, so positions here can differ from those in
// the raw array. The vector is a fresh one at each call.
std::vector<std::shared_ptr<QVGiftIndexItem>> QVProfileReceivedGiftListCellItem::giftIndexItems() const {
  std::vector<std::shared_ptr<QVGiftIndexItem>> out;
  if (const fnd::Array* list = rawObject().arrayPtr())
    for (const auto& entry : *list)
      if (auto line = entry.objectAs<QVGiftIndexItem>()) out.push_back(std::move(line));
  return out;
}

void QVProfileReceivedGiftListCellItem::setGiftIndexItems(const std::vector<std::shared_ptr<QVGiftIndexItem>>& lines) {
  fnd::Array list;
  for (const auto& line : lines) list.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(line)));
  setRawObject(fnd::Value(std::move(list)));
}
