/*
 * Keeps running totals of media loads, a spread of their durations and a short list of failed
 * URLs. Slot limits are held in milliseconds while durations arrive in seconds, so the two are
 * converted before they are compared. The fields leave in two forms: totals as text for the
 * upload, and plain numbers for the archive, which is the form that is read back.
 */
#include "Class/RUXI-Common/Statistics/FWStatMultiMediaRecordItem.h"

#include "Platform/Foundation/Format.h"

FWStatMultiMediaRecordItem::FWStatMultiMediaRecordItem() : failedImages_(fnd::Array{}) {}

FWStatMultiMediaRecordItem::FWStatMultiMediaRecordItem(const fnd::Array& timeBreakPoints)
    : timeSlots_(fnd::Array{}), failedImages_(fnd::Array{}) {
  // Break points 500, 1000 and 32767 give the slots 0-500, 500-1000 and 1000-32767; each end is
  // the next start, so there is no gap or overlap.
  fnd::Value start(0);
  for (const fnd::Value& end : timeBreakPoints) {
    timeSlots_.mutableArray()->push_back(fnd::Value::dict({{"start", start}, {"end", end}, {"count", fnd::Value(0)}}));
    start = end;
  }
}

void FWStatMultiMediaRecordItem::addFailure(const fnd::Value& failedUrl) {
  // Decoding leaves nil here when the archive held no array, so the list is made anew before its
  // pointer is taken.
  if (!failedImages_.isArray()) failedImages_ = fnd::Value(fnd::Array{});
  fnd::Array& urls = *failedImages_.mutableArray();
  if (!failedUrl.isNilOrNull()) {
    urls.push_back(failedUrl);
    // One URL is added per call, so dropping one from the front is enough to hold the limit: the
    // sixth pushes out the first.
    if (urls.size() > kMaxFailedImages) urls.erase(urls.begin());
  }
  // A failure without a URL counts too, so the total can be larger than the list.
  totalFailedCount_ += 1;
}

void FWStatMultiMediaRecordItem::addSuccess(double seconds) {
  if (fnd::Array* slots = timeSlots_.mutableArray()) {
    for (fnd::Value& slot : *slots) {
      fnd::Dictionary* d = slot.mutableDict();
      if (!d) continue;
      double start = d->get("start").doubleValue() / 1000.0;
      double end = d->get("end").doubleValue() / 1000.0;
      // The end is exclusive: 0.5 seconds misses the slot 0-500 and lands in 500-1000.
      if (start <= seconds && seconds < end) {
        d->set("count", fnd::Value(d->get("count").int64Value() + 1));
        break;
      }
    }
  }
  // The totals grow even when no slot fits, for example for 40 seconds with a last limit of 32767,
  // so the slot counts can add up to less.
  totalSuccessCount_ += 1;
  totalTimeSpent_ += seconds;
}

fnd::Value FWStatMultiMediaRecordItem::formatRecord() const {
  // The added slot stays in the item with count 0; successes recorded earlier are not counted into
  // it.
  if (timeSlots_.isNil()) {
    timeSlots_ = fnd::Value(
        fnd::Array{fnd::Value::dict({{"start", fnd::Value(0)}, {"end", fnd::Value(32767)}, {"count", fnd::Value(0)}})});
  }
  fnd::Dictionary record;
  record.set("totalSuccessCount", fnd::format("%ld", totalSuccessCount_));
  record.set("totalTimeSpent", fnd::format("%.2f", totalTimeSpent_));
  record.set("timeSlots", timeSlots_);
  if (!failedImages_.isNil()) record.set("failedImages", failedImages_);
  return fnd::Value(std::move(record));
}

// The name is not written, so a decoded item has none until it is set again.
void FWStatMultiMediaRecordItem::encodeWithCoder(fnd::Dictionary& coder) const {
  coder.set("totalSuccessCount", fnd::Value(totalSuccessCount_));
  coder.set("totalFailedCount", fnd::Value(totalFailedCount_));
  coder.set("totalTimeSpent", fnd::Value(totalTimeSpent_));
  coder.set("timeSlots", FWStatArchiving::archivableValue(timeSlots_));
  coder.set("failedImages", FWStatArchiving::archivableValue(failedImages_));
}

void FWStatMultiMediaRecordItem::decodeWithCoder(const fnd::Dictionary& coder) {
  // The counters come back as 32-bit integers.
  totalSuccessCount_ = static_cast<int32_t>(coder.get("totalSuccessCount").int64Value());
  totalFailedCount_ = static_cast<int32_t>(coder.get("totalFailedCount").int64Value());
  totalTimeSpent_ = coder.get("totalTimeSpent").doubleValue();
  const fnd::Value& slots = coder.get("timeSlots");
  timeSlots_ = slots.isArray() ? slots : fnd::Value();
  const fnd::Value& failed = coder.get("failedImages");
  failedImages_ = failed.isArray() ? failed : fnd::Value();
}
