// QVMAudioCowFilter: the preset "Cow" of the pitch shift (4 semitones down).
#pragma once

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioPitchShiftFilter.h"

class QVMAudioCowFilter : public QVMAudioPitchShiftFilter {
 public:
  RUXI_CLASS(QVMAudioCowFilter, QVMAudioPitchShiftFilter)
  using QVMAudioPitchShiftFilter::QVMAudioPitchShiftFilter;
};
