/*
 * Reads a menu channel's own fields; the sub-channels are not read here and arrive through their
 * setter.
 */
#include "Class/Controllers/Channels/QVChannelMenuItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVDiscoverySubchannelItem.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"

void QVChannelMenuItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  // Anything but a dictionary leaves these fields as they were.
  if (!d) return;
  name_ = items::stringForKey(*d, "name");
  icon_ = items::stringForKey(*d, "icon");
  gotoPageItem_ = QVGotoPageItem::itemWithInfo(d->get("gotoPage"));
}
