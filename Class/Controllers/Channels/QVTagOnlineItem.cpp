#include "Class/Controllers/Channels/QVTagOnlineItem.h"

#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"

void QVTagOnlineItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  personItem_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("user"));
  postItem_ = QVPostItemFactory::getInstance()->postItemWithInfo(d->get("post"));
}
