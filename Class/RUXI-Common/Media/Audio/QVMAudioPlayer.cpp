/*
 * Plays a 16-bit mono PCM file through an output queue, changing the samples on the way. play()
 * sets the queue up on first use, fills its buffers and starts it; after that the queue hands used
 * buffers back to fill(), which reads the next block at currentPacket_, boosts it, cuts it to the
 * regions, filters it and enqueues the result. When the file and the filter's tail run out, fill()
 * clears filling_ and stops the queue, and the finish reaches the delegate through
 * runningChanged(). Failing steps go through fail(), which leaves the latest error in lastError_.
 */
#include "Class/RUXI-Common/Media/Audio/QVMAudioPlayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioPlayerDelegate.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioFile.h"
#include "Platform/Media/AudioQueue.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

constexpr uint32_t kPlayerBufferCount = 3;
// Bounds in bytes for one queue buffer: 327680 and 8192. prepareToPlay() lets the upper one give
// way when a single packet needs more.
constexpr uint32_t kMaxBufferSize = 0x50000;
constexpr uint32_t kMinBufferSize = 0x2000;

std::atomic<bool>& playerSoftwareCodec() {
  // Set when the class is first used, from the device.
  static std::atomic<bool> flag{UIDeviceFWAdditions::useSoftwareAudioEncoder()};
  return flag;
}

// The clamp comes before the cast because converting a float outside the 16-bit range is undefined
// in C++. With a boost of 2, 20000 gives 40000 and becomes 32767; with 1.5, -3 gives -4.5 and
// becomes -4.
int16_t boosted(int16_t s, float boost) {
  // Whole part toward zero, saturated to the 16-bit range.
  const float v = std::clamp(boost * static_cast<float>(s), -32768.0f, 32767.0f);
  return static_cast<int16_t>(v);
}

}  // namespace

bool QVMAudioPlayer::softwareCodec() { return playerSoftwareCodec().load(); }
void QVMAudioPlayer::setSoftwareCodec(bool v) { playerSoftwareCodec().store(v); }

// Records and logs the error, then returns false so that a caller can leave with "return
// fail(...)". An empty userInfo gets the status under "OSStatus"; a filled one is kept as it is.
// It is const, with a mutable lastError_, so that volume() can report too.
bool QVMAudioPlayer::fail(ErrorCode code, media::OSStatus status, fnd::Dictionary userInfo) const {
  if (userInfo.empty()) userInfo.set("OSStatus", fnd::Value(static_cast<int64_t>(status)));
  lastError_ = fnd::Error::make(kQVMAudioErrorDomain, code, std::move(userInfo));
  LOG::error("Audio", "%@", lastError_->description());
  return false;
}

std::shared_ptr<QVMAudioPlayer> QVMAudioPlayer::initWithContentsOfURLError(const std::string& url,
                                                                           fnd::ErrorRef* error) {
  fnd::assertMainThread();
  (void)playerSoftwareCodec();
  std::shared_ptr<QVMAudioPlayer> player(new QVMAudioPlayer());
  player->url_ = url;
  // Used after a comma: fail() records the error first, then this copies it out and yields nil.
  // The half-built player is destroyed on return, and its destructor closes the file if it was
  // opened.
  auto failed = [&] {
    if (error) *error = player->lastError_;
    return nullptr;
  };
  media::OSStatus status = media::AudioFile::open(url, &player->file_);
  if (status != media::kNoErr) return player->fail(kErrorOpenFile, status), failed();
  uint32_t size = sizeof player->description_;
  status = player->file_->getProperty(media::kFilePropertyDataFormat, &size, &player->description_);
  if (status != media::kNoErr) return player->fail(kErrorDataFormat, status), failed();
  // Two bytes a packet: only 16-bit mono linear PCM can be read so.
  const media::StreamDescription& d = player->description_;
  if (d.formatID != media::kFormatLinearPCM || d.channelsPerFrame != 1 || d.bitsPerChannel != 16 ||
      d.bytesPerPacket != 2 || d.framesPerPacket != 1 || !(d.sampleRate > 0)) {
    return player->fail(kErrorDataFormat, media::kFileUnsupportedDataFormatError), failed();
  }
  uint64_t packets = 0;
  size = sizeof packets;
  status = player->file_->getProperty(media::kFilePropertyAudioDataPacketCount, &size, &packets);
  if (status != media::kNoErr) {
    player->duration_ = -1;
    return player->fail(kErrorPacketCount, status), failed();
  }
  // One frame a packet was checked above, so 80000 packets at 16000 Hz give 5.0 s.
  player->duration_ = static_cast<double>(packets) * d.framesPerPacket / d.sampleRate;
  return player;
}

QVMAudioPlayer::~QVMAudioPlayer() {
  // Teardown order matters: the delayed stop from currentTime() is cancelled, the listener is
  // removed before the queue is disposed so that runningChanged() is not entered half-way, and the
  // file is closed last because fill() reads from it.
  fnd::RunLoop::main().cancelPerforms(this);
  if (queue_) {
    queue_->removePropertyListener(media::kQueuePropertyIsRunning);
    queue_->dispose(true);
    queue_.reset();
  }
  if (file_) file_->close();
  // A player destroyed while playing still reports its finish. The listener is gone by now, so the
  // call is made directly, before delegate_ is cleared.
  if (running_ != 0) finishCallback();
  delegate_.reset();
}

// Regions take precedence and are summed without the filter's stretch or tail: [0, 16000) and
// [32000, 48000) at 16000 Hz give 2.0 s. Without regions the filter counts: a 4 s file with a
// stretch of 1.5 and 0.5 s added gives 6.5 s. A negative stored duration is passed through
// unscaled.
double QVMAudioPlayer::duration() const {
  if (const fnd::Array* list = regions_.arrayPtr(); list && !list->empty()) {
    double total = 0;
    for (const fnd::Value& r : *list) {
      if (r.count() >= 2) total += (r[1].doubleValue() - r[0].doubleValue()) / description_.sampleRate;
    }
    return total;
  }
  if (duration_ < 0) return duration_;
  const double stretch = audioFilter_ ? audioFilter_->durationPlused() : 1.0;
  const double added = audioFilter_ ? audioFilter_->durationAdded() : 0.0;
  return duration_ * stretch + added;
}

// Does its work once; later calls return at once, so the filter's background volume and the codec
// flag must be set before the first call to have an effect here. filling_ stays false until the
// buffers exist, which makes fill() ignore any earlier callback.
bool QVMAudioPlayer::prepareToPlay() {
  fnd::assertMainThread();
  if (prepared_) return true;
  media::OSStatus status = media::AudioQueue::newOutput(
      description_,
      fnd::guard(this,
                 [](QVMAudioPlayer& self, media::AudioQueue&, media::AudioQueueBuffer* buffer) { self.fill(buffer); }),
      &queue_);
  if (status != media::kNoErr) return fail(kErrorNewQueue, status);
  queue_->addPropertyListener(
      media::kQueuePropertyIsRunning,
      fnd::guard(this, [](QVMAudioPlayer& self, media::AudioQueue&, uint32_t) { self.runningChanged(); }));
  uint32_t upperBound = 0;
  uint32_t size = sizeof upperBound;
  status = file_->getProperty(media::kFilePropertyPacketSizeUpperBound, &size, &upperBound);
  if (status != media::kNoErr || upperBound == 0) {
    return fail(kErrorPacketSizeUpperBound, status != media::kNoErr ? status : media::kFileInvalidFileError);
  }
  // 0.1 s a buffer while a background sound is mixed, 0.5 s otherwise.
  const double seconds = audioFilter_ && audioFilter_->bgMusicVolume() > 0 ? 0.1 : 0.5;
  // Two bytes a packet at 16000 Hz give 16000 bytes for 0.5 s, so 8000 packets a read. For 0.1 s
  // the result is 3200 bytes, which the minimum raises to 8192: 4096 packets, or 0.256 s.
  uint32_t bytes =
      description_.framesPerPacket
          ? static_cast<uint32_t>(upperBound * (description_.sampleRate / description_.framesPerPacket * seconds))
          : std::max(kMaxBufferSize, upperBound);
  if (bytes > kMaxBufferSize && bytes > upperBound) {
    bytes = kMaxBufferSize;
  } else if (bytes < kMinBufferSize) {
    bytes = kMinBufferSize;
  }
  bufferByteSize_ = bytes;
  packetsPerRead_ = bytes / upperBound;
  // One sample per packet, reused by every read in fill(); a read must therefore not ask for more
  // than packetsPerRead_.
  scratch_.assign(packetsPerRead_, 0);
  uint32_t cookieSize = 0;
  bool writable = false;
  // A file without a magic cookie is normal for PCM, so a failed or empty lookup is skipped. Once
  // a cookie is announced, failing to read or set it ends the preparation.
  if (file_->getPropertyInfo(media::kFilePropertyMagicCookieData, &cookieSize, &writable) == media::kNoErr &&
      cookieSize > 0) {
    std::vector<uint8_t> cookie(cookieSize);
    status = file_->getProperty(media::kFilePropertyMagicCookieData, &cookieSize, cookie.data());
    if (status != media::kNoErr) return fail(kErrorMagicCookie, status);
    status = queue_->setProperty(media::kQueuePropertyMagicCookie, cookieSize, cookie.data());
    if (status != media::kNoErr) return fail(kErrorSetMagicCookie, status);
  }
  buffers_.clear();
  for (uint32_t i = 0; i < kPlayerBufferCount; ++i) {
    media::AudioQueueBuffer* buffer = nullptr;
    status = queue_->allocateBuffer(bufferByteSize_, &buffer);
    if (status != media::kNoErr) return fail(kErrorAllocateBuffer, status);
    buffers_.push_back(buffer);
  }
  status = queue_->setParameter(media::kQueueParamVolume, 1.0f);
  if (status != media::kNoErr) return fail(kErrorSetVolume, status);
  filling_ = true;
  prepared_ = true;
  if (softwareCodec()) {
    const uint32_t preferSoftware = 3;
    if (queue_->setProperty(media::kQueuePropertyHardwareCodecPolicy, sizeof preferSoftware, &preferSoftware) !=
        media::kNoErr) {
      return false;
    }
  }
  return true;
}

bool QVMAudioPlayer::play() {
  fnd::assertMainThread();
  // A resume only restarts the queue: the buffers are still with it, and filling them again would
  // overwrite audio waiting to be heard.
  if (paused_ && queue_) {
    const media::OSStatus status = queue_->start();
    if (status != media::kNoErr) {
      LOG::errorMessageError("Audio", "Audio Queue Start failed (Resume)", status);
      return fail(kErrorStart, status);
    }
    paused_ = false;
    return true;
  }
  if (!prepared_ && !prepareToPlay()) return false;
  // The queue needs audio in hand before it starts; from here on its callback does the refilling.
  for (media::AudioQueueBuffer* buffer : buffers_) fill(buffer);
  const media::OSStatus status = queue_->start();
  if (status != media::kNoErr) {
    LOG::errorMessageError("Audio", "Audio Queue Start failed", status);
    if (status == media::kSessionHardwareInUse) {
      LOG::warn("Audio", "hardware in use, switch to software codec for the next time");
      // The flag is read in prepareToPlay(), so it helps a player prepared later; this attempt
      // still fails.
      setSoftwareCodec(true);
    }
    return fail(kErrorStart, status, fnd::Dictionary{{"OSStatus", fnd::Value(static_cast<int64_t>(status))}});
  }
  return true;
}

// Filters the samples in place and appends what the filter kept. The count is capped twice, by the
// samples given and by the space left: with a capacity of 16000 bytes and 12000 used, at most 2000
// more samples fit. Returns false when nothing was added.
bool QVMAudioPlayer::appendFiltered(int16_t* samples, uint32_t count, media::AudioQueueBuffer* buffer) {
  uint32_t use = count;
  if (audioFilter_) use = std::min(audioFilter_->doFilterSampleNumber(samples, count), count);
  const uint32_t room = (buffer->capacity - buffer->byteSize) / 2;
  use = std::min(use, room);
  std::memcpy(static_cast<uint8_t*>(buffer->data) + buffer->byteSize, samples, use * sizeof(int16_t));
  buffer->byteSize += use * sizeof(int16_t);
  return use > 0;
}

// Loops until one buffer has something to play, because a block can lie wholly outside the regions
// or be swallowed by the filter, and an empty buffer is not enqueued. It also runs before the
// start, when play() fills the first buffers.
void QVMAudioPlayer::fill(media::AudioQueueBuffer* buffer) {
  if (!filling_ || !queue_) return;
  const fnd::Array* regions = regions_.arrayPtr();
  if (regions && regions->empty()) regions = nullptr;
  for (;;) {
    buffer->byteSize = 0;
    uint32_t count = packetsPerRead_;
    uint32_t bytes = packetsPerRead_ * 2;
    media::OSStatus status = file_->readPackets(&bytes, nullptr, currentPacket_, &count, scratch_.data());
    if (status != media::kNoErr) {
      fail(kErrorReadPackets, status);
      return;
    }
    bool tail = false;
    if (count == 0 && audioFilter_) {
      // The end of the file: a filter with a tail (an echo) gets silence.
      audioFilter_->addStoppedSampleCount(packetsPerRead_);
      if (!audioFilter_->shouldStop()) {
        std::fill(scratch_.begin(), scratch_.end(), 0);
        count = packetsPerRead_;
        // Marks the block as silence past the end of the file. No region covers that position, so
        // the cut below would throw the tail away.
        tail = true;
      }
    }
    if (count == 0) {
      // Cleared before the stop, so the other buffers, when they come back, are not filled again.
      filling_ = false;
      stopNow();
      return;
    }
    // A boost of 0 means unchanged, like 1, and not silence. The boost comes before the filter,
    // which therefore sees the louder samples.
    if (boost_ != 0 && boost_ != 1) {
      for (uint32_t i = 0; i < count; ++i) scratch_[i] = boosted(scratch_[i], boost_);
    }
    if (regions && !tail) {
      const int64_t begin = currentPacket_;
      const int64_t end = currentPacket_ + count;
      bool added = false;
      // Regions are appended in list order, each cut to this block. For the block 8000 to 16000,
      // [6000, 10000) adds the first 2000 samples, and [12000, 20000) adds 4000 from offset 4000.
      // The filter is run on each piece separately and does not see the samples between them.
      for (const fnd::Value& region : *regions) {
        if (region.count() < 2) continue;
        const int64_t start = static_cast<uint32_t>(region[0].doubleValue());
        const int64_t stop = static_cast<uint32_t>(region[1].doubleValue());
        if (!(start < end && stop > begin)) continue;
        const int64_t from = std::max(start, begin);
        const int64_t to = std::min(stop, end);
        added |= appendFiltered(scratch_.data() + (from - begin), static_cast<uint32_t>(to - from), buffer);
      }
      currentPacket_ += count;
      if (!added) continue;
      status = queue_->enqueueBuffer(buffer);
      if (status != media::kNoErr) fail(kErrorEnqueue, status);
      return;
    }
    // Without regions (or the filter's tail after them): the whole block.
    if (!appendFiltered(scratch_.data(), count, buffer)) {
      currentPacket_ += count;
      continue;
    }
    status = queue_->enqueueBuffer(buffer);
    if (status != media::kNoErr) {
      fail(kErrorEnqueue, status);
      return;
    }
    currentPacket_ += count;
    return;
  }
}

void QVMAudioPlayer::runningChanged() {
  if (!queue_) return;
  uint32_t running = 0;
  uint32_t size = sizeof running;
  const media::OSStatus status = queue_->getProperty(media::kQueuePropertyIsRunning, &size, &running);
  if (status != media::kNoErr) {
    LOG::errorMessageError("Audio", "AudioQueueGetProperty(IsRunning)", status);
    return;
  }
  // Stored before the delegate is told, so isPlaying() already gives the new state inside its
  // callbacks.
  running_ = running;
  LOG::debug("Audio", "isRunning: %d", static_cast<int>(running));
  if (running) {
    audioQueueDidStart();
  } else {
    finishCallback();
  }
}

void QVMAudioPlayer::audioQueueDidStart() {
  if (auto d = delegate()) d->audioPlayerDidStartPlayingSuccessfully(*this, true);
}

void QVMAudioPlayer::finishCallback() {
  LOG::debug("Audio", "QVMAudioPlayer finishCallback");
  if (auto d = delegate()) d->audioPlayerDidFinishPlayingSuccessfully(*this, true);
}

void QVMAudioPlayer::stop() {
  if (isPlaying()) stopNow();
}

// Unlike stop(), does not ask whether the queue is running, since fill() may reach the end before
// it is. The finish is not reported here but when the queue's running state changes.
void QVMAudioPlayer::stopNow() {
  LOG::debug("Audio", "QVMAudioPlayer stop");
  if (queue_) {
    const media::OSStatus status = queue_->stop(false);
    if (status != media::kNoErr) fail(kErrorStop, status);
  }
  // Otherwise the next play() would be taken for a resume.
  paused_ = false;
}

void QVMAudioPlayer::pause() {
  if (!isPlaying() || !queue_) return;
  // Never in the last 0.2 s: the play runs to its end.
  if (duration() - lastCurrentTime_ < 0.2) return;
  // Called for its side effect: it stores the position that is returned for as long as the player
  // is paused, so it must come before paused_ is set.
  currentTime();
  const media::OSStatus status = queue_->pause();
  if (status != media::kNoErr) {
    fail(kErrorPause, status);
    return;
  }
  paused_ = true;
  LOG::debug("Audio", "QVM Pause");
}

// The queue counts samples from its own start, so the seek offset is added: 32000 samples at 16000
// Hz after a seek to 3 s give 5.0 s. Without a queue or a readable time the result is 0 and the
// stored time stays.
double QVMAudioPlayer::currentTime() {
  if (paused_) return lastCurrentTime_;
  double sampleTime = 0;
  if (!queue_ || queue_->createTimeline() != media::kNoErr || queue_->getCurrentTime(&sampleTime) != media::kNoErr) {
    return 0;
  }
  const double value = sampleTime / description_.sampleRate + startOffset_;
  lastCurrentTime_ = value;
  if (value > duration()) {
    // The stop is left to the run loop, so that a caller asking for the time does not have the
    // queue stopped under it.
    fnd::RunLoop::main().performAfterDelay(this, 0, fnd::guard(this, [](QVMAudioPlayer& self) { self.stop(); }));
  }
  return std::max(value, 0.0);
}

// Moves the reading position and the clock's offset together, or the reported time would not match
// the sound: 2.5 s at 16000 Hz is packet 40000. Negative times read from packet 0. Buffers already
// queued are not touched.
void QVMAudioPlayer::setCurrentTime(double seconds) {
  startOffset_ = seconds;
  const double packet = description_.sampleRate * seconds / std::max<uint32_t>(description_.framesPerPacket, 1);
  currentPacket_ = packet > 0 ? static_cast<int64_t>(packet) : 0;
}

float QVMAudioPlayer::volume() const {
  float v = 0;
  if (!queue_) return 0;
  const media::OSStatus status = queue_->getParameter(media::kQueueParamVolume, &v);
  if (status != media::kNoErr) {
    fail(kErrorGetVolume, status);
    return 0;
  }
  return v;
}

void QVMAudioPlayer::setVolume(float volume) {
  if (!queue_) return;
  const media::OSStatus status = queue_->setParameter(media::kQueueParamVolume, volume);
  if (status != media::kNoErr) fail(kErrorSetVolume, status);
}

// After the device facts (rank 10) it is read from.
RUXI_RESET_HOOK(QVMAudioPlayerSoftwareCodec, 20) {
  // The static in playerSoftwareCodec() is initialised once per process, so a reset has to store
  // the device's value again.
  QVMAudioPlayer::setSoftwareCodec(UIDeviceFWAdditions::useSoftwareAudioEncoder());
}
