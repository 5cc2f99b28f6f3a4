// FWStatMultiMediaRecordItem: the media-load record of one medium and network
// class: how many loads succeeded and failed, how long the successful ones took
// in total and how they spread over fixed duration slots, and the most recent
// failed URLs (at most 5).
//
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Class/RUXI-Common/Statistics/FWStatCoding.h"
#include "Class/RUXI-Common/Statistics/FWStatRecording.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

class FWStatMultiMediaRecordItem : public fnd::Object, public FWStatRecording, public FWStatCoding {
 public:
  static constexpr size_t kMaxFailedImages = 5;

  // No slots, as an item read from an archive starts.
  FWStatMultiMediaRecordItem();
  // One slot per break point (milliseconds, ascending): from the previous break
  // point (0 for the first) to this one, with count 0.
  explicit FWStatMultiMediaRecordItem(const fnd::Array& timeBreakPoints);
  RUXI_CLASS(FWStatMultiMediaRecordItem, fnd::Object)

  const fnd::Value& name() const { return name_; }
  void setName(const fnd::Value& name) { name_ = name; }
  int64_t totalSuccessCount() const { return totalSuccessCount_; }
  int64_t totalFailedCount() const { return totalFailedCount_; }
  double totalTimeSpent() const { return totalTimeSpent_; }
  // Array of {"start", "end", "count"}; nil for an item with no slots at all.
  fnd::Value timeSlots() const { return timeSlots_; }
  fnd::Value failedImages() const { return failedImages_; }

  // A failure keeps its URL; a success of `seconds` counts in the first slot
  // with start <= seconds < end and in the totals.
  void addFailure(const fnd::Value& failedUrl);
  void addSuccess(double seconds);

  // "totalSuccessCount" ("%ld"), "totalTimeSpent" ("%.2f"), "timeSlots" and
  // "failedImages".
  fnd::Value formatRecord() const override;

  void encodeWithCoder(fnd::Dictionary& coder) const override;
  void decodeWithCoder(const fnd::Dictionary& coder) override;

 private:
  fnd::Value name_;
  int64_t totalSuccessCount_ = 0;
  int64_t totalFailedCount_ = 0;
  double totalTimeSpent_ = 0;
  mutable fnd::Value timeSlots_;  // given one full slot when formatted without any
  fnd::Value failedImages_;
};
