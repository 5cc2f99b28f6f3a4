#include "Class/RUXI-Common/Items/QVPostFeedItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"

void QVPostFeedItem::initWithDict(const fnd::Value& dict) {
  QVFeedItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  const fnd::Value& post = d->get("post");
  if (post.isDict()) postItem_ = QVPostItemFactory::getInstance()->postItemWithInfo(post);
  describeText_ = postItem_ ? postItem_->shareableSummary() : std::nullopt;
  unread_ = items::boolForKey(*d, "unread");
  setCreateTime(postItem_ ? postItem_->createTime() : std::nullopt);
  summary_ = items::stringForKey(*d, "summary");
  const fnd::Value* top = d->find("top");
  toped_ = top && !top->isNull();
}

void QVPostFeedItem::initFakeItem() {
  QVFeedItem::initFakeItem();
  postItem_ = createFakeItem<QVPostItem>();
}

std::optional<std::string> QVPostFeedItem::describeText() const {
  if (postItem_ && !items::isBlank(postItem_->title())) return postItem_->title();
  if (!items::isBlank(describeText_)) return describeText_;
  if (postItem_ && postItem_->author()) return postItem_->author()->name();
  return std::nullopt;
}
