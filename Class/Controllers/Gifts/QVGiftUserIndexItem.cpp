/*
 * Fills a gift-list entry from a reply dictionary, getting its person from the shared factory.
 */
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"

void QVGiftUserIndexItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  // Without a dictionary the fields keep their values, which are no person and zeros in a new
  // object.
  if (!d) return;
  const fnd::Value& user = d->get("user");
  if (user.isDict()) personItem_ = QVPersonItemFactory::getInstance()->personItemWithInfo(user);
  count_ = items::int64ForKey(*d, "count");
  price_ = items::int64ForKey(*d, "price");
  rank_ = items::int64ForKey(*d, "rank");
}
