/*
 * Builds a like entry from a reply dictionary, with the like type deciding which keys are read and
 * what kind of item the list holds. The common fields are read first, then the count and the list,
 * whose elements become posts or albums in one shared vector.
 */
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"

std::shared_ptr<QVLikeFeedItem> QVLikeFeedItem::itemWithDictLikeTypeShouldResetFavor(const fnd::Value& dict,
                                                                                     uint64_t likeType,
                                                                                     bool shouldResetFavor) {
  auto item = std::make_shared<QVLikeFeedItem>();
  item->initWithDictLikeTypeShouldResetFavor(dict, likeType, shouldResetFavor);
  return item;
}

void QVLikeFeedItem::initWithDictLikeTypeShouldResetFavor(const fnd::Value& dict, uint64_t likeType,
                                                          bool shouldResetFavor) {
  QVFeedItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  author_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("author"));
  setCreateTime(items::dateForMillisKey(*d, "createTime"));
  likeType_ = likeType;
  const fnd::Array* list = nullptr;
  if (likeType == 1 || likeType == 2) {
    likesCount_ = items::int32ForKey(*d, "likesCount");
    list = items::arrayForKey(*d, "likes");
  } else if (likeType == 3) {
    likesCount_ = items::int32ForKey(*d, "count");
    list = items::arrayForKey(*d, "albums");
  } else {
    // Any other type keeps the author, time and type already set, but gets no count and no items.
    return;
  }
  // A missing list leaves postItems_ untouched, whereas an empty array sets it to an empty vector.
  if (!list) return;
  std::vector<fnd::ObjectRef> entries;
  entries.reserve(list->size());
  for (const fnd::Value& element : *list) {
    if (likeType == 1) {
      auto post = QVPostItemFactory::getInstance()->postItemWithInfo(element);
      // Elements that give no post are dropped, so the vector can be shorter than likesCount_,
      // which comes from the reply.
      if (!post) continue;
      // The flag is only ever set here; with shouldResetFavor false, the post keeps the state it
      // has.
      if (shouldResetFavor) post->setFavored(true);
      entries.push_back(std::move(post));
    } else {
      entries.push_back(createWithDict<QVAlbumItem>(element));
    }
  }
  postItems_ = std::move(entries);
}
