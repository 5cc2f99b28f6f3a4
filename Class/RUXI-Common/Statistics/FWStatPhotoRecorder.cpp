/*
 * Hands out the upload step list, first replacing any non-array value with an empty array.
 */
#include "Class/RUXI-Common/Statistics/FWStatPhotoRecorder.h"

fnd::Value FWStatPhotoRecorder::photoUploadInfo() {
  if (!photoUploadInfo_.isArray()) photoUploadInfo_ = fnd::Value(fnd::Array{});
  return photoUploadInfo_;
}
