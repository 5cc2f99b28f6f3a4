#include "Class/Controllers/Discovery/QVDiscoveryContentUserItem.h"

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"

void QVDiscoveryContentUserItem::initWithDict(const fnd::Value& dict) {
  QVDiscoveryItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  personItem_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("user"));
}

fnd::ObjectRef QVDiscoveryContentUserItem::baseItem() const { return personItem_; }

std::optional<std::string> QVDiscoveryContentUserItem::imageUrl() const {
  if (storedImageUrl()) return storedImageUrl();
  return personItem_ ? personItem_->avatarUrlL() : std::nullopt;
}

std::optional<std::string> QVDiscoveryContentUserItem::summary() const {
  if (storedSummary()) return storedSummary();
  return personItem_ ? personItem_->name() : std::nullopt;
}
