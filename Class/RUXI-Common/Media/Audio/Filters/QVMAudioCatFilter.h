// QVMAudioCatFilter: the preset "Cat" of the pitch shift (6 semitones up).
#pragma once

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioPitchShiftFilter.h"

class QVMAudioCatFilter : public QVMAudioPitchShiftFilter {
 public:
  RUXI_CLASS(QVMAudioCatFilter, QVMAudioPitchShiftFilter)
  using QVMAudioPitchShiftFilter::QVMAudioPitchShiftFilter;
};
