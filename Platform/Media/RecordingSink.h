// RecordingSink: an output device on the clock that keeps what it was given.
// While it runs it takes floor(t x rate) frames by clock time t after its first
// start; samples() holds every mixed frame in order (silence where nothing
// played), so tests read exactly what a listener would have heard and when.
#pragma once

#include <vector>

#include "Platform/Media/AudioDevice.h"

namespace media {

class RecordingSink : public AudioOutputDevice {
 public:
  RecordingSink(double rate, uint32_t channels, bool keepSamples = true);
  double sampleRate() const override { return rate_; }
  uint32_t channels() const override { return channels_; }
  OSStatus start() override;
  void stop() override;
  size_t framesWanted() override;
  void write(const int16_t* frames, size_t count) override;
  double timeWhenWanted(size_t count) const override;

  const std::vector<int16_t>& samples() const { return samples_; }
  int64_t framesWritten() const { return written_; }
  // Clock time of frame 0 (the first start).
  double startTime() const { return startTime_; }
  bool isRunning() const { return running_; }

 private:
  double rate_;
  uint32_t channels_;
  bool keep_;
  bool running_ = false;
  bool started_ = false;
  double startTime_ = 0;
  int64_t written_ = 0;
  int64_t stoppedAt_ = 0;  // frames when it last stopped
  double resumeTime_ = 0;  // clock time of the last start
  std::vector<int16_t> samples_;
};

}  // namespace media
