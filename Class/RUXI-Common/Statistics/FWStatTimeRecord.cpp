#include "Class/RUXI-Common/Statistics/FWStatTimeRecord.h"

#include "Platform/Foundation/Format.h"

std::string FWStatTimeRecord::description() const {
  return fnd::format("<FWStatTimeRecord:operation-%@, spendTime-%f>", operation_, spentTime_);
}

void FWStatTimeRecord::encodeWithCoder(fnd::Dictionary& coder) const {
  coder.set("operation", FWStatArchiving::archivableValue(operation_));
  coder.set("spentTime", fnd::Value(spentTime_));
}

void FWStatTimeRecord::decodeWithCoder(const fnd::Dictionary& coder) {
  operation_ = coder.get("operation").isString() ? coder.get("operation") : fnd::Value();
  // A missing key reads as 0, as a keyed decoder answers for an absent double.
  spentTime_ = coder.get("spentTime").doubleValue();
}
