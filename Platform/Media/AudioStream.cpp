#include "Platform/Media/AudioStream.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioQueue.h"
#include "Platform/Media/AudioSession.h"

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

fnd::ErrorRef streamError(int code, const std::string& description, fnd::Dictionary info = {}) {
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

// ---- The network reader -----------------------------------------------------------------------------

struct StreamTransfer {
  std::shared_ptr<Shared> s;
  uint64_t generation = 0;
  int64_t first = 0;   // the first byte asked for
  int64_t end = -1;    // one past the last byte asked for, -1 to the end
  int64_t offset = 0;  // where the next byte goes
  int64_t skip = 0;    // bytes to drop (a server that sent the whole file)
  bool checked = false;
  bool retarget = false;    // stopped by us: the play moved elsewhere
  bool reachedEnd = false;  // stopped by us: the asked range is in
  bool nothingToFetch = false;
  fnd::ErrorRef fatal;
  bool progress = false;
  size_t unsaved = 0;
  int status = 0;
  std::string contentType, contentRange, contentLength;

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<StreamTransfer*>(self);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
      // A new reply (after a redirect): what came before does not count.
      t->status = 0;
      t->contentType.clear();
      t->contentRange.clear();
      t->contentLength.clear();
      size_t space = line.find(' ');
      if (space != std::string::npos) t->status = std::atoi(line.c_str() + space + 1);
      return size * count;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos) return size * count;
    std::string name = fnd::toLower(line.substr(0, colon));
    std::string value = line.substr(colon + 1);
    size_t b = value.find_first_not_of(" \t");
    value = b == std::string::npos ? "" : value.substr(b);
    if (name == "content-type") t->contentType = value;
    if (name == "content-range") t->contentRange = value;
    if (name == "content-length") t->contentLength = value;
    return size * count;
  }

  static int64_t parseNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18) return -1;
    return std::stoll(text);
  }

  // Decides from the reply's head whether its body is what was asked for.
  void check() {
    checked = true;
    std::string type = fnd::toLower(contentType.substr(0, contentType.find(';')));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    int64_t total = -1;
    if (status == 206) {
      // "bytes a-b/T"
      int64_t a = -1;
      if (contentRange.rfind("bytes ", 0) == 0) {
        std::string spec = contentRange.substr(6);
        size_t dash = spec.find('-'), slash = spec.find('/');
        if (dash != std::string::npos && slash != std::string::npos && dash < slash) {
          a = parseNumber(spec.substr(0, dash));
          total = parseNumber(spec.substr(slash + 1));
        }
      }
      if (a != first) {
        fatal =
            streamError(kAudioStreamHTTPError, "The server answered another range.", {{"status", fnd::Value(status)}});
        return;
      }
    } else if (status == 200) {
      total = parseNumber(contentLength);
      skip = first;
    } else if (status == 416) {
      size_t slash = contentRange.find('/');
      total = slash == std::string::npos ? -1 : parseNumber(contentRange.substr(slash + 1));
      if (total >= 0 && first >= total) {
        s->cache->setContentLength(total);
        nothingToFetch = true;
        return;
      }
      fatal = streamError(kAudioStreamHTTPError, "The server refused the range.", {{"status", fnd::Value(status)}});
      return;
    } else {
      fatal = streamError(kAudioStreamHTTPError, fnd::format("The server answered %ld.", long(status)),
                          {{"status", fnd::Value(status)}});
      return;
    }
    bool audio = type.empty() || type.rfind("audio/", 0) == 0 || type == "application/octet-stream" ||
                 type == "binary/octet-stream";
    if (!audio) {
      fatal =
          streamError(kAudioStreamNotAudioError, "The reply is not audio.", {{"contentType", fnd::Value(contentType)}});
      return;
    }
    {
      // Known before the length is, which is what a start inside the data waits for.
      std::lock_guard<std::mutex> lock(s->mutex);
      s->replyType = type;
    }
    if (total >= 0) s->cache->setContentLength(total);
  }

  static size_t onWrite(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<StreamTransfer*>(self);
    const size_t n = size * count;
    if (!t->checked) t->check();
    if (t->fatal || t->nothingToFetch) return 0;
    size_t from = 0;
    if (t->skip > 0) {
      from = size_t(std::min<int64_t>(t->skip, int64_t(n)));
      t->skip -= int64_t(from);
    }
    size_t take = n - from;
    if (t->end >= 0) take = size_t(std::min<int64_t>(int64_t(take), std::max<int64_t>(0, t->end - t->offset)));
    if (take > 0) {
      if (auto error = t->s->cache->write(t->offset, reinterpret_cast<const uint8_t*>(data) + from, take)) {
        t->fatal = streamError(kAudioStreamCacheError, "The cache file could not be written.",
                               {{fnd::kUnderlyingErrorKey, fnd::Value(error)}});
        std::lock_guard<std::mutex> lock(t->s->mutex);
        t->s->decoderActivity.wake(t->s->decoderCv);
        return 0;
      }
      t->offset += int64_t(take);
      t->progress = true;
      t->unsaved += take;
    }
    if (t->unsaved >= kStreamRangesSaveBytes) {
      t->s->cache->saveRanges();
      t->unsaved = 0;
    }
    Shared& s = *t->s;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.networkBytes += take;
    s.decoderActivity.wake(s.decoderCv);
    if (t->end >= 0 && t->offset >= t->end) {
      t->reachedEnd = true;
      return 0;
    }
    // Far enough ahead of the play: wait for it (the transfer stands still).
    const double ahead = s.bufferSeconds * s.bytesPerSecondLocked();
    // Measured from where the decoder reads (or waits), so a decoder slow to
    // take what came does not let the transfer run on.
    auto aheadEnough = [&] { return double(t->offset - s.playPositionLocked()) >= ahead; };
    if (t->stillWanted() && aheadEnough()) {
      // What came is recorded before the transfer stands still.
      lock.unlock();
      s.cache->saveRanges();
      t->unsaved = 0;
      lock.lock();
      s.readerActivity.waitUntil(lock, s.readerCv, [&] { return !t->stillWanted() || !aheadEnough(); });
    }
    if (!t->stillWanted()) {
      t->retarget = true;
      return 0;
    }
    return n;
  }

  static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<StreamTransfer*>(self);
    std::lock_guard<std::mutex> lock(t->s->mutex);
    if (t->stillWanted()) return 0;
    t->retarget = true;
    return 1;
  }

  // With the lock held: whether this transfer still brings what the play needs next.
  bool stillWanted() const {
    if (s->stopping) return false;
    if (s->generation == generation && s->wantPos < 0) return true;
    return s->cache->firstMissingFrom(s->playPositionLocked()) == offset;
  }
};

enum class TransferOutcome { Done, Moved, Fatal, Failed };

TransferOutcome streamRunTransfer(CURL* easy, StreamTransfer& t, fnd::ErrorRef* error) {
  curl_easy_reset(easy);
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy, CURLOPT_URL, t.s->url.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
  // A transfer that stands still half a minute (also while it waits for the
  // play) is ended; the next one asks for what is still missing.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 30L);
  curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &StreamTransfer::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &StreamTransfer::onWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &StreamTransfer::onProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
  std::string range;
  if (t.first > 0 || t.end >= 0) {
    range = std::to_string(t.first) + "-" + (t.end >= 0 ? std::to_string(t.end - 1) : std::string());
    curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
  }
  CURLcode code = curl_easy_perform(easy);
  if (code == CURLE_OK && !t.checked) t.check();  // a reply without a body
  if (t.fatal) {
    *error = t.fatal;
    return TransferOutcome::Fatal;
  }
  if (t.nothingToFetch || t.reachedEnd) return TransferOutcome::Done;
  if (t.retarget) return TransferOutcome::Moved;
  if (code == CURLE_OK) return t.progress ? TransferOutcome::Done : TransferOutcome::Failed;
  if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT) {
    *error = streamError(kAudioStreamUnsupportedURL, "Only http and https addresses are read.");
    return TransferOutcome::Fatal;
  }
  *error = streamError(kAudioStreamNetworkError, errorText[0] ? errorText : curl_easy_strerror(code),
                       {{"curlCode", fnd::Value(int64_t(code))}});
  return TransferOutcome::Failed;
}

void streamReaderMain(std::shared_ptr<Shared> s) {
  CURL* easy = curl_easy_init();
  int failures = 0;
  std::unique_lock<std::mutex> lock(s->mutex);
  auto endNetwork = [&](fnd::ErrorRef error) {
    s->networkError = std::move(error);
    s->networkDone = true;
    s->decoderActivity.wake(s->decoderCv);
  };
  if (!easy) endNetwork(streamError(kAudioStreamNetworkError, "The network could not be used."));
  // What to fetch now: [first, end) with end -1 for "to the end"; false when nothing.
  auto nextRange = [&](int64_t* first, int64_t* end) {
    int64_t length = s->cache->contentLength();
    int64_t pos = s->playPositionLocked();
    if (length >= 0 && pos >= length) return false;
    int64_t missing = s->cache->firstMissingFrom(pos);
    if (length >= 0 && missing >= length) return false;
    if (double(missing - pos) >= s->bufferSeconds * s->bytesPerSecondLocked()) return false;
    int64_t next = s->cache->nextHeldFrom(missing);
    *first = missing;
    *end = length >= 0 && next >= length ? -1 : next;
    return true;
  };
  while (!s->stopping && !s->networkDone) {
    int64_t first = 0, end = -1;
    if (!nextRange(&first, &end)) {
      if (s->cache->isComplete()) s->cache->saveRanges();
      s->readerActivity.waitUntil(lock, s->readerCv, [&] {
        int64_t f, e;
        return s->stopping || s->networkDone || nextRange(&f, &e);
      });
      continue;
    }
    StreamTransfer t;
    t.s = s;
    t.generation = s->generation;
    t.first = t.offset = first;
    t.end = end;
    lock.unlock();
    fnd::ErrorRef error;
    TransferOutcome outcome = streamRunTransfer(easy, t, &error);
    s->cache->saveRanges();
    lock.lock();
    switch (outcome) {
      case TransferOutcome::Done: failures = 0; break;
      case TransferOutcome::Moved: break;
      case TransferOutcome::Fatal: endNetwork(error); break;
      case TransferOutcome::Failed:
        failures = t.progress ? 0 : failures + 1;
        if (failures >= kStreamMaxFailures)
          endNetwork(error ? error : streamError(kAudioStreamNetworkError, "The server sent nothing."));
        break;
    }
  }
  lock.unlock();
  if (easy) curl_easy_cleanup(easy);
  lock.lock();
  s->readerActivity.finish();
}

}  // namespace

// ---- The stream on the main thread ------------------------------------------------------------------

struct AudioStream::Output {
  std::shared_ptr<AudioQueue> queue;
  StreamDescription format;
  uint32_t bufferFrames = 0;
  std::vector<AudioQueueBuffer*> all;
  std::vector<AudioQueueBuffer*> free;
  size_t enqueued = 0;
  // Stops the queue at once; nothing stays queued, so every buffer is free.
  void reset() {
    if (queue) queue->stop(true);
    free = all;
    enqueued = 0;
  }
};

std::shared_ptr<AudioStream> AudioStream::make(const std::string& url, const std::string& cachePath) {
  return std::make_shared<AudioStream>(url, cachePath);
}

AudioStream::AudioStream(std::string url, std::string cachePath)
    : url_(std::move(url)), cachePath_(std::move(cachePath)) {
  fnd::assertMainThread();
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
  fnd::RunLoop::main().perform([self, state] {
    fnd::NotificationCenter::defaultCenter().post(kAudioStreamStateDidChangeNotification, self,
                                                  fnd::Dictionary{{"state", fnd::Value(int64_t(state))}});
  });
}

void AudioStream::setSessionCategory(const std::string& category) {
  category_ = category;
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
  AudioSession::shared().overrideOutputAudioPort(headsetRouting_ ? OutputOverride::None : OutputOverride::Speaker);
}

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
  std::weak_ptr<Shared> weakShared = s;
  s->notifyMain = [weak, weakShared] {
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
      s->networkDone = true;
    } else {
      s->readerActivity.beginAtStart();
    }
  }
  shared_ = s;
  std::thread(streamDecoderMain, s).detach();
  if (!url_.empty()) std::thread(streamReaderMain, s).detach();
  return true;
}

void AudioStream::stopWorkers() {
  if (!shared_) return;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    networkBytesSoFar_ += shared_->networkBytes;
    if (decoderDuration_ <= 0) decoderDuration_ = shared_->decoderDuration;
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
    decoderDidProduce();
    return;
  }
  // A new run: where a stop left it, at the start after the end, or where a
  // seek before play put it.
  if (state_ == kFinished) startTime_ = 0;
  if (state_ == kStopped && stoppedAt_ >= 0) startTime_ = stoppedAt_;
  stoppedAt_ = -1;
  error_ = nullptr;
  stopWorkers();
  if (output_) output_->reset();
  AudioSession& session = AudioSession::shared();
  std::string category = category_.empty() ? kSessionCategoryPlayAndRecord : category_;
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
  if (!shared_) {
    startTime_ = seconds;
    stoppedAt_ = -1;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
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
    if (output_->queue->getCurrentTime(&sample) == kNoErr) baseSampleTime_ = sample;
  }
  startTime_ = seconds;
  if (state_ == kPlaying) setState(kWaitingForData);
  if (state_ == kFinished) setState(kWaitingForData);
}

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
  output_->bufferFrames = uint32_t(format.sampleRate * kStreamBufferSeconds);
  for (int i = 0; i < kStreamBufferCount; ++i) {
    AudioQueueBuffer* buffer = nullptr;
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
  if (filled) shared_->decoderActivity.wake(shared_->decoderCv);
  return filled;
}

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
    if (ended) finishOrEndEarly();
    return;
  }
  if (available < enough && !ended) return;
  fillBuffers();
  if (output_->enqueued == 0) {
    finishOrEndEarly();
    return;
  }
  startOutput();
}

void AudioStream::outputBufferDone(AudioQueueBuffer* buffer) {
  if (!output_ || std::find(output_->all.begin(), output_->all.end(), buffer) == output_->all.end()) return;
  output_->free.push_back(buffer);
  if (output_->enqueued > 0) --output_->enqueued;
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
  finishedTime_ = currentTime();
  stopWorkers();
  // At the end the length is known exactly: what played.
  if (bitRateCorrection_ && startTime_ == 0) decoderDuration_ = finishedTime_;
  setState(kFinished);
}

void AudioStream::interruptionChanged(bool began) {
  if (began) pause();
}

double AudioStream::duration() const {
  if (bitRateCorrection_ && decoderDuration_ > 0) return decoderDuration_;
  return presetDuration_ > 0 ? presetDuration_ : decoderDuration_;
}

double AudioStream::currentTime() const {
  if (state_ == kFinished) return finishedTime_;
  if (state_ == kStopped) return stoppedAt_ >= 0 ? stoppedAt_ : startTime_;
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
  return d > 0 ? std::clamp(currentTime() / d, 0.0, 1.0) : 0;
}

float AudioStream::power() const {
  if (!metering_ || !output_ || !output_->queue) return -120;
  LevelMeterState levels[2];
  uint32_t size = sizeof levels;
  if (output_->queue->getProperty(kQueuePropertyCurrentLevelMeterDB, &size, levels) != kNoErr || size == 0) return -120;
  return levels[0].averagePower;
}

fnd::ErrorRef AudioStream::error() const { return error_; }

uint64_t AudioStream::networkBytes() const {
  if (!shared_) return networkBytesSoFar_;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return networkBytesSoFar_ + shared_->networkBytes;
}

}  // namespace media
