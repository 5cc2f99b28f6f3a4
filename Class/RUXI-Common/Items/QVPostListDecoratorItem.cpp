/*
 * Loads and stores a post list's local state as a dictionary. initWithDict and itemDictInfo use
 * the same keys and the same storesEarlistPost_ condition, so a change to one needs the same
 * change in the other.
 */
#include "Class/RUXI-Common/Items/QVPostListDecoratorItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"

void QVPostListDecoratorItem::initWithDict(const fnd::Dictionary& dict) {
  QVDecoratorItem::initWithDict(dict);
  // Assigned directly, not through the setter, which would call updateLatestDate as if the user
  // had changed something.
  lastPlayedPostId_ = items::idForKey(dict, "lastPlayedPostId");
  if (storesEarlistPost_) earlistPostId_ = items::idForKey(dict, "earlistPostId");
  postOrderAscend_ = items::boolForKey(dict, orderKey_);
}

fnd::Dictionary QVPostListDecoratorItem::itemDictInfo() const {
  fnd::Dictionary d = QVDecoratorItem::itemDictInfo();
  items::setString(d, "lastPlayedPostId", lastPlayedPostId_);
  if (storesEarlistPost_) items::setString(d, "earlistPostId", earlistPostId_);
  d.set(orderKey_, fnd::Value(postOrderAscend_));
  return d;
}

void QVPostListDecoratorItem::setLastPlayedPostId(std::optional<std::string> v) {
  lastPlayedPostId_ = std::move(v);
  updateLatestDate();
}

void QVPostListDecoratorItem::setPostOrderAscend(bool v) {
  postOrderAscend_ = v;
  updateLatestDate();
}
