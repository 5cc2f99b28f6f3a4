// QVMAudioActivityFilter: declared for activity sounds that add time at the end;
// nothing makes its render or sets the added time, so it passes the voice
// through unchanged and adds addDuration (0) seconds.
#pragma once

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"

class QVMAudioActivityFilter : public QVMAudioFilter {
 public:
  RUXI_CLASS(QVMAudioActivityFilter, QVMAudioFilter)

  using QVMAudioFilter::QVMAudioFilter;

  float durationAdded() const override { return static_cast<float>(addDuration_); }

  double addDuration() const { return addDuration_; }
  void setAddDuration(double v) { addDuration_ = v; }

 private:
  double addDuration_ = 0;
};
