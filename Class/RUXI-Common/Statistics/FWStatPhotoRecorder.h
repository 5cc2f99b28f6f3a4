// FWStatPhotoRecorder: the start of a photo upload and the upload steps noted
// since. Neither archived nor part of the upload record.
#pragma once

#include <string>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class FWStatPhotoRecorder : public fnd::Object {
 public:
  RUXI_CLASS(FWStatPhotoRecorder, fnd::Object)

  // A date value, nil until set.
  const fnd::Value& startDate() const { return startDate_; }
  void setStartDate(const fnd::Value& date) { startDate_ = date; }
  // Created empty on first access.
  fnd::Value photoUploadInfo();
  void setPhotoUploadInfo(const fnd::Value& info) { photoUploadInfo_ = info; }

 private:
  fnd::Value startDate_;
  fnd::Value photoUploadInfo_;
};
