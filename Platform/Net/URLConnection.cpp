/*
 * Loads a request over an HTTP stream and turns the stream's events into delegate callbacks.
 * start() takes a strong reference to the connection itself and opens the stream; each event then
 * restarts the idle timer, delivers the response once its header is complete, and passes on body
 * bytes, decoded if need be. A redirect closes the stream and goes through openCurrent() again
 * with a changed request. finish(), fail() and cancel() all meet in end(), which marks the load
 * done, closes the stream and drops the references, so late events and timers find nothing to do.
 */
#include "Platform/Net/URLConnection.h"

#include <zlib.h>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Net/Certificate.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/Net/HTTPReadStream.h"
#include "Platform/Net/Trust.h"
#include "Platform/Net/URLAuthenticationChallenge.h"
#include "Platform/Net/URLErrors.h"
#include "Platform/Net/URLParts.h"

namespace net {

// Streaming gzip/zlib decoding of a body (the header says which; raw deflate as
// some servers send it under "deflate" is tried when the zlib header is missing).
struct URLConnection::Inflater {
  z_stream z{};
  bool ready = false;
  bool raw = false;
  bool ended = false;
  // Stays false for a coded reply without body bytes, such as one to HEAD, so that its end is not
  // taken for a truncated body.
  bool started = false;
  // Window bits of 15 plus 32 make zlib accept either a gzip or a zlib header.
  Inflater() { ready = inflateInit2(&z, 15 + 32) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
  // Replaces the chunk with its decoded bytes; false when it does not decode.
  bool decode(fnd::Bytes& chunk) {
    if (!ready) return false;
    // Bytes after the end of the coded stream are dropped, not treated as an error.
    if (ended) {
      chunk.clear();
      return true;
    }
    const bool firstChunk = !started;
    started = true;
    fnd::Bytes out;
    z.next_in = chunk.data();
    z.avail_in = static_cast<uInt>(chunk.size());
    uint8_t buffer[16384];
    while (z.avail_in > 0 && !ended) {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      int rc = inflate(&z, Z_NO_FLUSH);
      // The retry needs the input from its first byte, which is at hand only during the first
      // chunk, and no output may have been produced yet.
      if (rc == Z_DATA_ERROR && !raw && firstChunk && z.total_out == 0) {
        // Not a zlib or gzip stream: a raw deflate one, from its first byte.
        inflateEnd(&z);
        z = z_stream{};
        raw = true;
        // Negative window bits mean raw deflate without a header. If this fails, ready stays false
        // and the destructor does not end a stream that was already ended above.
        ready = inflateInit2(&z, -15) == Z_OK;
        if (!ready) return false;
        z.next_in = chunk.data();
        z.avail_in = static_cast<uInt>(chunk.size());
        continue;
      }
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return false;
      out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
      if (rc == Z_STREAM_END) ended = true;
      // With output space left, Z_BUF_ERROR means inflate made no progress, so another turn of the
      // loop would repeat forever.
      if (rc == Z_BUF_ERROR && z.avail_out != 0) break;
    }
    chunk = std::move(out);
    return true;
  }
};

namespace {

constexpr size_t kReadSize = 65536;

// Other 3xx replies, such as 304, reach the delegate as ordinary responses.
bool isRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

std::shared_ptr<URLConnection> URLConnection::make(URLRequest request,
                                                   std::shared_ptr<URLConnectionDelegate> delegate) {
  std::shared_ptr<URLConnection> c(new URLConnection());
  c->original_ = request;
  c->current_ = std::move(request);
  c->unstartedDelegate_ = delegate;
  return c;
}

URLConnection::~URLConnection() {
  if (stream_) stream_->close();
  if (timer_) timer_->invalidate();
}

void URLConnection::scheduleInRunLoop(fnd::RunLoop& loop, const std::string& mode) {
  if (state_ != State::Idle) return;
  loop_ = &loop;
  mode_ = mode;
}

void URLConnection::start() {
  if (state_ != State::Idle) return;
  if (!loop_) {
    loop_ = &fnd::RunLoop::main();
    mode_ = fnd::kDefaultRunLoopMode;
  }
  state_ = State::Running;
  // If the delegate is already gone, the load still runs, only without callbacks.
  delegate_ = unstartedDelegate_.lock();
  unstartedDelegate_.reset();
  // Must be set before openCurrent(), whose handlers and failSoon() take their weak references
  // from self_.
  self_ = std::static_pointer_cast<URLConnection>(shared_from_this());
  openCurrent();
}

void URLConnection::cancel() {
  if (state_ == State::Idle) {
    // Going straight to Done means a later start() does nothing.
    state_ = State::Done;
    unstartedDelegate_.reset();
    return;
  }
  if (state_ != State::Running) return;
  // end() drops self_, which may be the last reference; keep holds the object until this method
  // returns.
  auto keep = self_;
  end();
}

// Opens current_, both for the first request and after each redirect. Failures here go through
// failSoon(), so the delegate is not called back from inside start().
void URLConnection::openCurrent() {
  responseDelivered_ = false;
  challengeCancelled_ = false;
  const std::string& url = current_.url();
  URLParts parts = parseURLParts(url);
  if (!parts.ok || (parts.scheme != "http" && parts.scheme != "https")) {
    failSoon(makeURLError(parts.ok ? kURLErrorUnsupportedURL : kURLErrorBadURL, url));
    return;
  }
  HTTPMessageRef message = HTTPMessage::makeRequest(current_.httpMethod(), url);
  if (!message) {
    failSoon(makeURLError(kURLErrorBadURL, url));
    return;
  }
  for (const auto& [name, value] : current_.allHTTPHeaderFields()) {
    if (!message->setHeaderField(name, value)) {
      failSoon(makeURLError(kURLErrorBadURL, url, nullptr, "a header field cannot be sent"));
      return;
    }
  }
  // A Cookie header in the request itself wins over the store. Stored cookies go on the message,
  // not on current_, so each redirect looks them up again for its own URL.
  if (current_.httpShouldHandleCookies() && !message->hasHeaderField("Cookie")) {
    std::string cookies = HTTPCookieStorage::shared().cookieHeaderForURL(url);
    if (!cookies.empty()) message->setHeaderField("Cookie", cookies);
  }
  if (!current_.httpBody().empty()) message->setBody(current_.httpBody());

  stream_ = HTTPReadStream::create(message);
  if (parts.scheme == "https") {
    TLSSettings tls;
    // The connection owns the stream, so a strong reference in the stream's handlers would form a
    // cycle. Once the connection is gone, the handler refuses the server.
    std::weak_ptr<URLConnection> weak = self_;
    tls.serverTrustHandler = [weak](const std::vector<fnd::Bytes>& chain, const std::string& host) {
      auto self = weak.lock();
      return self && self->onServerTrust(chain, host);
    };
    stream_->setTLSSettings(std::move(tls));
  }
  stream_->scheduleInRunLoop(*loop_, mode_);
  std::weak_ptr<URLConnection> weak = self_;
  stream_->setClient([weak](HTTPReadStream&, StreamEvent event) {
    if (auto self = weak.lock()) self->onStreamEvent(static_cast<int>(event));
  });
  if (!stream_->open()) {
    // The error is read from the stream before failSoon() runs, because that call lets go of
    // stream_.
    failSoon(urlErrorForStreamError(stream_->error(), url));
    return;
  }
  armTimer();
}

bool URLConnection::onServerTrust(const std::vector<fnd::Bytes>& chain, const std::string& host) {
  if (state_ != State::Running) return false;
  std::vector<CertificateRef> certificates;
  for (const fnd::Bytes& der : chain) {
    if (auto c = Certificate::fromDER(der)) certificates.push_back(std::move(c));
  }
  TrustRef trust = Trust::makeForSSL(std::move(certificates), host);
  // When no certificate decodes, the chain is empty, makeForSSL() gives nullptr and the server is
  // refused.
  if (!trust) return false;
  URLParts parts = parseURLParts(current_.url());
  auto space = URLProtectionSpace::make(host, parts.effectivePort(), "https", "", kAuthenticationMethodServerTrust);
  URLAuthenticationChallenge challenge(space, trust);
  // The transport asks from inside its handshake: a cancel from the delegate
  // closes the stream only after this returns.
  inTrustCallback_ = true;
  // A cancel() inside the callback clears delegate_; this copy keeps the delegate alive until its
  // method returns.
  auto delegate = delegate_;
  if (delegate && delegate->connectionCanAuthenticateAgainstProtectionSpace(*this, *space)) {
    delegate->connectionDidReceiveAuthenticationChallenge(*this, challenge);
  } else {
    challenge.performDefaultHandling();
  }
  inTrustCallback_ = false;
  if (state_ != State::Running) return false;
  // Remembered for the error event, which then reports a cancelled authentication instead of the
  // stream's own error.
  if (challenge.disposition() == URLAuthenticationChallenge::Disposition::Cancel) challengeCancelled_ = true;
  return challenge.acceptsServer();
}

void URLConnection::onStreamEvent(int event) {
  if (state_ != State::Running || !stream_) return;
  auto keep = self_;
  armTimer();
  switch (static_cast<StreamEvent>(event)) {
    case StreamEvent::HasBytesAvailable: {
      // The response comes before any data. False means that a redirect, a failure or a cancel
      // took over, and the body is left unread.
      if (!deliverResponseIfComplete()) return;
      fnd::Bytes chunk;
      uint8_t buffer[kReadSize];
      while (stream_) {
        ssize_t n = stream_->read(buffer, sizeof buffer);
        // Zero and negative results only end this batch; the end of the stream and errors are
        // handled by their own events.
        if (n <= 0) break;
        chunk.insert(chunk.end(), buffer, buffer + n);
      }
      if (!chunk.empty() && inflater_ && !inflater_->decode(chunk)) {
        fail(makeURLError(kURLErrorCannotDecodeContentData, current_.url()));
        return;
      }
      // Decoding can leave the chunk empty, for example when only part of a gzip header has
      // arrived, and then there is no callback.
      if (!chunk.empty() && delegate_) delegate_->connectionDidReceiveData(*this, chunk);
      return;
    }
    case StreamEvent::EndEncountered:
      // A reply without a body may bring no bytes event, so the response is delivered here if it
      // is still due.
      if (!deliverResponseIfComplete()) return;
      if (!responseDelivered_) {
        fail(makeURLError(kURLErrorBadServerResponse, current_.url()));
        return;
      }
      // A coded body cut short does not decode either.
      if (inflater_ && inflater_->started && !inflater_->ended) {
        fail(makeURLError(kURLErrorCannotDecodeContentData, current_.url()));
        return;
      }
      finish();
      return;
    case StreamEvent::ErrorOccurred: {
      fnd::ErrorRef error = challengeCancelled_ ? makeURLError(kURLErrorUserCancelledAuthentication, current_.url())
                                                : urlErrorForStreamError(stream_->error(), current_.url());
      fail(error);
      return;
    }
    default: return;
  }
}

bool URLConnection::deliverResponseIfComplete() {
  if (responseDelivered_) return true;
  HTTPMessageRef header = stream_->responseHeader();
  if (!header || !header->headerComplete()) return true;
  const std::string url = current_.url();
  // Cookies are stored before the redirect check, so one set by a 302 can already go out with the
  // request that follows it.
  if (current_.httpShouldHandleCookies()) {
    auto cookies = HTTPCookie::cookiesWithResponseHeaderFields(header->headerFields(), url);
    if (!cookies.empty()) HTTPCookieStorage::shared().setCookies(cookies, url, url);
  }
  const int status = header->statusCode();
  if (isRedirectStatus(status)) {
    // A Location that does not resolve, or that leads to a scheme other than http or https, is not
    // followed; the 3xx reply is then delivered as the response.
    if (auto location = header->headerField("Location")) return !followRedirect(status, *location);
  }
  responseDelivered_ = true;
  if (auto coding = header->headerField("Content-Encoding")) {
    std::string word = fnd::toLower(fnd::trimWhitespace(*coding));
    if (word == "gzip" || word == "x-gzip" || word == "deflate") inflater_ = std::make_shared<Inflater>();
  }
  auto response = HTTPURLResponse::make(url, status, header->headerFields());
  if (delegate_) delegate_->connectionDidReceiveResponse(*this, response);
  return state_ == State::Running;
}

bool URLConnection::followRedirect(int status, const std::string& location) {
  auto base = fnd::URL::parse(current_.url());
  auto target = base ? base->resolve(location) : std::nullopt;
  if (!target || (target->scheme() != "http" && target->scheme() != "https")) return false;
  closeStream();
  // The count runs over the whole load: the 16th redirect is followed, the 17th makes it 17 > 16
  // and fails.
  if (++redirects_ > kMaximumRedirects) {
    fail(makeURLError(kURLErrorHTTPTooManyRedirects, current_.url()));
    return true;
  }
  URLRequest next = current_;
  next.setURL(target->absoluteString());
  const std::string method = fnd::toUpper(current_.httpMethod());
  // A POST answered with 302 becomes a GET, while a PUT answered with 302, or a POST with 307,
  // keeps its method and body. A 303 turns every method but HEAD into GET.
  if ((status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST")) {
    next.setHTTPMethod("GET");
    next.setHTTPBody({});
    next.setValueForHTTPHeaderField(std::nullopt, "Content-Type");
    next.setValueForHTTPHeaderField(std::nullopt, "Content-Length");
  }
  current_ = std::move(next);
  openCurrent();
  return true;
}

void URLConnection::armTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  const double timeout = current_.timeoutInterval();
  // A timeout of zero or less means no idle limit.
  if (timeout <= 0) return;
  std::weak_ptr<URLConnection> weak = self_;
  timer_ = loop_->scheduleTimer(timeout, false, [weak](fnd::Timer&) {
    if (auto self = weak.lock()) self->onTimeout();
  });
}

void URLConnection::onTimeout() {
  if (state_ != State::Running) return;
  fail(makeURLError(kURLErrorTimedOut, current_.url()));
}

void URLConnection::finish() {
  auto keep = self_;
  auto delegate = delegate_;
  // Ending before the callback means the delegate sees a connection that no longer runs, and a
  // cancel() from there has no effect. The two local copies outlive the references that end()
  // drops.
  end();
  if (delegate) delegate->connectionDidFinishLoading(*this);
}

void URLConnection::fail(const fnd::ErrorRef& error) {
  if (state_ != State::Running) return;
  auto keep = self_;
  auto delegate = delegate_;
  end();
  if (delegate) delegate->connectionDidFailWithError(*this, error);
}

// Closes the stream now but reports the error from a later turn of the loop. A cancel() in between
// wins, since fail() ignores a connection that is not running.
void URLConnection::failSoon(const fnd::ErrorRef& error) {
  closeStream();
  std::weak_ptr<URLConnection> weak = self_;
  loop_->perform(
      [weak, error] {
        if (auto self = weak.lock()) self->fail(error);
      },
      mode_);
}

void URLConnection::closeStream() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (!stream_) return;
  auto stream = std::move(stream_);
  stream_.reset();
  // The client is removed before closing, so that a stream whose close is put off cannot call back
  // into this connection.
  stream->setClient({});
  if (inTrustCallback_) {
    // Inside the transport's handshake: close once it has returned.
    loop_->perform([stream] { stream->close(); }, mode_);
  } else {
    stream->close();
  }
}

void URLConnection::end() {
  state_ = State::Done;
  closeStream();
  delegate_.reset();
  // Callers hold a reference of their own until they return.
  self_.reset();
}

std::string URLConnection::description() const { return "<NSURLConnection " + current_.description() + ">"; }

}  // namespace net
