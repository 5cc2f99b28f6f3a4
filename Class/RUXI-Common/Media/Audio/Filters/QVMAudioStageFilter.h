// QVMAudioStageFilter: the echo with the preset "Stage" (short, dense repeats).
#pragma once

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioEchoFilter.h"

class QVMAudioStageFilter : public QVMAudioEchoFilter {
 public:
  RUXI_CLASS(QVMAudioStageFilter, QVMAudioEchoFilter)
  using QVMAudioEchoFilter::QVMAudioEchoFilter;

  float volumeOfEchoForRepeat(uint32_t repeat) const override {
    return QVMAudioEchoFilter::volumeOfEchoForRepeat(repeat);
  }
};
