/*
 * Times a session from its construction and archives the start and length.
 */
#include "Class/RUXI-Common/Statistics/FWStatSession.h"

#include "Platform/Foundation/Clock.h"

FWStatSession::FWStatSession() : startTime_(fnd::now()) {}

// Measures from the start each time: opened at 100, a call at 130 gives 30 and one at 150 gives
// 50, not 80.
void FWStatSession::updateSessionLength() { sessionLength_ = fnd::now() - startTime_; }

void FWStatSession::encodeWithCoder(fnd::Dictionary& coder) const {
  coder.set("startTime", fnd::Value::date(startTime_));
  coder.set("sessionLength", fnd::Value(sessionLength_));
}

// An entry that is missing or of the wrong type leaves its field as it was.
void FWStatSession::decodeWithCoder(const fnd::Dictionary& coder) {
  const fnd::Value& start = coder.get("startTime");
  if (start.isDate()) startTime_ = start.dateValue();
  const fnd::Value& length = coder.get("sessionLength");
  if (length.isNumber()) sessionLength_ = length.doubleValue();
}
