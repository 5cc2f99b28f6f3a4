/*
 * Reads three optional texts once the base has taken the value; a non-dictionary leaves them as
 * they were.
 */
#include "Class/RUXI-Common/Items/QVPostAlbumItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"

void QVPostAlbumItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  title_ = items::stringForKey(*d, "title");
  album_ = items::stringForKey(*d, "album");
  sdf_ = items::stringForKey(*d, "sdf");
}
