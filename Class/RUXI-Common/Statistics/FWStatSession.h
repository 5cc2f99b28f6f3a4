// FWStatSession: one usage session of the statistics centre: when it opened and,
// once closed, how long it lasted. FWStatNormalSession adds the record buckets.
//
// Threading: main thread only.
#pragma once

#include <string>

#include "Class/RUXI-Common/Statistics/FWStatCoding.h"
#include "Class/RUXI-Common/Statistics/FWStatRecording.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

class FWStatSession : public fnd::Object, public FWStatRecording, public FWStatCoding {
 public:
  // Opens now.
  FWStatSession();
  RUXI_CLASS(FWStatSession, fnd::Object)

  // Seconds since 1970.
  double startTime() const { return startTime_; }
  void setStartTime(double t) { startTime_ = t; }
  double sessionLength() const { return sessionLength_; }
  void setSessionLength(double seconds) { sessionLength_ = seconds; }
  // The length becomes the seconds from the start to now.
  void updateSessionLength();

  // The base session has no record.
  fnd::Value formatRecord() const override { return {}; }

  void encodeWithCoder(fnd::Dictionary& coder) const override;
  void decodeWithCoder(const fnd::Dictionary& coder) override;

 private:
  double startTime_;
  double sessionLength_ = 0;
};
