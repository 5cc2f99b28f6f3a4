#include "Class/RUXI-Common/Items/QVPostFeedItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"

QVPostFeedItem::~QVPostFeedItem() {
  // The last holder of the post: its fields are asked for at once (a post is
  // about a kilobyte), before it reads them one after the other to let them go.
  if (postItem_ && postItem_.use_count() == 1) {
    const char* at = reinterpret_cast<const char*>(postItem_.get());
    for (size_t line = 0; line < sizeof(QVPostItem); line += 64) __builtin_prefetch(at + line);
  }
  items::prefetchHeld(describeText_);
  items::prefetchHeld(summary_);
}

void QVPostFeedItem::initWithDict(const fnd::Value& dict) {
  // The post's block (its entries follow it) is asked for while the entry's
  // own fields are read: on a large page both are cold.
  if (const fnd::Dictionary* entry = dict.dictPtr()) {
    if (const fnd::Dictionary* post = items::dictForKey(*entry, "post")) {
      const char* at = reinterpret_cast<const char*>(post);
      for (int line = 0; line < 16; ++line) __builtin_prefetch(at + 64 * line);
    }
  }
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
