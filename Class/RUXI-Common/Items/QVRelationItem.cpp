#include "Class/RUXI-Common/Items/QVRelationItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"

void QVRelationItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  personItem_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("user"));
  watched_ = items::boolForKey(*d, "watched");
  unread_ = items::boolForKey(*d, "unread");
  distance_ = items::int32ForKey(*d, "distance");
  connectType_ = items::stringForKey(*d, "connectType");
}

void QVRelationItem::initFakeItem() {
  QVRawItem::initFakeItem();
  personItem_ = createFakeItem<QVPersonItem>();
}
