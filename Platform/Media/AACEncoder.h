// AACEncoder: AAC-LC packets from interleaved signed 16-bit samples, through
// libavcodec's own AAC encoder.
//
// Contract:
// - Packets are 1024 frames each; the first primingFrames() frames of the decoded
//   stream are encoder delay. A packet never exceeds maxPacketSize() bytes (768
//   per channel).
// - encode() may be fed any number of frames; whole packets come out as soon as
//   the encoder gives them. finish() pads the last packet and drains the encoder;
//   remainderFrames() then tells how many decoded frames at the end are padding.
// - audioSpecificConfig() is the decoder configuration (2 bytes for LC);
//   esdsCookie() wraps it in an elementary-stream descriptor, the cookie a CAF
//   file of AAC carries.
// Threading: one object per thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Media/AudioTypes.h"

namespace media {

class AACEncoder {
 public:
  // bitRate 0 picks 32000 per channel.
  static OSStatus make(double sampleRate, uint32_t channels, uint32_t bitRate, std::unique_ptr<AACEncoder>* out);
  ~AACEncoder();
  AACEncoder(const AACEncoder&) = delete;
  AACEncoder& operator=(const AACEncoder&) = delete;

  // Appends finished packets to data and their descriptions (offsets into data).
  OSStatus encode(const int16_t* interleaved, size_t frames, std::vector<uint8_t>& data,
                  std::vector<PacketDescription>& packets);
  OSStatus finish(std::vector<uint8_t>& data, std::vector<PacketDescription>& packets);

  StreamDescription format() const;
  uint32_t primingFrames() const;
  uint32_t remainderFrames() const;  // valid after finish()
  uint32_t maxPacketSize() const { return 768 * channels_; }
  uint32_t bitRate() const { return bitRate_; }
  int64_t framesIn() const { return framesIn_; }
  int64_t packetsOut() const { return packetsOut_; }
  const std::vector<uint8_t>& audioSpecificConfig() const { return asc_; }
  std::vector<uint8_t> esdsCookie() const;

 private:
  AACEncoder() = default;
  OSStatus sendFrame(bool flush, std::vector<uint8_t>& data, std::vector<PacketDescription>& packets);
  OSStatus drain(std::vector<uint8_t>& data, std::vector<PacketDescription>& packets);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  double sampleRate_ = 0;
  uint32_t channels_ = 0;
  uint32_t bitRate_ = 0;
  int64_t framesIn_ = 0;
  int64_t packetsOut_ = 0;
  bool finished_ = false;
  std::vector<uint8_t> asc_;
  std::vector<float> pending_;  // planar: channels_ blocks of 1024
  size_t pendingFrames_ = 0;
};

// The decoder configuration inside an elementary-stream descriptor cookie (also
// accepts a bare configuration, and the descriptor with a 4-byte version prefix).
std::vector<uint8_t> audioSpecificConfigFromCookie(const std::vector<uint8_t>& cookie);
// Keeps libav's informational chatter off stderr (errors still show); once per process.
void quietCodecLogs();
// The 2-byte LC configuration for a rate and channel count (empty when the rate has no index).
std::vector<uint8_t> makeAudioSpecificConfig(double sampleRate, uint32_t channels);

}  // namespace media
