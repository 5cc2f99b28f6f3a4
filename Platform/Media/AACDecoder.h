// AACDecoder: AAC packets to interleaved signed 16-bit samples, through
// libavcodec's AAC decoder. Samples are converted as FFmpeg's own tools convert
// them (round to nearest, saturate), so output equals `ffmpeg -f s16le`.
// Threading: one object per thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Media/AudioTypes.h"

namespace media {

class AACDecoder {
 public:
  // cookie: the file's codec cookie (descriptor or bare configuration), or empty
  // for LC at the given rate and channel count.
  static OSStatus make(double sampleRate, uint32_t channels, const std::vector<uint8_t>& cookie,
                       std::unique_ptr<AACDecoder>* out);
  ~AACDecoder();
  AACDecoder(const AACDecoder&) = delete;
  AACDecoder& operator=(const AACDecoder&) = delete;

  // Decodes one packet and appends its frames to out (interleaved).
  OSStatus decode(const uint8_t* packet, size_t size, std::vector<int16_t>& out);
  // Drains frames the decoder still holds.
  OSStatus finish(std::vector<int16_t>& out);
  uint32_t channels() const { return channels_; }

 private:
  AACDecoder() = default;
  OSStatus receive(std::vector<int16_t>& out);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  uint32_t channels_ = 0;
};

// Float sample to 16 bits the way FFmpeg converts it.
int16_t floatToS16(float v);

}  // namespace media
