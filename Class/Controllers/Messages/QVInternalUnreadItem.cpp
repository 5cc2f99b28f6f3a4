/*
 * Fills a relation entry from a reply dictionary, then takes two more ids from a nested one.
 */
#include "Class/Controllers/Messages/QVInternalUnreadItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"

void QVInternalUnreadItem::initWithDict(const fnd::Value& dict) {
  QVRelationItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  const fnd::Dictionary* index = d ? items::dictForKey(*d, "messageIndex") : nullptr;
  // Without the nested dictionary both ids stay unset on a new item.
  if (!index) return;
  messageId_ = items::idForKey(*index, "id");
  messageType_ = items::idForKey(*index, "messageType");
}
