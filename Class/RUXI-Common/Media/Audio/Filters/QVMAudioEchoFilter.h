// QVMAudioEchoFilter: repeats of the voice, each "delayTime" seconds later and
// "volumeDecreaseRate" times softer than the one before, "repeat" - 1 of them.
// After the input ends the filter plays a tail of delay x min(repeat, 2)
// samples (rounded up to the driver's blocks), attenuated.
//
// The history keeps the latest input: at least 160000 samples, and always
// enough for the longest echo of the largest block seen.
#pragma once

#include <cstdint>
#include <vector>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"

class QVMAudioEchoFilter : public QVMAudioFilter {
 public:
  RUXI_CLASS(QVMAudioEchoFilter, QVMAudioFilter)

  // Reads "volumeDecreaseRate", "repeat" and "delayTime".
  explicit QVMAudioEchoFilter(const fnd::Value& settings);

  uint32_t doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) override;
  bool shouldStop() override { return stoppedSampleCount_ >= delayAfterStopSampleCount_; }
  void addStoppedSampleCount(uint32_t count) override { stoppedSampleCount_ += count; }
  // Whole seconds of the delay (0 with every preset), 0 without repeats.
  float durationAdded() const override;

  void doRepeatOnSamplesSampleNumber(int16_t* samples, uint32_t sampleNumber);
  // volumeDecreaseRate to the power of the repeat number (single precision).
  virtual float volumeOfEchoForRepeat(uint32_t repeat) const;
  // Appends the block to the history, dropping the oldest samples.
  void writeToBufferLength(const int16_t* samples, uint32_t length);
  // The input as it was delaySampleCount samples before the latest block.
  void readToBufferDelaySampleCountLength(int16_t* out, uint32_t delaySampleCount, uint32_t length) const;

  float volumeDecreaseRate() const { return volumeDecreaseRate_; }
  uint32_t repeat() const { return repeat_; }
  float delayTime() const { return delayTime_; }
  uint32_t delaySampleCount() const { return delaySampleCount_; }
  uint32_t bufferSize() const { return static_cast<uint32_t>(buffer_.size()); }
  uint32_t delayAfterStopSampleCount() const { return delayAfterStopSampleCount_; }
  uint32_t stoppedSampleCount() const { return stoppedSampleCount_; }

 private:
  void ensureHistoryFor(uint32_t sampleNumber);

  float volumeDecreaseRate_ = 0.0f;
  uint32_t repeat_ = 0;
  float delayTime_ = 0.0f;
  uint32_t delaySampleCount_ = 0;
  std::vector<int16_t> buffer_;
  uint32_t delayAfterStopSampleCount_ = 0;
  uint32_t stoppedSampleCount_ = 0;
  std::vector<int16_t> echo_;
};
