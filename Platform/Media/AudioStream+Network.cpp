// The stream's network thread: ranged requests for the bytes the cache lacks
// from the play position on, written into the cache as they come, kept no
// further ahead than the buffer, moved when the play moves, and given up after
// three transfers in a row that bring nothing.
#include "Platform/Media/AudioStream.h"
#include "Platform/Media/AudioStream+Private.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"

namespace media {

namespace {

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

}  // namespace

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

}  // namespace media
