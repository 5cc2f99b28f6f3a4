/*
 * Keeps a profile's givers as the row's raw object and derives the row height from how many there
 * are. The typed setter packs its vector into an array and goes through setRawObject, so the
 * height follows whichever way the givers come in.
 */
#include "Class/Controllers/Gifts/QVProfileGiftUserListCellItem.h"

#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/Gifts/QVProfileGiftUserListCell.h"

QVProfileGiftUserListCellItem::QVProfileGiftUserListCellItem() {
  setCellClass<QVProfileGiftUserListCell>();
  setCellHeight(270);
  setShowSeperatorLine(false);
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setSelectable(false);
}

// Rounds up to whole lines: five entries make (5 + 1) / 2 = 3 lines and 225 points, and an empty
// array gives 0. Anything but an array still goes to the base class but leaves the height as it
// was.
void QVProfileGiftUserListCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  const fnd::Array* list = object.arrayPtr();
  if (!list) return;
  const size_t n = list->size();
  setCellHeight(n > 6 ? 225 : static_cast<double>((n + 1) / 2) * 75);
}

// Builds a new vector at each call and leaves out entries of another type, so the result can be
// shorter than the raw array.
std::vector<std::shared_ptr<QVGiftUserIndexItem>> QVProfileGiftUserListCellItem::giftUserIndexItems() const {
  std::vector<std::shared_ptr<QVGiftUserIndexItem>> out;
  if (const fnd::Array* list = rawObject().arrayPtr())
    for (const auto& entry : *list)
      if (auto giver = entry.objectAs<QVGiftUserIndexItem>()) out.push_back(std::move(giver));
  return out;
}

void QVProfileGiftUserListCellItem::setGiftUserIndexItems(
    const std::vector<std::shared_ptr<QVGiftUserIndexItem>>& givers) {
  fnd::Array list;
  for (const auto& giver : givers) list.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(giver)));
  setRawObject(fnd::Value(std::move(list)));
}
