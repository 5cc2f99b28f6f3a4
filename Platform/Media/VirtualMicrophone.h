// VirtualMicrophone: a capture device on the clock. Frames "arrive" at the
// device rate while it runs: at clock time t after start, floor(t x rate)
// frames have been captured. Its signal is a generator (frame index, channel)
// or a fixture's samples (then silence); the frame index runs on across
// stops and starts, as the sound in a room does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Media/AudioDevice.h"

namespace media {

class VirtualMicrophone : public AudioInputDevice {
 public:
  using Generator = std::function<int16_t(int64_t frame, uint32_t channel)>;
  VirtualMicrophone(double rate, uint32_t channels, Generator generator = nullptr);
  // The samples of an audio file (any format the decoder reads), at this rate.
  static OSStatus fromFile(const std::string& path, double rate, uint32_t channels,
                           std::shared_ptr<VirtualMicrophone>* out);
  void setSamples(std::vector<int16_t> interleaved) { samples_ = std::move(interleaved); }

  double sampleRate() const override { return rate_; }
  uint32_t channels() const override { return channels_; }
  OSStatus start() override;
  void stop() override;
  size_t available() override;
  size_t read(int16_t* out, size_t frames) override;
  double timeWhenAvailable(size_t count) const override;
  // Frames captured so far (the next frame's index).
  int64_t framesRead() const { return next_; }

 private:
  double rate_;
  uint32_t channels_;
  Generator generator_;
  std::vector<int16_t> samples_;
  bool running_ = false;
  double startTime_ = 0;
  int64_t startFrame_ = 0;  // frame index at start
  int64_t next_ = 0;
};

}  // namespace media
