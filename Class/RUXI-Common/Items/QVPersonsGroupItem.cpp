/*
 * Builds a group by one of two routes, group items alone or a header with its persons; the vectors
 * are moved in and the other fields keep their defaults.
 */
#include "Class/RUXI-Common/Items/QVPersonsGroupItem.h"

std::shared_ptr<QVPersonsGroupItem> QVPersonsGroupItem::itemWithGroupItems(std::vector<fnd::ObjectRef> groupItems) {
  auto item = std::make_shared<QVPersonsGroupItem>();
  item->groupItems_ = std::move(groupItems);
  return item;
}

std::shared_ptr<QVPersonsGroupItem> QVPersonsGroupItem::itemWithSectionHeaderPersonItems(
    std::optional<std::string> header, std::vector<fnd::ObjectRef> personItems) {
  auto item = std::make_shared<QVPersonsGroupItem>();
  item->groupSectionHeader_ = std::move(header);
  item->personItems_ = std::move(personItems);
  return item;
}
