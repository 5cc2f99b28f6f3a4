#include "Class/App/QVAdTimelineItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"

void QVAdTimelineItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  url_ = items::stringForKey(*d, "url");
  gotoPageItem_ = QVGotoPageItem::itemWithInfo(d->get("gotoPage"));
  link_ = items::stringForKey(*d, "link");
  tag_ = items::stringForKey(*d, "tag");
}
