/*
 * Fills a gift line from a dictionary; any other input leaves its own fields as they were.
 */
#include "Class/Controllers/Gifts/QVGiftIndexItem.h"

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"

void QVGiftIndexItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  const fnd::Value& gift = d->get("gift");
  // A gift that is no dictionary is passed as nil, which QVGiftItem reads as empty fields.
  giftItem_ = createWithDict<QVGiftItem>(gift.isDict() ? gift : fnd::Value());
  count_ = items::int64ForKey(*d, "count");
  price_ = items::int64ForKey(*d, "price");
}
