/*
 * Parses the persons of a group entry and hands them out as plain object references.
 */
#include "Class/Controllers/Discovery/QVDiscoveryUsersItem.h"

#include "Class/RUXI-Common/Items/QVPersonItem.h"

void QVDiscoveryUsersItem::initWithDict(const fnd::Value& dict) {
  QVDiscoveryItem::initWithDict(dict);
  if (!dict.isDict()) return;
  personItems_ = tempArrayFromInfo<QVPersonItem>(dict, "users");
}

std::vector<fnd::ObjectRef> QVDiscoveryUsersItem::baseItems() const {
  // Without a list the result is empty; otherwise it is a new vector, so changing it leaves
  // personItems_ alone.
  if (!personItems_) return {};
  return std::vector<fnd::ObjectRef>(personItems_->begin(), personItems_->end());
}
