// AACFileConverter: turns an audio file (a PCM recording, or anything the
// decoder opens) into AAC in a CAF file, on a thread of its own.
//
// Contract:
// - The destination is AAC-LC in CAF with the source's channel count (mono or
//   stereo) and rate (16 kHz stays 16 kHz; a rate AAC has no index for becomes
//   16 kHz), with a packet table (priming and remainder frames) and a codec
//   cookie, so other tools decode exactly the source's length.
// - Exactly one of the two blocks runs, on the main queue, unless the converter
//   was cancelled first: then neither runs.
// - The file is built beside the destination and renamed into place on success,
//   so a failed or cancelled conversion leaves no destination file.
// - cancel() and the destructor stop the work and wait for the thread (at most
//   one block of 10240 frames); call them on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Platform/Media/AudioTypes.h"

namespace media {

class AACFileConverter {
 public:
  AACFileConverter(std::string srcPath, std::string dstPath, std::function<void()> success,
                   std::function<void(OSStatus)> failure);
  ~AACFileConverter();
  AACFileConverter(const AACFileConverter&) = delete;
  AACFileConverter& operator=(const AACFileConverter&) = delete;

  // Bit rate per file; 0 (the default) picks 32 kb/s per channel.
  void setBitRate(uint32_t bitRate) { bitRate_ = bitRate; }
  void start();
  void cancel();
  bool isRunning() const;

  // The conversion itself, on the calling thread. cancelled may be null.
  static OSStatus convert(const std::string& srcPath, const std::string& dstPath, uint32_t bitRate,
                          const std::atomic<bool>* cancelled = nullptr);

 private:
  struct Shared;
  std::string src_, dst_;
  uint32_t bitRate_ = 0;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace media
