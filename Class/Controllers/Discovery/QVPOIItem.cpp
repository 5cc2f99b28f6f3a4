/*
 * Moves a place between a dictionary and typed fields. Reading and writing use the same five keys,
 * so a dictionary from rawDictionary can be read back by initWithDict.
 */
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

fnd::Dictionary QVPOIItem::rawDictionary() const {
  fnd::Dictionary d = QVRawItem::rawDictionary();
  items::setString(d, "name", name_);
  items::setString(d, "address", address_);
  // The reals are written even when they are 0, so a reader can't tell an unset coordinate from a
  // real 0.
  d.set("distance", fnd::Value(distance_));
  d.set("latitude", fnd::Value(latitude_));
  d.set("longitude", fnd::Value(longitude_));
  return d;
}

void QVPOIItem::copyValuesFromItem(const QVPOIItem& other) {
  name_ = other.name_;
  address_ = other.address_;
  latitude_ = other.latitude_;
  longitude_ = other.longitude_;
  distance_ = other.distance_;
}
