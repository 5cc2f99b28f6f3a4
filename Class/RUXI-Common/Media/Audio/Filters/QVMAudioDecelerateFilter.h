// QVMAudioDecelerateFilter: slower speech (tempo down to the "decelerate" factor) on SoundTouch (QVMAudioRender). At the end of
// the input the processor is drained over the following silent blocks.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"

class QVMAudioRender;

class QVMAudioDecelerateFilter : public QVMAudioFilter {
 public:
  RUXI_CLASS(QVMAudioDecelerateFilter, QVMAudioFilter)

  // Reads "decelerate".
  explicit QVMAudioDecelerateFilter(const fnd::Value& settings);
  ~QVMAudioDecelerateFilter() override;

  uint32_t doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) override;
  bool shouldStop() override;
  void addStoppedSampleCount(uint32_t count) override;
  float durationPlused() const override;

  float decelerate() const { return decelerate_; }
  const std::shared_ptr<QVMAudioRender>& audioRender() const { return audioRender_; }

 private:
  float decelerate_ = 0.0f;
  std::shared_ptr<QVMAudioRender> audioRender_;
};
