/*
 * Shows a timeline entry whose title and image are asked of its person at each call, so a later
 * change to that person appears without a new fill. The post count lives here and is also pushed
 * into the person, which is why both the fill and the merge set the person first.
 */
#include "Class/RUXI-Common/Items/QVRSSFeedUserPostsUpdateItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Localization.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"

void QVRSSFeedUserPostsUpdateItem::initWithDict(const fnd::Value& dict) {
  QVRSSFeedItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  setPersonItem(QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("user")));
  setPostCount(items::int64ForKey(*d, "postCount"));
}

void QVRSSFeedUserPostsUpdateItem::setPostCount(int64_t v) {
  postCount_ = v;
  // An entry without a person keeps the count only in itself.
  if (personItem()) personItem()->setPostCount(v);
}

void QVRSSFeedUserPostsUpdateItem::copyValuesFromItem(const QVRSSFeedUserPostsUpdateItem& other) {
  if (&other == this) return;
  setPersonItem(other.personItem());
  // Must follow setPersonItem(): run earlier, it would write the new count into the person this
  // entry held before.
  setPostCount(other.postCount_);
  setUnreadCount(other.unreadCount());
  setGotoPageItem(other.gotoPageItem());
  setPostItem(other.postItem());
  setLastUpdateTime(other.lastUpdateTime());
}

std::optional<std::string> QVRSSFeedUserPostsUpdateItem::title() const {
  return personItem() ? personItem()->name() : std::nullopt;
}

std::optional<std::string> QVRSSFeedUserPostsUpdateItem::imageUrl() const {
  return personItem() ? personItem()->avatarUrlL() : std::nullopt;
}

std::optional<std::string> QVRSSFeedUserPostsUpdateItem::subTitle() const {
  fnd::Value relative;
  if (lastUpdateTime()) relative = fnd::Value(NSStringRUXI::stringWithRXDate(*lastUpdateTime()));
  return fnd::format("%@%@", relative, fnd::localizedString("更新"));
}
