/*
 * Plays one audio file from start to end by pulling 16-bit PCM from a decoder into a small ring of
 * queue buffers. Opening sets up the decoder; the queue is created on the first prepare or play.
 * Each buffer the queue hands back is refilled and enqueued again until the decoder runs dry. The
 * flags for playing, ended and failed decide whether the queue's later stop counts as a finish.
 */
#include "Platform/Media/AudioFilePlayer.h"

#include <algorithm>

#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioQueue.h"

namespace media {

namespace {
constexpr int kBufferCount = 3;
constexpr double kBufferSeconds = 0.25;
}  // namespace

OSStatus AudioFilePlayer::open(const std::string& path, std::shared_ptr<AudioFilePlayer>* out) {
  std::unique_ptr<AudioDecoder> probe;
  OSStatus status = AudioDecoder::open(path, 0, 0, &probe);
  if (status != kNoErr) return status;
  // The first decoder only reveals the channel count: mono stays 1, a six-channel file becomes 2.
  const uint32_t channels = std::min<uint32_t>(probe->sourceFormat().channelsPerFrame, 2);
  std::shared_ptr<AudioFilePlayer> player(new AudioFilePlayer());
  player->path_ = path;
  status = AudioDecoder::open(path, 0, channels, &player->decoder_);
  if (status != kNoErr) return status;
  player->format_ = player->decoder_->outputFormat();
  player->duration_ = player->decoder_->duration();
  *out = std::move(player);
  return kNoErr;
}

AudioFilePlayer::~AudioFilePlayer() {
  if (queue_) {
    queue_->removePropertyListener(kQueuePropertyIsRunning);
    queue_->dispose(true);
  }
}

bool AudioFilePlayer::prepareToPlay() {
  if (prepared_) return true;
  // The player owns the queue, so callbacks holding a strong reference would form a cycle and keep
  // both alive.
  std::weak_ptr<AudioFilePlayer> weak = weak_from_this();
  if (AudioQueue::newOutput(
          format_,
          [weak](AudioQueue&, AudioQueueBuffer* b) {
            if (auto self = weak.lock()) self->fill(b);
          },
          &queue_) != kNoErr) {
    return false;
  }
  queue_->addPropertyListener(kQueuePropertyIsRunning, [weak](AudioQueue&, uint32_t) {
    if (auto self = weak.lock()) self->runningChanged();
  });
  queue_->setParameter(kQueueParamVolume, volume_);
  // Truncating to whole frames before multiplying keeps frames unsplit: 22050 Hz gives 5512
  // frames, or 22048 bytes in 16-bit stereo.
  const uint32_t bytes = static_cast<uint32_t>(format_.sampleRate * kBufferSeconds) * format_.bytesPerFrame;
  for (int i = 0; i < kBufferCount; ++i) {
    AudioQueueBuffer* b = nullptr;
    if (queue_->allocateBuffer(bytes, &b) != kNoErr) return false;
    buffers_.push_back(b);
  }
  prepared_ = true;
  return true;
}

bool AudioFilePlayer::play() {
  if (failed_ || ended_) return false;
  if (!prepareToPlay()) return false;
  // Buffers are filled by hand only once; a play after a pause resumes with what is already
  // queued.
  if (!primed_) {
    primed_ = true;
    for (AudioQueueBuffer* b : buffers_) fill(b);
  }
  if (queue_->start() != kNoErr) return false;
  playing_ = true;
  return true;
}

void AudioFilePlayer::pause() {
  if (!playing_ || !queue_) return;
  queue_->pause();
  playing_ = false;
}

void AudioFilePlayer::stop() {
  if (!queue_) return;
  // Cleared before the queue stops, so runningChanged() does not report a finish.
  playing_ = false;
  ended_ = true;
  queue_->stop(true);
}

double AudioFilePlayer::currentTime() {
  double t = 0;
  if (!queue_ || queue_->getCurrentTime(&t) != kNoErr) return 0;
  return t / format_.sampleRate;
}

void AudioFilePlayer::setVolume(float volume) {
  volume_ = volume;
  if (queue_) queue_->setParameter(kQueueParamVolume, volume);
}

void AudioFilePlayer::fill(AudioQueueBuffer* buffer) {
  if (ended_ || failed_ || !decoder_) return;
  const int64_t frames = buffer->capacity / format_.bytesPerFrame;
  int64_t got = 0;
  const OSStatus status = decoder_->read(static_cast<int16_t*>(buffer->data), frames, &got);
  if (status != kNoErr) {
    // Set before the stop, so the delegate hears the error alone.
    failed_ = true;
    playing_ = false;
    queue_->stop(true);
    if (auto d = delegate_.lock()) d->audioFilePlayerDecodeErrorDidOccur(*this, status);
    return;
  }
  if (got == 0) {
    // The end: what is queued plays out, then the queue reports it stopped.
    ended_ = true;
    queue_->stop(false);
    return;
  }
  buffer->byteSize = static_cast<uint32_t>(got * format_.bytesPerFrame);
  queue_->enqueueBuffer(buffer);
}

void AudioFilePlayer::runningChanged() {
  if (!queue_ || queue_->isRunning()) return;
  const bool finished = ended_ && !failed_ && playing_;
  playing_ = false;
  if (finished) {
    if (auto d = delegate_.lock()) d->audioFilePlayerDidFinishPlaying(*this, true);
  }
}

}  // namespace media
