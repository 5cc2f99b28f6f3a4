/*
 * Reads a go-to target from the service's dictionary and writes it out again under the push
 * payload's keys.
 */
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"

std::shared_ptr<QVGotoPageItem> QVGotoPageItem::itemWithInfo(const fnd::Value& info) {
  if (!info.isDict()) return nullptr;
  return createWithDict<QVGotoPageItem>(info);
}

void QVGotoPageItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  // Widening through int64_t keeps the sign bits: -1 is stored as 18446744073709551615, while 5
  // stays 5.
  gotoPageType_ = static_cast<uint64_t>(static_cast<int64_t>(items::int32ForKey(*d, "gotoPageName")));
  param_ = items::idForKey(*d, "param");
}

fnd::Dictionary QVGotoPageItem::formatDictionary() const {
  fnd::Dictionary d;
  d.set("apptitle", fnd::Value(static_cast<unsigned long>(gotoPageType_)));
  items::setString(d, "appmsg", param_);
  return d;
}
