/*
 * Fills a channel entry from one dictionary, leaving the nested tag, posts and tap target to their
 * own item classes.
 */
#include "Class/Controllers/Channels/QVChannelItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"

void QVChannelItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  const fnd::Value& tag = d->get("tag");
  auto tags = QVTagItemFactory::getInstance();
  tagItem_ = tag.isString() ? tags->tagItemWithTag(tag.string()) : tags->tagItemWithInfo(tag);
  // A string is the name as it stands, even if the factory returned no tag; otherwise the name
  // comes from the tag item and is unset without one.
  tagName_ = tag.isString() ? std::optional<std::string>(tag.string()) : (tagItem_ ? tagItem_->tag() : std::nullopt);
  postCount_ = items::int32ForKey(*d, "postCount");
  unreadCount_ = items::int32ForKey(*d, "unreadCount");
  postItems_ = tempArrayFromInfo<QVPostItem>(dict, "posts");
  gotoPageItem_ = QVGotoPageItem::itemWithInfo(d->get("gotoPage"));
}
