/*
 * Reads the album out of a discovery entry's dictionary and uses it as base object and as the
 * fallback for picture and summary.
 */
#include "Class/Controllers/Discovery/QVDiscoveryAlbumItem.h"

#include "Class/RUXI-Common/Items/QVAlbumItem.h"

void QVDiscoveryAlbumItem::initWithDict(const fnd::Value& dict) {
  QVDiscoveryItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  // A value that is no dictionary leaves the album as it was.
  if (!d) return;
  albumItem_ = createWithDict<QVAlbumItem>(d->get("album"));
}

fnd::ObjectRef QVDiscoveryAlbumItem::baseItem() const { return albumItem_; }

std::optional<std::string> QVDiscoveryAlbumItem::imageUrl() const {
  // Only a missing value falls back; a stored empty string is returned as it is.
  if (storedImageUrl()) return storedImageUrl();
  return albumItem_ ? albumItem_->imageUrlM() : std::nullopt;
}

std::optional<std::string> QVDiscoveryAlbumItem::summary() const {
  if (storedSummary()) return storedSummary();
  return albumItem_ ? albumItem_->title() : std::nullopt;
}
