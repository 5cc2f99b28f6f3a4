/*
 * The base reads first and sets the banner's image, which "url" then overwrites; swapped, "image"
 * would win.
 */
#include "Class/App/QVAdTimelineItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"

void QVAdTimelineItem::initWithDict(const fnd::Value& dict) {
  QVBannerItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  setImageUrl(items::stringForKey(*d, "url"));
  link_ = items::stringForKey(*d, "link");
  tag_ = items::stringForKey(*d, "tag");
}
