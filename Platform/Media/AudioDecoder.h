// AudioDecoder: any local audio file (CAF of PCM or AAC, WAV, MP3, M4A, ...) as
// interleaved signed 16-bit samples at a chosen rate and channel count.
//
// Contract:
// - CAF files are read by our own reader (so a recording whose "data" chunk
//   still says -1, or AAC without a cookie, decodes); everything else through
//   libavformat and libavcodec. Resampling and channel mixing go through
//   libswresample; when no conversion is needed samples pass unchanged.
// - AAC from a CAF file drops its priming frames and its remainder (the packet
//   table's counts), so the output has exactly the valid frames.
// - Every call answers a status, as the file and codec calls do: read() gives
//   its frame count through an out parameter, so a failure's code is never
//   taken for a number of frames. A decode failure ends the decoder: the frames
//   before it were delivered by earlier calls, this and every later call
//   answers the failure's status with 0 frames.
// - A file that ends without giving one frame ends in a failure, never in an
//   empty sound: kFileInvalidFileError when it held no audio packet (no data
//   chunk), kCodecFailedError when its codec made nothing of its packets.
// Threading: one object per thread at a time; any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Media/AudioTypes.h"

namespace media {

// Bytes the decoder reads forward from their start (a file that is still
// arriving): read() fills up to size bytes and answers how many, 0 at the end,
// or a negative number to end the stream there (the decoder then ends as at
// the end of the data; the source knows why). The size, when the source knows
// it, lets the length be estimated from the bit rate.
class AudioByteSource {
 public:
  virtual ~AudioByteSource();
  virtual int read(uint8_t* buffer, int size) = 0;
  // How many bytes the stream has in all, -1 while unknown.
  virtual int64_t size() { return -1; }
};

class AudioDecoder {
 public:
  // outRate 0 keeps the source rate, else it is a rate the system plays
  // (isPlayableSampleRate; kParamErr otherwise); outChannels 0 keeps the source
  // channel count, else at most 8. A source at a rate the system cannot play,
  // or of more than 8 channels, is refused (kFileUnsupportedDataFormatError).
  static OSStatus open(const std::string& path, double outRate, uint32_t outChannels,
                       std::unique_ptr<AudioDecoder>* out);
  // The same over a byte stream in a container named as libavformat names it
  // ("mp3"; empty to probe). The source may block in read() until bytes arrive.
  static OSStatus openStream(std::shared_ptr<AudioByteSource> source, const std::string& formatName, double outRate,
                             uint32_t outChannels, std::unique_ptr<AudioDecoder>* out);
  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  // What the file holds: rate, channels and the format id ('lpcm', 'aac ', '.mp3', ...).
  const StreamDescription& sourceFormat() const { return source_; }
  // What read() gives: 16-bit PCM at the output rate and channels.
  const StreamDescription& outputFormat() const { return output_; }
  // Length in seconds as the file states it (packet table, stream or container), 0 when unknown.
  double duration() const { return duration_; }

  // Fills up to `frames` frames (interleaved) into out and sets *framesRead to
  // the frames given, 0 at the end of the file. On a decode failure answers its
  // status (never kNoErr) with *framesRead 0.
  OSStatus read(int16_t* out, int64_t frames, int64_t* framesRead);
  // Whole rest of the file.
  OSStatus readAll(std::vector<int16_t>& out);

 private:
  AudioDecoder();
  static OSStatus openWith(const std::string& path, std::shared_ptr<AudioByteSource> source,
                           const std::string& formatName, double outRate, uint32_t outChannels,
                           std::unique_ptr<AudioDecoder>* out);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  StreamDescription source_;
  StreamDescription output_;
  double duration_ = 0;
};

// Decodes a whole file (convenience for tests and tools).
OSStatus decodeAudioFile(const std::string& path, double outRate, uint32_t outChannels, std::vector<int16_t>& out);
// Duration in seconds of any audio file the decoder opens; a negative status when it cannot.
OSStatus audioFileDuration(const std::string& path, double* seconds);

}  // namespace media
