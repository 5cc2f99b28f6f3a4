#include "Class/Controllers/Channels/QVChannelItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"

void QVChannelItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  const fnd::Value& tag = d->get("tag");
  auto tags = QVTagItemFactory::getInstance();
  tagItem_ = tag.isString() ? tags->tagItemWithTag(tag.string()) : tags->tagItemWithInfo(tag);
  tagName_ = tag.isString() ? std::optional<std::string>(tag.string()) : (tagItem_ ? tagItem_->tag() : std::nullopt);
  postCount_ = items::int64ForKey(*d, "postCount");
  unreadCount_ = items::int64ForKey(*d, "unreadCount");
  postItems_.clear();
  if (const fnd::Array* posts = items::arrayForKey(*d, "posts")) {
    for (const auto& entry : *posts) {
      if (auto post = QVPostItemFactory::getInstance()->postItemWithInfo(entry)) postItems_.push_back(post);
    }
  }
  gotoPageItem_ = QVGotoPageItem::itemWithInfo(d->get("gotoPage"));
}
