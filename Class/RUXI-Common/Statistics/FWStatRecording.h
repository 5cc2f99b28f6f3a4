// FWStatRecording: what every part of the upload record can do: give its
// dictionary form, ready for JSON. Adopted by the recording strategy, the usage
// sessions and the small record classes.
#pragma once

#include "Platform/Foundation/Value.h"

class FWStatRecording {
 public:
  virtual ~FWStatRecording() = default;
  // The record's dictionary form; nil when the record has none.
  virtual fnd::Value formatRecord() const = 0;
};
