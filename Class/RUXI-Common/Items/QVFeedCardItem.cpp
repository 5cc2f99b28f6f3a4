/*
 * Fills a feed card from its dictionary, handing the nested "gotoPage" and "thirdStats" values to
 * their own classes.
 */
#include "Class/RUXI-Common/Items/QVFeedCardItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Statistics/QVThirdStatsItem.h"

void QVFeedCardItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  // For anything but a dictionary the card's own fields keep their values.
  if (!d) return;
  gotoPageItem_ = QVGotoPageItem::itemWithInfo(d->get("gotoPage"));
  thirdStatsItem_ = QVThirdStatsItem::thirdStatsItemWithDict(d->get("thirdStats"));
  imageUrl_ = items::stringForKey(*d, "imageUrl");
  buttonText_ = items::stringForKey(*d, "buttonText");
  // The key "description" is exposed as detail().
  detail_ = items::stringForKey(*d, "description");
  index_ = items::int64ForKey(*d, "index");
}
