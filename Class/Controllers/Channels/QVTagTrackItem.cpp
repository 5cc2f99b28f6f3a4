#include "Class/Controllers/Channels/QVTagTrackItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"

void QVTagTrackItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  user_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("user"));
  tracks_ = items::int64ForKey(*d, "tracks");
  continueDays_ = items::int64ForKey(*d, "continue");
  allow_ = items::int64ForKey(*d, "allow");
  score_ = items::int64ForKey(*d, "score");
  medal_ = d->get("medal").isNull() ? fnd::Value() : d->get("medal");
  medals_ = d->get("medals").isArray() ? d->get("medals") : fnd::Value();
}

void QVTrackResultItem::initWithDict(const fnd::Value& dict) {
  QVTagTrackItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  type_ = items::stringForKey(*d, "type");
  scoreAdd_ = items::int32ForKey(*d, "scoreAdd");
  rankAdd_ = items::int32ForKey(*d, "rankAdd");
  nextTrackTime_ = items::stringForKey(*d, "nextTrackTime");
}
