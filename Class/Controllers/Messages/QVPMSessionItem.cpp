/*
 * Reads one conversation's fields out of a service dictionary, leaving a field group untouched
 * when its value is unusable.
 */
#include "Class/Controllers/Messages/QVPMSessionItem.h"

#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"

void QVPMSessionItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  personItem_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("user"));
  // A missing or zero time leaves updateTime_ as it was, so a fresh item reports no time instead
  // of 1970.
  if (items::doubleOf(d->get("updateTime")) != 0) updateTime_ = items::dateForMillisKey(*d, "updateTime");
  unreadCount_ = items::int64ForKey(*d, "unreadCount");
  fnd::Value latest = d->get("latestMessage");
  if (latest.isDict()) latestMessage_ = createWithDict<QVPrivateMessageItem>(latest);
}
