#include "Class/Controllers/Discovery/QVPOIItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"

void QVPOIItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  name_ = items::stringForKey(*d, "name");
  address_ = items::stringForKey(*d, "address");
  latitude_ = items::doubleForKey(*d, "latitude");
  longitude_ = items::doubleForKey(*d, "longitude");
  distance_ = items::doubleForKey(*d, "distance");
}
