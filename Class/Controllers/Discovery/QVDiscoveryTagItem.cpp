/*
 * Ties a discovery entry to a tag parsed from its own dictionary; a picture or summary missing
 * from the entry is read from that tag when asked for.
 */
#include "Class/Controllers/Discovery/QVDiscoveryTagItem.h"

#include "Class/RUXI-Common/Items/QVTagItem.h"

void QVDiscoveryTagItem::initWithDict(const fnd::Value& dict) {
  QVDiscoveryItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  tagItem_ = createWithDict<QVTagItem>(d->get("tag"));
}

fnd::ObjectRef QVDiscoveryTagItem::baseItem() const { return tagItem_; }

std::optional<std::string> QVDiscoveryTagItem::imageUrl() const {
  // A stored value wins even when empty; without a tag the answer is nil.
  if (storedImageUrl()) return storedImageUrl();
  return tagItem_ ? tagItem_->imageUrlCover() : std::nullopt;
}

std::optional<std::string> QVDiscoveryTagItem::summary() const {
  if (storedSummary()) return storedSummary();
  return tagItem_ ? tagItem_->tag() : std::nullopt;
}
