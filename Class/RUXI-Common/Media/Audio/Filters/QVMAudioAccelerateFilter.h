// QVMAudioAccelerateFilter: faster speech (tempo up by the "accelerate" factor) on SoundTouch (QVMAudioRender). At the end of
// the input the processor is drained over the following silent blocks.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"

class QVMAudioRender;

class QVMAudioAccelerateFilter : public QVMAudioFilter {
 public:
  RUXI_CLASS(QVMAudioAccelerateFilter, QVMAudioFilter)

  // Reads "accelerate".
  explicit QVMAudioAccelerateFilter(const fnd::Value& settings);
  ~QVMAudioAccelerateFilter() override;

  uint32_t doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) override;
  bool shouldStop() override;
  void addStoppedSampleCount(uint32_t count) override;
  float durationPlused() const override;

  float accelerate() const { return accelerate_; }
  const std::shared_ptr<QVMAudioRender>& audioRender() const { return audioRender_; }

 private:
  float accelerate_ = 0.0f;
  std::shared_ptr<QVMAudioRender> audioRender_;
};
