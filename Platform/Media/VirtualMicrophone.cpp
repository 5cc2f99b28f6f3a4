/*
 * Simulates capture by turning elapsed clock time into a count of frames, with no thread or buffer
 * filling behind it. start() pins a clock time to a frame index, available() counts from that
 * pair, and read() makes the samples on demand and moves the index on. stop() moves the index to
 * the present, so the next start() carries on from there.
 */
#include "Platform/Media/VirtualMicrophone.h"

#include <cmath>

#include "Platform/Foundation/Clock.h"
#include "Platform/Media/AudioDecoder.h"

namespace media {

namespace {
// Clock times are doubles near 1.7e9 s (a resolution of about 0.24 us): a frame
// boundary computed from them may land a hair early, so count with a margin.
constexpr double kMicFrameMargin = 0.05;
}  // namespace

VirtualMicrophone::VirtualMicrophone(double rate, uint32_t channels, Generator generator)
    : rate_(rate), channels_(channels), generator_(std::move(generator)) {}

OSStatus VirtualMicrophone::fromFile(const std::string& path, double rate, uint32_t channels,
                                     std::shared_ptr<VirtualMicrophone>* out) {
  if (!out) return kParamErr;
  std::vector<int16_t> samples;
  if (OSStatus s = decodeAudioFile(path, rate, channels, samples)) return s;
  auto mic = std::make_shared<VirtualMicrophone>(rate, channels);
  mic->setSamples(std::move(samples));
  *out = std::move(mic);
  return kNoErr;
}

OSStatus VirtualMicrophone::start() {
  if (running_) return kNoErr;
  running_ = true;
  startTime_ = fnd::now();
  startFrame_ = next_;
  return kNoErr;
}

void VirtualMicrophone::stop() {
  // Frames captured but not read are dropped.
  if (running_)
    next_ = startFrame_ + int64_t(std::max(0.0, std::floor((fnd::now() - startTime_) * rate_ + kMicFrameMargin)));
  running_ = false;
}

size_t VirtualMicrophone::available() {
  if (!running_) return 0;
  double captured = std::floor((fnd::now() - startTime_) * rate_ + kMicFrameMargin);
  // At 16000 Hz, started at frame 800, 1600 frames are captured after 0.1 s, so total is 2400;
  // with next_ at 2000, 400 can be read.
  int64_t total = startFrame_ + int64_t(std::max(0.0, captured));
  return total > next_ ? size_t(total - next_) : 0;
}

size_t VirtualMicrophone::read(int16_t* out, size_t frames) {
  size_t n = std::min(frames, available());
  for (size_t i = 0; i < n; ++i) {
    int64_t f = next_ + int64_t(i);
    for (uint32_t c = 0; c < channels_; ++c) {
      int16_t v = 0;
      // A generator takes precedence over samples. Past the last sample v stays 0, yet the frames
      // still count as read.
      if (generator_) {
        v = generator_(f, c);
      } else if (size_t(f) * channels_ + c < samples_.size()) {
        v = samples_[size_t(f) * channels_ + c];
      }
      out[i * channels_ + c] = v;
    }
  }
  next_ += int64_t(n);
  return n;
}

double VirtualMicrophone::timeWhenAvailable(size_t count) const {
  if (!running_) return std::numeric_limits<double>::infinity();
  // The inverse of available(): the time at which count unread frames will be waiting, which is
  // already past if they are.
  return startTime_ + double(next_ + int64_t(count) - startFrame_) / rate_;
}

}  // namespace media
