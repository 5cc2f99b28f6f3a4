/*
 * Loads and saves the person's local state as dictionary entries beside those of the base class.
 * The two setters also call updateLatestDate, whereas loading assigns these two fields directly,
 * without that call.
 */
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"

void QVPersonDecoratorItem::initWithDict(const fnd::Dictionary& dict) {
  QVDecoratorItem::initWithDict(dict);
  lastPlayedPostId_ = items::idForKey(dict, "lastPlayedPostId");
  profilePostOrderAscend_ = items::boolForKey(dict, "profilePostOrderAscend");
}

fnd::Dictionary QVPersonDecoratorItem::itemDictInfo() const {
  fnd::Dictionary d = QVDecoratorItem::itemDictInfo();
  items::setString(d, "lastPlayedPostId", lastPlayedPostId_);
  d.set("profilePostOrderAscend", fnd::Value(profilePostOrderAscend_));
  return d;
}

void QVPersonDecoratorItem::setLastPlayedPostId(std::optional<std::string> v) {
  lastPlayedPostId_ = std::move(v);
  // Runs even when the value has not changed.
  updateLatestDate();
}

void QVPersonDecoratorItem::setProfilePostOrderAscend(bool v) {
  profilePostOrderAscend_ = v;
  updateLatestDate();
}
