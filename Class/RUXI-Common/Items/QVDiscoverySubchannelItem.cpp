/*
 * Adds the "name" key to what QVRawItem reads; anything but a dictionary leaves the name
 * unchanged.
 */
#include "Class/RUXI-Common/Items/QVDiscoverySubchannelItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"

void QVDiscoverySubchannelItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  name_ = items::stringForKey(*d, "name");
}
