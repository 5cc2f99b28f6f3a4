/*
 * Turns one upload step into its upload record and its archived form, and reads the latter back.
 */
#include "Class/RUXI-Common/Statistics/FWStatPhotoRecorderItem.h"

namespace {

// Needed only on decoding: the setters take a value of any type as it comes.
fnd::Value stringOrNil(const fnd::Value& v) { return v.isString() ? v : fnd::Value(); }

}  // namespace

fnd::Value FWStatPhotoRecorderItem::formatRecord() const {
  fnd::Dictionary record;
  if (!time_.isNil()) record.set("time", time_);
  if (!name_.isNil()) record.set("name", name_);
  if (!size_.isNil()) record.set("size", size_);
  return fnd::Value(std::move(record));
}

void FWStatPhotoRecorderItem::encodeWithCoder(fnd::Dictionary& coder) const {
  if (!name_.isNil()) coder.set("name", FWStatArchiving::archivableValue(name_));
  if (!time_.isNil()) coder.set("time", FWStatArchiving::archivableValue(time_));
  if (!size_.isNil()) coder.set("size", FWStatArchiving::archivableValue(size_));
}

// Replaces all three fields, so an entry that is missing or not a string becomes nil rather than
// keeping the old value.
void FWStatPhotoRecorderItem::decodeWithCoder(const fnd::Dictionary& coder) {
  name_ = stringOrNil(coder.get("name"));
  time_ = stringOrNil(coder.get("time"));
  size_ = stringOrNil(coder.get("size"));
}
