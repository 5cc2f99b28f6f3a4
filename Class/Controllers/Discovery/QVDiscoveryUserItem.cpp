/*
 * Ties a discovery entry to a person obtained from the factory after the base fields are read; the
 * getters consult that person at call time, so a changed name or avatar shows without a new parse.
 */
#include "Class/Controllers/Discovery/QVDiscoveryUserItem.h"

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"

void QVDiscoveryUserItem::initWithDict(const fnd::Value& dict) {
  QVDiscoveryItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  personItem_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("user"));
}

fnd::ObjectRef QVDiscoveryUserItem::baseItem() const { return personItem_; }

std::optional<std::string> QVDiscoveryUserItem::imageUrl() const {
  if (storedImageUrl()) return storedImageUrl();
  return personItem_ ? personItem_->avatarUrlD() : std::nullopt;
}

std::optional<std::string> QVDiscoveryUserItem::summary() const {
  // A stored summary wins even when it is an empty string.
  if (storedSummary()) return storedSummary();
  return personItem_ ? personItem_->name() : std::nullopt;
}
