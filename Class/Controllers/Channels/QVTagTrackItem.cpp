/*
 * Turns check-in reply dictionaries into record and medal items. Each initWithDict runs its base
 * first and then reads its own keys, so a result item goes through the record's parsing before its
 * own. A value that is not a dictionary leaves the fields declared here as they were.
 */
#include "Class/Controllers/Channels/QVTagTrackItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"

void QVTagMemalItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  name_ = items::stringForKey(*d, "name");
  url_ = items::stringForKey(*d, "url");
}

void QVTagTrackItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  userItem_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("user"));
  continueDays_ = items::int32ForKey(*d, "continue");
  allowCount_ = items::int32ForKey(*d, "allow");
  score_ = items::int32ForKey(*d, "score");
  tracks_ = items::int32ForKey(*d, "tracks");
  // A new medal item at every parse keeps a former medal's name from surviving a reply without
  // one.
  tagmealItem_ = std::make_shared<QVTagMemalItem>();
  const fnd::Value& medal = d->get("medal");
  if (medal.isDict()) tagmealItem_->initWithDict(medal);
  const fnd::Value& medals = d->get("medals");
  // Anything but a list is stored as null, which medalCount() reports as 0.
  medalArray_ = medals.isArray() ? medals : fnd::Value();
}

size_t QVTagTrackItem::medalCount() const { return medalArray_.isArray() ? medalArray_.arrayPtr()->size() : 0; }

void QVTrackResultItem::initWithDict(const fnd::Value& dict) {
  QVTagTrackItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  type_ = items::stringForKey(*d, "type");
  scoreAdd_ = items::int32ForKey(*d, "scoreAdd");
  rankAdd_ = items::int32ForKey(*d, "rankAdd");
  nextTrackTime_ = items::idForKey(*d, "nextTrackTime");
}
