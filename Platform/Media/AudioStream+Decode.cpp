// The stream's decoder thread: reading the cache as the network fills it,
// telling MP3 from CAF by the first bytes, placing a start inside the audio,
// and keeping up to a second of decoded samples ahead of the output.
#include "Platform/Media/AudioStream.h"
#include "Platform/Media/AudioStream+Private.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Media/AudioDecoder.h"

namespace media {

namespace {

// The cache as the decoder reads it, from a byte on: held bytes at once,
// missing ones after the network brought them.
class StreamCacheSource : public AudioByteSource {
 public:
  StreamCacheSource(std::shared_ptr<Shared> shared, uint64_t generation, int64_t start)
      : s_(std::move(shared)), generation_(generation), start_(start), pos_(start) {}

  int read(uint8_t* buffer, int size) override {
    std::unique_lock<std::mutex> lock(s_->mutex);
    for (;;) {
      if (s_->stopping || s_->generation != generation_) return -1;
      int64_t length = s_->cache->contentLength();
      if (length >= 0 && pos_ >= length) return 0;
      if (s_->cache->holds(pos_)) {
        size_t got = 0;
        if (auto error = s_->cache->read(pos_, buffer, size_t(size), &got)) {
          failure_ = streamError(kAudioStreamCacheError, "The cache file could not be read.",
                                 {{fnd::kUnderlyingErrorKey, fnd::Value(error)}});
          return -1;
        }
        if (got > 0) {
          pos_ += int64_t(got);
          s_->decodePos = pos_;
          s_->wantPos = -1;
          s_->readerActivity.wake(s_->readerCv);
          return int(got);
        }
      }
      if (s_->networkDone) {
        failure_ =
            s_->networkError ? s_->networkError : streamError(kAudioStreamNetworkError, "The audio data ended early.");
        return -1;
      }
      s_->wantPos = pos_;
      s_->readerActivity.wake(s_->readerCv);
      s_->decoderActivity.waitUntil(lock, s_->decoderCv, [&] {
        return s_->stopping || s_->generation != generation_ || s_->networkDone || s_->cache->holds(pos_) ||
               (s_->cache->contentLength() >= 0 && pos_ >= s_->cache->contentLength());
      });
    }
  }
  int64_t size() override {
    int64_t length = s_->cache->contentLength();
    return length >= 0 ? length - start_ : -1;
  }
  fnd::ErrorRef failure() const {
    std::lock_guard<std::mutex> lock(s_->mutex);
    return failure_;
  }

 private:
  std::shared_ptr<Shared> s_;
  uint64_t generation_;
  int64_t start_;
  int64_t pos_;
  fnd::ErrorRef failure_;
};

// Sets the stream's container from the data's first four bytes ("caff" for a
// CAF). When they are not held yet: a run from the start reads them (the
// decoder reads them first anyway); a run that starts inside the data takes
// the reply's type instead, so no bytes before its start are fetched for it.
void chooseContainer(const std::shared_ptr<Shared>& s, uint64_t generation, bool startsInside) {
  uint8_t head[4] = {};
  size_t got = 0;
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    if (s->cache->holds(0) && !s->cache->read(0, head, sizeof head, &got) && got == sizeof head) {
      s->formatName = std::memcmp(head, "caff", 4) == 0 ? "caf" : "mp3";
      s->containerKnown = true;
      return;
    }
    if (startsInside) {
      if (s->replyType.empty()) return;
      s->formatName = s->replyType.find("caf") != std::string::npos ? "caf" : "mp3";
      s->containerKnown = true;
      return;
    }
  }
  StreamCacheSource source(s, generation, 0);
  got = 0;
  while (got < sizeof head) {
    int n = source.read(head + got, int(sizeof head - got));
    if (n <= 0) break;
    got += size_t(n);
  }
  std::lock_guard<std::mutex> lock(s->mutex);
  // Data that ended before four bytes is left to the decoder to refuse.
  if (got < sizeof head || s->generation != generation) return;
  s->formatName = std::memcmp(head, "caff", 4) == 0 ? "caf" : "mp3";
  s->containerKnown = true;
}

}  // namespace

void streamDecoderMain(std::shared_ptr<Shared> s) {
  std::unique_lock<std::mutex> lock(s->mutex);
  while (!s->stopping) {
    const uint64_t generation = s->generation;
    const double seekTime = s->seekTime;
    auto sameRun = [&] { return !s->stopping && s->generation == generation; };
    // A start inside the audio needs the length to place it; without one the
    // audio is decoded from its start and the frames before it dropped.
    int64_t start = 0;
    if (seekTime > 0) {
      s->decoderActivity.waitUntil(lock, s->decoderCv, [&] {
        return !sameRun() || s->networkDone || s->byteForTimeLocked(seekTime) >= 0 || s->decoderDuration > 0;
      });
      if (!sameRun()) continue;
      start = std::max<int64_t>(0, s->byteForTimeLocked(seekTime));
    }
    if (!s->containerKnown) {
      lock.unlock();
      chooseContainer(s, generation, seekTime > 0);
      lock.lock();
      if (!sameRun()) continue;
    }
    // A CAF is not entered at a byte: it is decoded from its start.
    if (s->formatName == "caf") start = 0;
    int64_t skipFrames = -1;  // set once the rate is known, when the start is not placed by bytes
    s->decodePos = start;
    s->wantPos = -1;
    auto source = std::make_shared<StreamCacheSource>(s, generation, start);
    const std::string formatName = s->formatName;
    lock.unlock();
    std::unique_ptr<AudioDecoder> decoder;
    OSStatus opened = AudioDecoder::openStream(source, formatName, 0, 0, &decoder);
    lock.lock();
    auto end = [&](fnd::ErrorRef error) {
      s->decoderEnded = true;
      s->decoderError = std::move(error);
      s->tellMainLocked();
      s->decoderActivity.waitUntil(lock, s->decoderCv, [&] { return !sameRun(); });
    };
    if (!sameRun()) continue;
    if (opened != kNoErr) {
      lock.unlock();
      fnd::ErrorRef why = source->failure();
      lock.lock();
      if (!why)
        why = streamError(kAudioStreamDecodeError, "The audio data could not be decoded.",
                          {{"status", fnd::Value(opened)}});
      end(why);
      continue;
    }
    s->format = decoder->outputFormat();
    // Of the whole stream (only a start at the beginning tells it).
    if (start == 0) s->decoderDuration = decoder->duration();
    const size_t channels = std::max<uint32_t>(1, s->format.channelsPerFrame);
    s->fifoCapacity = size_t(s->format.sampleRate * kStreamFifoSeconds) * channels;
    s->startSamples = size_t(s->format.sampleRate * kStreamStartSeconds) * channels;
    if (seekTime > 0 && start == 0) skipFrames = int64_t(seekTime * s->format.sampleRate);
    s->tellMainLocked();
    std::vector<int16_t> block(size_t(kStreamDecodeFrames) * channels);
    while (sameRun()) {
      s->decoderActivity.waitUntil(lock, s->decoderCv,
                                   [&] { return !sameRun() || s->fifo.size() + block.size() <= s->fifoCapacity; });
      if (!sameRun()) break;
      lock.unlock();
      int64_t frames = 0;
      OSStatus status = decoder->read(block.data(), kStreamDecodeFrames, &frames);
      fnd::ErrorRef sourceFailure = status != kNoErr || frames == 0 ? source->failure() : nullptr;
      lock.lock();
      if (!sameRun()) break;
      if (status != kNoErr || frames == 0) {
        // A source that stopped for a reason makes this an early end, whatever
        // the decoder made of it.
        if (!sourceFailure && status != kNoErr)
          sourceFailure = streamError(kAudioStreamDecodeError, "The audio data could not be decoded.",
                                      {{"status", fnd::Value(status)}});
        end(sourceFailure);
        break;
      }
      int64_t from = 0;
      if (skipFrames > 0) {
        from = std::min(frames, skipFrames);
        skipFrames -= from;
      }
      s->fifo.insert(s->fifo.end(), block.begin() + from * int64_t(channels),
                     block.begin() + frames * int64_t(channels));
      if (s->mainWaiting && s->fifo.size() >= s->startSamples) {
        s->mainWaiting = false;
        s->tellMainLocked();
      }
    }
    // The decoder goes outside the lock; nothing of it reads any more.
    lock.unlock();
    decoder.reset();
    source.reset();
    lock.lock();
  }
  s->decoderActivity.finish();
}

}  // namespace media
