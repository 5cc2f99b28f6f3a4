// FWStatPhotoRecorderItem: one photo upload step: its name, time and size, all
// texts; each may be nil.
#pragma once

#include <string>

#include "Class/RUXI-Common/Statistics/FWStatCoding.h"
#include "Class/RUXI-Common/Statistics/FWStatRecording.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

class FWStatPhotoRecorderItem : public fnd::Object, public FWStatRecording, public FWStatCoding {
 public:
  RUXI_CLASS(FWStatPhotoRecorderItem, fnd::Object)

  const fnd::Value& name() const { return name_; }
  void setName(const fnd::Value& v) { name_ = v; }
  const fnd::Value& time() const { return time_; }
  void setTime(const fnd::Value& v) { time_ = v; }
  const fnd::Value& size() const { return size_; }
  void setSize(const fnd::Value& v) { size_ = v; }

  // {"time", "name", "size"}; a nil value leaves out only its own key.
  fnd::Value formatRecord() const override;

  void encodeWithCoder(fnd::Dictionary& coder) const override;
  void decodeWithCoder(const fnd::Dictionary& coder) override;

 private:
  fnd::Value name_;
  fnd::Value time_;
  fnd::Value size_;
};
