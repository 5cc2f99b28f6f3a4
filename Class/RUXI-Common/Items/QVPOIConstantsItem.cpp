/*
 * Fills the place service settings from a dictionary; for any other value, the fields set here
 * keep what they had.
 */
#include "Class/RUXI-Common/Items/QVPOIConstantsItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"

void QVPOIConstantsItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  icon_ = items::stringForKey(*d, "icon");
  // Keeps the whole array value, without checking its entries.
  if (items::arrayForKey(*d, "search")) searchAPIs_ = d->get("search");
  createAPI_ = items::stringForKey(*d, "create");
  convertAPI_ = items::stringForKey(*d, "convert");
  domestic_ = items::boolForKey(*d, "domestic");
}
