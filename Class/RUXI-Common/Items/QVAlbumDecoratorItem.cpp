/*
 * Loads an album's local state from a stored dictionary and writes it back under the same three
 * keys, each time after the base class has handled its own part. The setters also call
 * updateLatestDate(), while loading assigns the fields directly and does not go through them.
 */
#include "Class/RUXI-Common/Items/QVAlbumDecoratorItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"

void QVAlbumDecoratorItem::initWithDict(const fnd::Dictionary& dict) {
  QVDecoratorItem::initWithDict(dict);
  lastPlayedPostId_ = items::idForKey(dict, "lastPlayedPostId");
  earlistPostId_ = items::idForKey(dict, "earlistPostId");
  albumPostOrderAscend_ = items::boolForKey(dict, "albumPostOrderAscend");
}

fnd::Dictionary QVAlbumDecoratorItem::itemDictInfo() const {
  fnd::Dictionary d = QVDecoratorItem::itemDictInfo();
  items::setString(d, "lastPlayedPostId", lastPlayedPostId_);
  items::setString(d, "earlistPostId", earlistPostId_);
  d.set("albumPostOrderAscend", fnd::Value(albumPostOrderAscend_));
  return d;
}

void QVAlbumDecoratorItem::setLastPlayedPostId(std::optional<std::string> v) {
  lastPlayedPostId_ = std::move(v);
  updateLatestDate();
}

void QVAlbumDecoratorItem::setAlbumPostOrderAscend(bool v) {
  albumPostOrderAscend_ = v;
  updateLatestDate();
}
