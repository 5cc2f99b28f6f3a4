// QVMAudioHeliumFilter: a helium voice on SoundTouch: the playback rate set to
// "rate" (2.0 in the preset: an octave up at half the length). At the end of
// the input the processor is drained over the following silent blocks.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"

class QVMAudioRender;

class QVMAudioHeliumFilter : public QVMAudioFilter {
 public:
  RUXI_CLASS(QVMAudioHeliumFilter, QVMAudioFilter)

  // Rate 2.0.
  QVMAudioHeliumFilter();
  // Reads "rate".
  explicit QVMAudioHeliumFilter(const fnd::Value& settings);
  ~QVMAudioHeliumFilter() override;

  uint32_t doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) override;
  bool shouldStop() override;
  void addStoppedSampleCount(uint32_t count) override;
  float durationPlused() const override { return 1.0f / rate_; }

  float rate() const { return rate_; }
  const std::shared_ptr<QVMAudioRender>& audioRender() const { return audioRender_; }

 private:
  void makeRender();

  float rate_ = 2.0f;
  std::shared_ptr<QVMAudioRender> audioRender_;
};
