// FWStatTimeRecord: how long a named operation took. The time starts at the
// largest single-precision value until one is set; the record has no upload form.
#pragma once

#include <cfloat>
#include <string>

#include "Class/RUXI-Common/Statistics/FWStatCoding.h"
#include "Class/RUXI-Common/Statistics/FWStatRecording.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

class FWStatTimeRecord : public fnd::Object, public FWStatRecording, public FWStatCoding {
 public:
  RUXI_CLASS(FWStatTimeRecord, fnd::Object)

  const fnd::Value& operation() const { return operation_; }
  void setOperation(const fnd::Value& operation) { operation_ = operation; }
  double spentTime() const { return spentTime_; }
  void setSpentTime(double seconds) { spentTime_ = seconds; }

  // "<FWStatTimeRecord:operation-%@, spendTime-%f>"
  std::string description() const override;
  fnd::Value formatRecord() const override { return {}; }

  void encodeWithCoder(fnd::Dictionary& coder) const override;
  void decodeWithCoder(const fnd::Dictionary& coder) override;

 private:
  fnd::Value operation_;
  double spentTime_ = FLT_MAX;
};
