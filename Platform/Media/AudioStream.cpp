/*
 * Plays an audio stream from the main thread: it starts a decoder thread and, when there is a URL,
 * a network thread, and moves the decoded samples into the buffers of an output queue. Samples go
 * from the shared fifo through fillBuffers into the queue, and a played buffer comes back through
 * outputBufferDone to be filled again. decoderDidProduce turns waiting into playing once enough is
 * decoded, and finishOrEndEarly closes a run. The fifo, flags and seek position in Shared are
 * guarded by its mutex; the stream's own fields have no lock and rely on the main thread.
 */
#include "Platform/Media/AudioStream.h"
#include "Platform/Media/AudioStream+Private.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioQueue.h"
#include "Platform/Media/AudioSession.h"

namespace media {

// ---- The stream on the main thread ------------------------------------------------------------------

struct AudioStream::Output {
  std::shared_ptr<AudioQueue> queue;
  StreamDescription format;
  uint32_t bufferFrames = 0;
  std::vector<AudioQueueBuffer*> all;
  // Buffers the queue does not hold: fillBuffers takes from the back, outputBufferDone puts back.
  std::vector<AudioQueueBuffer*> free;
  // Buffers handed to the queue and not yet returned. Zero while playing means the output has run
  // dry, either at the end or because the decoder is late.
  size_t enqueued = 0;
  // Stops the queue at once; nothing stays queued, so every buffer is free.
  void reset() {
    if (queue) queue->stop(true);
    free = all;
    enqueued = 0;
  }
};

// setState and startWorkers call shared_from_this, so the stream must be owned by a shared_ptr
// before it is played.
std::shared_ptr<AudioStream> AudioStream::make(const std::string& url, const std::string& cachePath) {
  return std::make_shared<AudioStream>(url, cachePath);
}

AudioStream::AudioStream(std::string url, std::string cachePath)
    : url_(std::move(url)), cachePath_(std::move(cachePath)) {
  fnd::assertMainThread();
  // The observer captures a bare pointer, so the destructor has to remove it before anything else
  // goes.
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, kSessionInterruptionNotification, [this](const fnd::Notification& n) {
        interruptionChanged(n.userInfo[kSessionInterruptionTypeKey].int64Value() == kInterruptionBegin);
      });
}

AudioStream::~AudioStream() {
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
  stopWorkers();
  if (output_ && output_->queue) output_->queue->dispose(true);
}

void AudioStream::setState(State state) {
  if (state == state_) return;
  state_ = state;
  // Reported on a later turn, with the stream as the sender even when it is
  // replaced meanwhile.
  auto self = std::static_pointer_cast<AudioStream>(shared_from_this());
  // The state is captured by value: two changes in one turn post two notifications, each with its
  // own state, though state_ has already moved on.
  fnd::RunLoop::main().perform([self, state] {
    fnd::NotificationCenter::defaultCenter().post(kAudioStreamStateDidChangeNotification, self,
                                                  fnd::Dictionary{{"state", fnd::Value(int64_t(state))}});
  });
}

void AudioStream::setSessionCategory(const std::string& category) {
  category_ = category;
  // Applied at once only while the stream is active; otherwise it is kept for the next run that
  // play starts.
  if (state_ == kPlaying || state_ == kWaitingForData) AudioSession::shared().setCategory(category);
}

std::string AudioStream::currentCategory() const { return AudioSession::shared().category(); }

bool AudioStream::bluetoothOutputAvailable() const {
  for (const AudioPort& port : AudioSession::shared().currentRoute().outputs)
    if (port.type.rfind("Bluetooth", 0) == 0) return true;
  return false;
}

void AudioStream::setHeadsetRouting(bool headset) {
  headsetRouting_ = headset;
  applyRoute();
}

void AudioStream::applyRoute() {
  // False forces the speaker; true lifts the override.
  AudioSession::shared().overrideOutputAudioPort(headsetRouting_ ? OutputOverride::None : OutputOverride::Speaker);
}

// Builds a fresh Shared for each run and starts the threads on it. The settings are copied in
// before any thread exists, so they need no lock here. On failure error_ is set and shared_ is
// left as it was.
bool AudioStream::startWorkers() {
  std::unique_ptr<RangedCacheFile> cache;
  fnd::ErrorRef error =
      url_.empty() ? RangedCacheFile::openWhole(cachePath_, &cache) : RangedCacheFile::open(cachePath_, &cache);
  if (error) {
    error_ = streamError(kAudioStreamCacheError, "The cache file could not be opened.",
                         {{fnd::kUnderlyingErrorKey, fnd::Value(error)}});
    return false;
  }
  cache->setScrambler(scrambler_);
  auto s = std::make_shared<Shared>();
  s->url = url_;
  s->cache = std::move(cache);
  s->bufferSeconds = bufferSeconds_ > 0 ? bufferSeconds_ : 16;
  s->presetDuration = presetDuration_;
  s->bitRateCorrection = bitRateCorrection_;
  s->seekTime = startTime_;
  std::weak_ptr<AudioStream> weak = std::static_pointer_cast<AudioStream>(shared_from_this());
  // Weak, because the closure is stored inside Shared itself: a strong pointer would be a cycle
  // and keep it alive for good.
  std::weak_ptr<Shared> weakShared = s;
  s->notifyMain = [weak, weakShared] {
    // The workers call this with the lock held and decoderDidProduce takes the same lock, so the
    // report has to go through the run loop instead of being a direct call.
    fnd::RunLoop::main().perform([weak, weakShared] {
      auto self = weak.lock();
      // Reports of workers this stream no longer runs are dropped.
      if (self && self->shared_ && self->shared_ == weakShared.lock()) self->decoderDidProduce();
    });
  };
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    s->decoderActivity.beginAtStart();
    if (url_.empty()) {
      // Without a URL the cache file is the whole source: no reader thread is started, and the
      // decoder must not wait for one.
      s->networkDone = true;
    } else {
      s->readerActivity.beginAtStart();
    }
  }
  shared_ = s;
  // Detached, so stopping never blocks the main thread on a transfer. Each thread holds its own
  // reference to Shared, which therefore outlives the stream if need be.
  std::thread(streamDecoderMain, s).detach();
  if (!url_.empty()) std::thread(streamReaderMain, s).detach();
  return true;
}

// Lets the workers go without waiting for them. Their byte count and duration are taken over
// first, since shared_ is dropped at the end.
void AudioStream::stopWorkers() {
  if (!shared_) return;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    networkBytesSoFar_ += shared_->networkBytes;
    if (decoderDuration_ <= 0) decoderDuration_ = shared_->decoderDuration;
    // Set under the lock and followed by both wakes, so a sleeping worker rechecks its condition
    // and sees it.
    shared_->stopping = true;
    shared_->notifyMain = nullptr;
    shared_->readerActivity.wake(shared_->readerCv);
    shared_->decoderActivity.wake(shared_->decoderCv);
  }
  shared_.reset();
}

void AudioStream::play() {
  fnd::assertMainThread();
  if (state_ == kPlaying || state_ == kWaitingForData) return;
  if (state_ == kPaused && shared_) {
    // What is queued or decoded plays on at once; else it waits for data.
    if (output_ && output_->queue) {
      fillBuffers();
      if (output_->enqueued > 0) {
        startOutput();
        return;
      }
    }
    setState(kWaitingForData);
    // Reports that came during the pause were ignored, as the state was not waiting, so the fifo
    // has to be looked at now.
    decoderDidProduce();
    return;
  }
  // A new run: where a stop left it, at the start after the end, or where a
  // seek before play put it.
  if (state_ == kFinished) startTime_ = 0;
  // A stoppedAt_ of -1 means no stop position is held, for instance after a seek while stopped;
  // startTime_ then stands.
  if (state_ == kStopped && stoppedAt_ >= 0) startTime_ = stoppedAt_;
  stoppedAt_ = -1;
  error_ = nullptr;
  stopWorkers();
  if (output_) output_->reset();
  AudioSession& session = AudioSession::shared();
  std::string category = category_.empty() ? kSessionCategoryPlayAndRecord : category_;
  // An available Bluetooth output overrides the chosen category for this run.
  if (bluetoothOutput_ && bluetoothOutputAvailable()) category = kSessionCategoryPlayback;
  session.setCategory(category);
  session.setActive(true);
  applyRoute();
  // Waiting before the workers run, so that their first report finds it so.
  setState(kWaitingForData);
  if (!startWorkers()) setState(kPaused);
}

void AudioStream::pause() {
  fnd::assertMainThread();
  if (state_ != kPlaying && state_ != kWaitingForData) return;
  if (output_ && output_->queue) output_->queue->pause();
  setState(kPaused);
}

void AudioStream::stop() {
  fnd::assertMainThread();
  // Read before the output is dropped, since currentTime needs the queue's clock. A second stop
  // keeps the first position.
  if (state_ != kStopped) stoppedAt_ = state_ == kFinished ? 0 : currentTime();
  stopWorkers();
  if (output_ && output_->queue) {
    output_->queue->stop(true);
    output_->queue->dispose(true);
  }
  output_.reset();
  setState(kStopped);
}

void AudioStream::seekToTime(double seconds) {
  fnd::assertMainThread();
  seconds = std::max(0.0, seconds);
  // With no workers running there is nothing to move: the time is just the start of the next run.
  if (!shared_) {
    startTime_ = seconds;
    stoppedAt_ = -1;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // The new generation marks the workers' current position as outdated. Old samples, the old end
    // or error, and the byte waited for all belong to the previous one and are cleared in the same
    // locked step, so no worker sees a mixture.
    ++shared_->generation;
    shared_->seekTime = seconds;
    shared_->fifo.clear();
    shared_->decoderEnded = false;
    shared_->decoderError = nullptr;
    shared_->wantPos = -1;
    shared_->mainWaiting = true;
    shared_->readerActivity.wake(shared_->readerCv);
    shared_->decoderActivity.wake(shared_->decoderCv);
  }
  error_ = nullptr;
  if (output_ && output_->queue) {
    output_->reset();
    double sample = 0;
    // The queue's clock is not assumed to restart at zero, so its present reading becomes the new
    // origin for currentTime.
    if (output_->queue->getCurrentTime(&sample) == kNoErr) baseSampleTime_ = sample;
  }
  startTime_ = seconds;
  if (state_ == kPlaying) setState(kWaitingForData);
  if (state_ == kFinished) setState(kWaitingForData);
}

// Makes the output once the decoder has published its format; until then the sample rate is 0 and
// nothing happens. A queue with the same rate and channel count is kept, any other is disposed of
// and replaced.
void AudioStream::ensureQueue() {
  StreamDescription format;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    format = shared_->format;
    decoderDuration_ = shared_->decoderDuration;
  }
  if (format.sampleRate <= 0) return;
  if (output_ && output_->queue && output_->format.sampleRate == format.sampleRate &&
      output_->format.channelsPerFrame == format.channelsPerFrame)
    return;
  if (output_ && output_->queue) output_->queue->dispose(true);
  output_ = std::make_unique<Output>();
  output_->format = format;
  // The stream owns the queue and the queue holds the callback, so a strong pointer here would
  // keep both alive.
  std::weak_ptr<AudioStream> weak = std::static_pointer_cast<AudioStream>(shared_from_this());
  auto callback = [weak](AudioQueue&, AudioQueueBuffer* buffer) {
    if (auto self = weak.lock()) self->outputBufferDone(buffer);
  };
  std::shared_ptr<AudioQueue> queue;
  if (AudioQueue::newOutput(format, callback, &queue) != kNoErr) {
    output_.reset();
    return;
  }
  output_->queue = queue;
  // At 44100 Hz a tenth of a second is 4410 frames; with 4 bytes a frame each buffer is 17640
  // bytes.
  output_->bufferFrames = uint32_t(format.sampleRate * kStreamBufferSeconds);
  for (int i = 0; i < kStreamBufferCount; ++i) {
    AudioQueueBuffer* buffer = nullptr;
    // A buffer that cannot be allocated is left out, and the stream plays with those it got.
    if (queue->allocateBuffer(output_->bufferFrames * format.bytesPerFrame, &buffer) == kNoErr)
      output_->all.push_back(buffer);
  }
  output_->free = output_->all;
  queue->createTimeline();
  if (metering_) {
    uint32_t on = 1;
    queue->setProperty(kQueuePropertyEnableLevelMetering, sizeof on, &on);
  }
  double sample = 0;
  queue->getCurrentTime(&sample);
  baseSampleTime_ = sample;
}

size_t AudioStream::fillBuffers() {
  if (!output_ || !output_->queue || !shared_) return 0;
  const uint32_t channels = output_->format.channelsPerFrame;
  size_t filled = 0;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  while (!output_->free.empty() && !shared_->fifo.empty()) {
    AudioQueueBuffer* buffer = output_->free.back();
    // The fifo counts single samples, not frames: 4410 frames of stereo are 8820 samples. The last
    // buffer may be shorter, which byteSize tells the queue.
    size_t samples = std::min<size_t>(size_t(output_->bufferFrames) * channels, shared_->fifo.size());
    auto* out = static_cast<int16_t*>(buffer->data);
    std::copy_n(shared_->fifo.begin(), samples, out);
    shared_->fifo.erase(shared_->fifo.begin(), shared_->fifo.begin() + std::ptrdiff_t(samples));
    buffer->byteSize = uint32_t(samples * sizeof(int16_t));
    if (output_->queue->enqueueBuffer(buffer) != kNoErr) break;
    output_->free.pop_back();
    ++output_->enqueued;
    ++filled;
  }
  // Samples were taken out, so a decoder waiting for room can go on.
  if (filled) shared_->decoderActivity.wake(shared_->decoderCv);
  return filled;
}

// Needs an existing queue, which the callers check. A failed start ends the whole run: workers
// stopped, buffers freed, state kFailed.
bool AudioStream::startOutput() {
  OSStatus status = output_->queue->start();
  if (status == kNoErr) {
    setState(kPlaying);
    return true;
  }
  if (status == kSessionHardwareInUse && !softwareDecoder_) {
    auto self = std::static_pointer_cast<AudioStream>(shared_from_this());
    fnd::RunLoop::main().perform(
        [self] { fnd::NotificationCenter::defaultCenter().post(kAudioStreamHardwareDecoderInUseNotification, self); });
  }
  error_ =
      streamError(kAudioStreamOutputError, "The audio output could not be started.", {{"status", fnd::Value(status)}});
  stopWorkers();
  output_->reset();
  setState(kFailed);
  return false;
}

void AudioStream::decoderDidProduce() {
  if (!shared_ || state_ != kWaitingForData) return;
  ensureQueue();
  size_t available;
  bool ended;
  size_t enough;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    available = shared_->fifo.size();
    ended = shared_->decoderEnded;
    enough = shared_->startSamples;
    // Not enough yet: the decoder tells once there is (it checks under this lock).
    if (available < enough && !ended) shared_->mainWaiting = true;
  }
  if (!output_ || !output_->queue) {
    // The decoder ended without ever giving a usable output, so there is nothing to play out.
    if (ended) finishOrEndEarly();
    return;
  }
  // An ended decoder passes even below the threshold, otherwise a clip shorter than the start
  // amount would never play.
  if (available < enough && !ended) return;
  fillBuffers();
  if (output_->enqueued == 0) {
    finishOrEndEarly();
    return;
  }
  startOutput();
}

void AudioStream::outputBufferDone(AudioQueueBuffer* buffer) {
  // A late callback may carry a buffer of a queue already replaced. It is only compared by address
  // here, never read.
  if (!output_ || std::find(output_->all.begin(), output_->all.end(), buffer) == output_->all.end()) return;
  output_->free.push_back(buffer);
  if (output_->enqueued > 0) --output_->enqueued;
  // While paused the buffer is just put back; play fills it again.
  if (state_ != kPlaying || !shared_) return;
  fillBuffers();
  if (output_->enqueued > 0) return;
  bool ended;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    ended = shared_->decoderEnded && shared_->fifo.empty();
  }
  if (ended) {
    finishOrEndEarly();
    return;
  }
  // The decoder fell behind: wait for it with the output paused.
  output_->queue->pause();
  setState(kWaitingForData);
  // Samples may have arrived since fillBuffers found none. This looks again, and if there are
  // still too few it asks the decoder for a report.
  decoderDidProduce();
}

void AudioStream::finishOrEndEarly() {
  fnd::ErrorRef why;
  if (shared_) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    why = shared_->decoderError;
  }
  if (output_) output_->reset();
  if (why) {
    // The data ended early: what came has played.
    error_ = why;
    setState(kPaused);
    return;
  }
  // Has to be read before the state changes, because once finished currentTime returns this very
  // field.
  finishedTime_ = currentTime();
  stopWorkers();
  // At the end the length is known exactly: what played.
  if (bitRateCorrection_ && startTime_ == 0) decoderDuration_ = finishedTime_;
  setState(kFinished);
}

void AudioStream::interruptionChanged(bool began) {
  // The end of an interruption does nothing: the stream stays paused until play is called.
  if (began) pause();
}

// With bit rate correction the decoder's figure wins, otherwise the preset one does; each falls
// back on the other. Shared::durationLocked follows the same rule for the workers, so change both
// together.
double AudioStream::duration() const {
  if (bitRateCorrection_ && decoderDuration_ > 0) return decoderDuration_;
  return presetDuration_ > 0 ? presetDuration_ : decoderDuration_;
}

double AudioStream::currentTime() const {
  if (state_ == kFinished) return finishedTime_;
  if (state_ == kStopped) return stoppedAt_ >= 0 ? stoppedAt_ : startTime_;
  // Start of the run or last seek, plus the samples played since. With startTime_ 30, a base of
  // 88200 and a clock at 110250, 22050 samples at 44100 Hz give 30.5 seconds.
  double t = startTime_;
  if (output_ && output_->queue && output_->format.sampleRate > 0) {
    double sample = 0;
    if (output_->queue->getCurrentTime(&sample) == kNoErr)
      t += std::max(0.0, sample - baseSampleTime_) / output_->format.sampleRate;
  }
  double d = duration();
  return d > 0 ? std::min(t, d) : t;
}

double AudioStream::progress() const {
  double d = duration();
  // An unknown duration gives 0 rather than a division by zero.
  return d > 0 ? std::clamp(currentTime() / d, 0.0, 1.0) : 0;
}

float AudioStream::power() const {
  if (!metering_ || !output_ || !output_->queue) return -120;
  // Room for two channels, though only the first one's level is returned; -120 stands for no
  // reading.
  LevelMeterState levels[2];
  uint32_t size = sizeof levels;
  if (output_->queue->getProperty(kQueuePropertyCurrentLevelMeterDB, &size, levels) != kNoErr || size == 0) return -120;
  return levels[0].averagePower;
}

fnd::ErrorRef AudioStream::error() const { return error_; }

uint64_t AudioStream::networkBytes() const {
  if (!shared_) return networkBytesSoFar_;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  // Earlier runs plus the present one. stopWorkers adds a run's count and drops shared_ together,
  // so none is counted twice.
  return networkBytesSoFar_ + shared_->networkBytes;
}

}  // namespace media
