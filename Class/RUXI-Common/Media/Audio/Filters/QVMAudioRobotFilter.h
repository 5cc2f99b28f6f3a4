// QVMAudioRobotFilter: a slow gain wave (cos, period 2 pi x cycleSampleCount
// samples, between 1 - 2 x volumeRange and 1) over the voice, then the echo.
#pragma once

#include <cstdint>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioEchoFilter.h"

class QVMAudioRobotFilter : public QVMAudioEchoFilter {
 public:
  RUXI_CLASS(QVMAudioRobotFilter, QVMAudioEchoFilter)

  // The echo keys and "cycleTime", "volumeRange".
  explicit QVMAudioRobotFilter(const fnd::Value& settings);

  uint32_t doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) override;

  uint32_t cycleSampleCount() const { return cycleSampleCount_; }
  double volumeRange() const { return volumeRange_; }
  uint32_t currentSampleNumber() const { return currentSampleNumber_; }

 private:
  uint32_t cycleSampleCount_ = 0;
  double volumeRange_ = 0;
  uint32_t currentSampleNumber_ = 0;
};
