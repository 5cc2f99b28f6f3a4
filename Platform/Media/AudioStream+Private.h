// What the stream's files (AudioStream.cpp and its +Decode and +Network
// parts) share among themselves and with nobody else: the tuning, the state
// the main thread and the two workers share under one lock, and the workers'
// entry points.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioStream.h"

namespace media {

namespace {

// Output: three buffers of a tenth of a second; playing starts once three
// tenths are decoded; the decoded samples held ahead are at most a second.
constexpr double kStreamBufferSeconds = 0.1;
constexpr int kStreamBufferCount = 3;
constexpr double kStreamStartSeconds = 0.3;
constexpr double kStreamFifoSeconds = 1.0;
constexpr int64_t kStreamDecodeFrames = 2048;
// Network: the ranges file is written every quarter megabyte; a transfer that
// brings nothing three times in a row ends the stream's network.
constexpr size_t kStreamRangesSaveBytes = 256 * 1024;
constexpr int kStreamMaxFailures = 3;
// A bit rate to start with when neither a length nor a duration is known (128 kb/s).
constexpr double kStreamDefaultBytesPerSecond = 16000;

inline fnd::ErrorRef streamError(int code, const std::string& description, fnd::Dictionary info = {}) {
  info.set(fnd::kLocalizedDescriptionKey, fnd::Value(description));
  return fnd::Error::make(kAudioStreamErrorDomain, code, std::move(info));
}

}  // namespace

// A worker thread's share of fnd::Activity: counted while it works, not while
// it sleeps; whoever wakes it counts it from that moment, so a virtual clock
// never moves between the wake and the worker's first step. Every member is
// called with the stream's lock held.
class StreamWorkerActivity {
 public:
  // By the thread that starts the worker.
  void beginAtStart() {
    holding_ = true;
    fnd::Activity::begin();
  }
  template <class Pred>
  void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Pred pred) {
    while (!pred()) {
      if (holding_) {
        holding_ = false;
        fnd::Activity::end();
      }
      sleeping_ = true;
      cv.wait(lock);
      sleeping_ = false;
      if (handed_) {
        handed_ = false;
        holding_ = true;
      }
    }
    if (!holding_) {
      holding_ = true;
      fnd::Activity::begin();
    }
  }
  void wake(std::condition_variable& cv) {
    if (sleeping_ && !handed_) {
      handed_ = true;
      fnd::Activity::begin();
    }
    cv.notify_all();
  }
  void finish() {
    if (holding_) fnd::Activity::end();
    if (handed_) fnd::Activity::end();
    holding_ = handed_ = false;
  }

 private:
  bool holding_ = false;
  bool sleeping_ = false;
  bool handed_ = false;
};

// ---- What the threads share ---------------------------------------------------------------------

struct AudioStream::Shared {
  std::mutex mutex;
  std::condition_variable readerCv, decoderCv;
  StreamWorkerActivity readerActivity, decoderActivity;
  std::string url;
  std::unique_ptr<RangedCacheFile> cache;
  // The container the decoder opens: MP3 (the file type) unless the data is a
  // CAF, as recordings and voice clips are kept. Decided once per stream from
  // the data's first bytes, or from the reply's type while they are missing.
  std::string formatName = "mp3";
  bool containerKnown = false;
  std::string replyType;  // the reply's content type, lower case, once one came
  double bufferSeconds = 16;
  double presetDuration = 0;
  bool bitRateCorrection = false;
  std::function<void()> notifyMain;

  bool stopping = false;
  uint64_t generation = 0;  // a seek starts a new one
  double seekTime = 0;      // where the current generation starts
  int64_t decodePos = 0;    // the next byte the decoder reads
  int64_t wantPos = -1;     // a byte the decoder waits for

  bool networkDone = false;  // nothing more comes from the network
  fnd::ErrorRef networkError;
  uint64_t networkBytes = 0;

  std::deque<int16_t> fifo;
  size_t fifoCapacity = 0;
  size_t startSamples = 0;
  StreamDescription format;  // sample rate 0 until the decoder is open
  double decoderDuration = 0;
  bool decoderEnded = false;
  fnd::ErrorRef decoderError;
  bool mainWaiting = true;

  double durationLocked() const {
    if (bitRateCorrection && decoderDuration > 0) return decoderDuration;
    return presetDuration > 0 ? presetDuration : decoderDuration;
  }
  double bytesPerSecondLocked() const {
    double d = durationLocked();
    int64_t length = cache->contentLength();
    return d > 0 && length > 0 ? double(length) / d : kStreamDefaultBytesPerSecond;
  }
  // The byte where a time starts; -1 while the length or the duration is unknown.
  int64_t byteForTimeLocked(double t) const {
    double d = durationLocked();
    int64_t length = cache->contentLength();
    if (d <= 0 || length <= 0) return -1;
    return std::clamp<int64_t>(int64_t(t / d * double(length)), 0, length);
  }
  // Where the decoder reads next (or waits).
  int64_t playPositionLocked() const { return wantPos >= 0 ? wantPos : decodePos; }
  void tellMainLocked() {
    if (notifyMain) notifyMain();
  }
};

namespace {

using Shared = AudioStream::Shared;

}  // namespace

// The workers, each on a thread of its own for the life of one run of the
// stream (+Decode and +Network).
void streamDecoderMain(std::shared_ptr<Shared> s);
void streamReaderMain(std::shared_ptr<Shared> s);

}  // namespace media
