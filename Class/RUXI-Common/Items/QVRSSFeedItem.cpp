/*
 * Turns feed dictionaries into typed entries. itemWithInfo chooses the class from the type word,
 * and the plain entry's initWithDict runs the shared one before reading its own fields. Posts
 * inside entries come from the post identity map, so parsing a feed also updates a post already
 * held elsewhere.
 */
#include "Class/RUXI-Common/Items/QVRSSFeedItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVRSSFeedPlainItem.h"
#include "Class/RUXI-Common/Items/QVRSSFeedUserPostsUpdateItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"

std::shared_ptr<QVRSSFeedItem> QVRSSFeedItem::itemWithInfo(const fnd::Value& info) {
  const fnd::Dictionary* d = info.dictPtr();
  if (!d) return nullptr;
  items::OptString word = items::stringForKey(*d, "type");
  if (!word) return nullptr;
  std::shared_ptr<QVRSSFeedItem> item;
  // Case is ignored, so "Plain" also gives type 1. A word matching neither branch leaves item nil,
  // which callers must expect.
  if (fnd::caseInsensitiveEquals(*word, "plain")) {
    item = createWithDict<QVRSSFeedPlainItem>(info);
    item->type_ = 1;
  } else if (fnd::caseInsensitiveEquals(*word, "userpostsupdate")) {
    item = createWithDict<QVRSSFeedUserPostsUpdateItem>(info);
    item->type_ = 2;
  }
  return item;
}

void QVRSSFeedItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  unreadCount_ = items::int64ForKey(*d, "unreadCount");
  gotoPageItem_ = QVGotoPageItem::itemWithInfo(d->get("gotoPage"));
  // Nil when "post" is not a dictionary, so an entry may have no post.
  postItem_ = QVPostItemFactory::getInstance()->postItemWithInfo(d->get("post"));
  lastUpdateTime_ = items::dateForMillisKey(*d, "lastUpdateTime");
}

std::string QVRSSFeedItem::lastUpdateTimeForServer() const {
  // "%.0f" writes whole milliseconds without fraction or exponent: 1500000000000 becomes
  // "1500000000000", not "1.5e+12".
  return fnd::format("%.0f", items::millisFromDate(lastUpdateTime_));
}

void QVRSSFeedPlainItem::initWithDict(const fnd::Value& dict) {
  QVRSSFeedItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  setTitle(items::stringForKey(*d, "title"));
  setSubTitle(items::stringForKey(*d, "subTitle"));
  setImageUrl(items::stringForKey(*d, "imageUrl"));
}
