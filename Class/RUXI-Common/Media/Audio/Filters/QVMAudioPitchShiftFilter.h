// QVMAudioPitchShiftFilter: a higher or lower voice on SoundTouch: the pitch in
// semitones and a small rate change ((rateChange - 1) / 100 percent). At the end
// of the input the processor is drained over the following silent blocks.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"

class QVMAudioRender;

class QVMAudioPitchShiftFilter : public QVMAudioFilter {
 public:
  RUXI_CLASS(QVMAudioPitchShiftFilter, QVMAudioFilter)

  // A render with its initial settings (no shift).
  QVMAudioPitchShiftFilter();
  // Reads "pitchSemiTones" and "rateChange".
  explicit QVMAudioPitchShiftFilter(const fnd::Value& settings);
  ~QVMAudioPitchShiftFilter() override;

  uint32_t doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) override;
  bool shouldStop() override;
  void addStoppedSampleCount(uint32_t count) override;
  // 1.0 when rateChange is 0, else (1 / rateChange) x 1.139167.
  float durationPlused() const override;

  float pitchSemiTones() const { return pitchSemiTones_; }
  void setPitchSemiTones(float v) { pitchSemiTones_ = v; }
  float rateChange() const { return rateChange_; }
  void setRateChange(float v) { rateChange_ = v; }
  const std::shared_ptr<QVMAudioRender>& audioRender() const { return audioRender_; }

 private:
  std::shared_ptr<QVMAudioRender> audioRender_;
  float pitchSemiTones_ = 0.0f;
  float rateChange_ = 0.0f;
};
