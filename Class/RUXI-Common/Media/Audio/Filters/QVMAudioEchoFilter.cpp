/*
 * Adds fading repeats to a voice by keeping a history of the dry input and mixing older stretches
 * of it into each block. The constructor turns the settings into sample counts and sizes the
 * history. Each block is first appended to that history, then the echoes are read back at
 * multiples of the delay and mixed in. Once stoppedSampleCount_ is no longer zero, the history
 * takes no more samples and the output is attenuated further.
 */
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioEchoFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"

namespace {

constexpr uint32_t kEchoMinimumHistory = 160000;

// Values that are not numbers, or are 0 or below, count as 0, and large ones stop at UINT32_MAX,
// because converting an out-of-range double to an unsigned integer is undefined.
uint32_t echoSettingUnsigned(const fnd::Value& v) {
  if (v.isNumber()) {
    const double d = v.doubleValue();
    if (d <= 0) return 0;
    if (d >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(d);
  }
  return 0;
}

}  // namespace

QVMAudioEchoFilter::QVMAudioEchoFilter(const fnd::Value& settings)
    : QVMAudioFilter(settings),
      volumeDecreaseRate_(static_cast<float>(settings["volumeDecreaseRate"].doubleValue())),
      repeat_(echoSettingUnsigned(settings["repeat"])),
      delayTime_(static_cast<float>(settings["delayTime"].doubleValue())) {
  const float product = delayTime_ * 16000.0f;
  delaySampleCount_ = product > 0 && product < 4294967295.0f ? static_cast<uint32_t>(product) : 0;
  // With a delay of 0.5 s and repeat 7, the delay is 8000 samples and 56000 are wanted, so the
  // minimum of 160000 applies. The upper cap limits this first allocation; ensureHistoryFor can
  // still grow it.
  const uint64_t wanted = static_cast<uint64_t>(delaySampleCount_) * repeat_;
  buffer_.assign(static_cast<size_t>(std::max<uint64_t>(std::min<uint64_t>(wanted, 1u << 26), kEchoMinimumHistory)), 0);
  delayAfterStopSampleCount_ = delaySampleCount_ * std::min<uint32_t>(repeat_, 2);
}

float QVMAudioEchoFilter::durationAdded() const {
  if (repeat_ == 0) return 0.0f;
  return static_cast<float>(delaySampleCount_ / 16000);
}

float QVMAudioEchoFilter::volumeOfEchoForRepeat(uint32_t repeat) const {
  return std::pow(volumeDecreaseRate_, static_cast<float>(repeat));
}

void QVMAudioEchoFilter::ensureHistoryFor(uint32_t sampleNumber) {
  // The longest echo of this block reaches delay x (repeat - 1) + n samples
  // back; grow the history at its old end so the latest samples stay last.
  if (repeat_ < 2) return;
  // For a delay of 8000, repeat 7 and a block of 4096 this is 52096, which fits the minimum
  // history.
  const uint64_t needed = static_cast<uint64_t>(delaySampleCount_) * (repeat_ - 1) + sampleNumber;
  if (needed <= buffer_.size()) return;
  std::vector<int16_t> grown(static_cast<size_t>(needed), 0);
  std::copy(buffer_.begin(), buffer_.end(), grown.end() - static_cast<ptrdiff_t>(buffer_.size()));
  buffer_.swap(grown);
}

void QVMAudioEchoFilter::writeToBufferLength(const int16_t* samples, uint32_t length) {
  const size_t size = buffer_.size();
  // A block at least as long as the history replaces it entirely, and just its latest samples are
  // kept.
  if (length >= size) {
    std::memcpy(buffer_.data(), samples + (length - size), size * sizeof(int16_t));
    return;
  }
  // Source and destination overlap here, which memmove allows and memcpy does not.
  std::memmove(buffer_.data(), buffer_.data() + length, (size - length) * sizeof(int16_t));
  std::memcpy(buffer_.data() + (size - length), samples, length * sizeof(int16_t));
}

void QVMAudioEchoFilter::readToBufferDelaySampleCountLength(int16_t* out, uint32_t delaySampleCount,
                                                            uint32_t length) const {
  // With a delay of 8000, a length of 1000 and a history of 160000, the samples come from indexes
  // 151000 to 151999.
  const uint64_t back = static_cast<uint64_t>(delaySampleCount) + length;
  const size_t size = buffer_.size();
  // Samples from before the history began are silence.
  for (uint32_t k = 0; k < length; ++k) {
    const uint64_t fromEnd = back - k;  // 1..back
    out[k] = fromEnd <= size ? buffer_[size - static_cast<size_t>(fromEnd)] : 0;
  }
}

void QVMAudioEchoFilter::doRepeatOnSamplesSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  if (sampleNumber == 0) return;
  ensureHistoryFor(sampleNumber);
  // This must come before the mixing: reads count back from the end of a history that includes
  // this block, and storing dry samples keeps echoes from being echoed again.
  if (stoppedSampleCount_ == 0) writeToBufferLength(samples, sampleNumber);
  if (echo_.size() < sampleNumber) echo_.resize(sampleNumber);
  // Counting starts at 1 because the block already holds the voice itself. A rate of 0.5 with
  // repeat 7 gives six echoes, at volumes from 0.5 down to 0.015625.
  for (uint32_t i = 1; i < repeat_; ++i) {
    readToBufferDelaySampleCountLength(echo_.data(), delaySampleCount_ * i, sampleNumber);
    const float volume = volumeOfEchoForRepeat(i);
    for (uint32_t k = 0; k < sampleNumber; ++k) {
      const int16_t echo = QVMAudioFilterUtility::saturatedSample(static_cast<float>(echo_[k]) * volume);
      samples[k] = QVMAudioFilterUtility::mixed(samples[k], echo);
    }
  }
  if (stoppedSampleCount_ != 0) {
    const double fade = static_cast<double>(volumeDecreaseRate_) * 0.7;
    for (uint32_t k = 0; k < sampleNumber; ++k) {
      samples[k] = QVMAudioFilterUtility::saturatedSample(samples[k] * fade);
    }
  }
}

uint32_t QVMAudioEchoFilter::doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  doRepeatOnSamplesSampleNumber(samples, sampleNumber);
  // During the input every sample goes out (also with no tail at all); after it,
  // the rest of the tail.
  if (stoppedSampleCount_ == 0) return sampleNumber;
  return std::min(sampleNumber, static_cast<uint32_t>(stoppedSampleCount_ - delayAfterStopSampleCount_));
}
