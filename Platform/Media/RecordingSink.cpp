/*
 * Paces output by the clock: framesWanted() is the frames due since the last start() less those
 * already written. Time spent stopped adds none, because start() renews the clock time and the
 * frame count it measures from together.
 */
#include "Platform/Media/RecordingSink.h"

#include <cmath>

#include "Platform/Foundation/Clock.h"

namespace media {

namespace {
constexpr double kSinkFrameMargin = 0.05;  // see VirtualMicrophone: clock doubles land a hair early
}

RecordingSink::RecordingSink(double rate, uint32_t channels, bool keepSamples)
    : rate_(rate), channels_(channels), keep_(keepSamples) {}

OSStatus RecordingSink::start() {
  if (running_) return kNoErr;
  running_ = true;
  resumeTime_ = fnd::now();
  if (!started_) {
    started_ = true;
    startTime_ = resumeTime_;
  }
  stoppedAt_ = written_;
  return kNoErr;
}

void RecordingSink::stop() { running_ = false; }

size_t RecordingSink::framesWanted() {
  if (!running_) return 0;
  double due = std::floor((fnd::now() - resumeTime_) * rate_ + kSinkFrameMargin);
  // At 48000 Hz, restarted with 1000 frames written, 480 are due after 0.01 s, so total is 1480;
  // if written_ has reached 1200, 280 are wanted.
  int64_t total = stoppedAt_ + int64_t(std::max(0.0, due));
  return total > written_ ? size_t(total - written_) : 0;
}

void RecordingSink::write(const int16_t* frames, size_t count) {
  if (keep_) samples_.insert(samples_.end(), frames, frames + count * channels_);
  written_ += int64_t(count);
}

double RecordingSink::timeWhenWanted(size_t count) const {
  if (!running_) return std::numeric_limits<double>::infinity();
  return resumeTime_ + double(written_ + int64_t(count) - stoppedAt_) / rate_;
}

}  // namespace media
