/*
 * Runs one HTTP request through libcurl and hands out the response as a stream tied to a run loop.
 * open() turns the request, body source, proxies and TLS settings into a curl handle held by a
 * Transfer, then attaches that to the loop's StreamEngine, so those settings must be in place
 * before it. read() drains the Transfer's buffer and lifts the pause set when the buffer was full.
 * While the engine is inside curl a transfer must not be torn down, so close() and the destructor
 * then only mark it dead.
 */
#include "Platform/Net/HTTPReadStream.h"

#include <fcntl.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/StreamEngine.h"
#include "Platform/Net/StreamTransfer.h"
#include "Platform/Net/URLParts.h"

namespace net {

namespace {

bool headerNameEquals(std::string_view a, std::string_view b) { return fnd::caseInsensitiveEquals(a, b); }

// The URL for curl: without user information (the client answers challenges
// itself, and curl would otherwise send those credentials on its own).
std::string urlForTransport(const std::string& url) {
  size_t sep = url.find("://");
  if (sep == std::string::npos) return url;
  size_t start = sep + 3;
  size_t end = url.find_first_of("/?#", start);
  size_t at = url.rfind('@', end == std::string::npos ? url.size() : end);
  if (at == std::string::npos || at < start) return url;
  return url.substr(0, start) + url.substr(at + 1);
}

std::mutex& additionalRootsMutex() {
  static std::mutex m;
  return m;
}
std::string& additionalRootsPEM() {
  // The string is never freed, so it stays valid while other statics are destroyed at exit.
  static std::string* pem = new std::string();
  return *pem;
}
std::string additionalSystemRootsPEM() {
  // Returns a copy made under the lock; a reference would be read after the lock is gone.
  std::lock_guard<std::mutex> lock(additionalRootsMutex());
  return additionalRootsPEM();
}

const std::string& systemRootsPEM() {
  // The first file that opens is used and kept for the life of the process, so later changes on
  // disk go unnoticed. The result is empty when none of them opens.
  static std::string pem = [] {
    const char* paths[] = {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt",
                           "/etc/ssl/cert.pem"};
    for (const char* p : paths) {
      std::ifstream in(p, std::ios::binary);
      if (!in) continue;
      std::stringstream ss;
      ss << in.rdbuf();
      return ss.str();
    }
    return std::string();
  }();
  return pem;
}

std::string derToPEM(const fnd::Bytes& der) {
  // d2i_X509 advances the pointer it is given, so it gets a local copy. Bytes that do not decode
  // give an empty string, which adds nothing when appended to a list of roots.
  const unsigned char* p = der.data();
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (!x) return {};
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, x);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  // BIO_get_mem_data returns a pointer into the BIO's own memory, so the text is copied before
  // BIO_free.
  std::string out(data, static_cast<size_t>(n));
  BIO_free(bio);
  X509_free(x);
  return out;
}

std::string connectionKey(const HTTPReadStream& s, const URLParts& u) {
  std::string key = u.scheme + "://" + u.host + ":" + std::to_string(u.port);
  key += "|http=" + s.httpProxy().host + ":" + std::to_string(s.httpProxy().port);
  key += "|https=" + s.httpsProxy().host + ":" + std::to_string(s.httpsProxy().port);
  key += "|socks=" + s.socksProxy().host + ":" + std::to_string(s.socksProxy().port);
  const TLSSettings& tls = s.tlsSettings();
  key += "|tls=" + std::to_string(tls.validatesCertificateChain) + std::to_string(tls.validatesPeerName) + tls.peerName;
  for (const auto& a : tls.anchorCertificates)
    key += "|a" + std::to_string(std::hash<std::string>()(std::string(a.begin(), a.end())));
  if (!tls.clientIdentity.empty()) key += "|id";
  for (const auto& [k, v] : s.properties()) key += "|" + k + "=" + v;
  return key;
}

}  // namespace

// ---- HTTPBodySource ----

HTTPBodySource HTTPBodySource::file(std::string path) {
  HTTPBodySource s;
  s.filePath = std::move(path);
  return s;
}

HTTPBodySource HTTPBodySource::data(fnd::Bytes bytes) {
  HTTPBodySource s;
  // The bytes are shared and const, so open() can hand them to the transfer without another copy.
  s.bytes = std::make_shared<const fnd::Bytes>(std::move(bytes));
  return s;
}

// ---- HTTPReadStream ----

std::shared_ptr<HTTPReadStream> HTTPReadStream::create(HTTPMessageRef request) {
  if (!request || !request->isRequest()) return nullptr;
  std::shared_ptr<HTTPReadStream> s(new HTTPReadStream());
  s->request_ = std::move(request);
  return s;
}

std::shared_ptr<HTTPReadStream> HTTPReadStream::createStreamed(HTTPMessageRef request, HTTPBodySource body) {
  auto s = create(std::move(request));
  if (s) s->bodySource_ = std::move(body);
  return s;
}

// The local reference keeps the transfer alive after the stream is gone. On a foreign thread the
// work moves to the engine's loop, because curl handles may not be used from two threads at once.
// Inside curl's own processing the transfer is only flagged, as curl forbids cleaning up a handle
// from its callbacks.
HTTPReadStream::~HTTPReadStream() {
  if (!transfer_) return;
  auto t = transfer_;
  auto e = t->engine.lock();
  if (e && !e->loop().isCurrentThread()) {
    // Let go on another thread: the transfer is torn down on its own.
    e->loop().perform([t] { t->teardown(); });
  } else if (e && e->inPerform()) {
    t->dead = true;
  } else {
    t->teardown();
  }
}

std::string HTTPReadStream::property(const std::string& key) const {
  auto it = properties_.find(key);
  return it == properties_.end() ? std::string() : it->second;
}

bool HTTPReadStream::setClient(Client client) {
  client_ = std::move(client);
  if (transfer_) transfer_->signal();
  return true;
}

void HTTPReadStream::scheduleInRunLoop(fnd::RunLoop& loop, const std::string& mode) {
  if (transfer_) {
    auto e = transfer_->engine.lock();
    if (e && &e->loop() != &loop) return;  // a transfer stays with its first loop
  }
  loop_ = &loop;
  mode_ = mode;
  if (!transfer_) return;
  auto t = transfer_;
  // The engine this transfer was attached to has gone before the transfer was added or finished,
  // so it moves to the engine of the new loop.
  if (t->easy && !t->added && !t->done && t->engine.expired()) {
    StreamEngine::forLoop(loop)->attach(t);
  }
  t->pausedForSchedule = false;
  t->applyPause();
  t->updateActivity();
  t->signal();
}

void HTTPReadStream::unscheduleFromRunLoop(fnd::RunLoop& loop, const std::string&) {
  // Only the loop the stream is scheduled on can unschedule it. The transfer is paused, not
  // detached, so scheduling on the same loop again resumes it.
  if (loop_ != &loop) return;
  loop_ = nullptr;
  if (!transfer_) return;
  transfer_->pausedForSchedule = true;
  transfer_->applyPause();
  transfer_->updateActivity();
}

// Works once per stream: a failure leaves the status at Error, so a second call returns false
// without trying again.
bool HTTPReadStream::open() {
  if (status_ != StreamStatus::NotOpen || !request_) return false;
  URLParts u = parseURLParts(request_->requestURL());
  auto fail = [this](fnd::ErrorRef e) {
    error_ = std::move(e);
    status_ = StreamStatus::Error;
    return false;
  };
  if (!u.ok || (u.scheme != "http" && u.scheme != "https")) {
    return fail(
        fnd::Error::make(fnd::kCFNetworkErrorDomain, -1000,
                         fnd::Dictionary{{fnd::kLocalizedDescriptionKey, fnd::Value("The URL is not valid.")}}));
  }
  auto t = std::make_shared<Transfer>();
  // The stream owns the transfer, so the way back is weak; a strong reference would form a cycle
  // and neither would be freed.
  t->stream = weak_from_this();
  t->tls = tls_;

  // The body.
  const std::string& method = request_->requestMethod();
  bool hasBody = false;
  if (bodySource_) {
    hasBody = true;
    t->readLimit = bodySource_->readLimit;
    t->didRead = bodySource_->didRead;
    if (!bodySource_->filePath.empty()) {
      t->fd = ::open(bodySource_->filePath.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st {};
      if (t->fd < 0 || fstat(t->fd, &st) != 0) {
        // errno is saved at once, since building the error may make calls that change it.
        int e = errno;
        return fail(fnd::Error::make(fnd::kPOSIXErrorDomain, platformErrno(e)));
      }
      t->bodyLength = static_cast<uint64_t>(st.st_size);
    } else {
      t->bytes = bodySource_->bytes ? bodySource_->bytes : std::make_shared<const fnd::Bytes>();
      t->bodyLength = t->bytes->size();
    }
  } else if (!request_->body().empty()) {
    hasBody = true;
    t->bytes = std::make_shared<const fnd::Bytes>(request_->body());
    t->bodyLength = t->bytes->size();
  }

  CURL* easy = curl_easy_init();
  if (!easy) return fail(fnd::Error::make(fnd::kCFNetworkErrorDomain, -1));
  t->easy = easy;
  std::string url = urlForTransport(request_->requestURL());
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  // The raw pointers given to curl here and below hold no reference, so the Transfer has to
  // outlive the handle.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects come back as ordinary 3xx responses for the caller to handle. Compressed content is
  // passed on as received, while chunked framing is removed.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(easy, CURLOPT_HTTP_TRANSFER_DECODING, 1L);
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 75L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 65536L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                   request_->version() == kHTTPVersion1_0 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());

  // Method and body.
  if (hasBody) {
    // CURLOPT_POST without post fields makes curl fetch the body through the read callback. A
    // custom request then changes only the method word: a 3-byte PUT is sent as PUT with a length
    // of 3.
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->bodyLength));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Transfer::onRead);
    curl_easy_setopt(easy, CURLOPT_READDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &Transfer::onSeek);
    curl_easy_setopt(easy, CURLOPT_SEEKDATA, t.get());
    if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (method == "POST" || method == "PUT" || method == "PATCH") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The size must be set before CURLOPT_COPYPOSTFIELDS, which uses it to know how much to copy.
    // Without post fields curl would call a read function, and none is set on this path.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, "");
    if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  // Proxies: only what the stream was given (never the environment).
  bool https = u.scheme == "https";
  // SOCKS wins over the other two, and an https URL with only an HTTP proxy set goes direct. The
  // "socks5h" scheme leaves resolving the host name to the proxy.
  std::string proxy;
  if (!socksProxy_.empty()) {
    proxy = "socks5h://" + socksProxy_.host + ":" + std::to_string(socksProxy_.port);
    t->viaProxy = t->viaSOCKS = true;
  } else if (https && !httpsProxy_.empty()) {
    proxy = "http://" + httpsProxy_.host + ":" + std::to_string(httpsProxy_.port);
    t->viaProxy = t->tunnelling = true;
  } else if (!https && !httpProxy_.empty()) {
    proxy = "http://" + httpProxy_.host + ":" + std::to_string(httpProxy_.port);
    t->viaProxy = true;
  }
  // Set even when no proxy applies: left unset, curl would look at variables such as https_proxy.
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
  if (t->tunnelling) curl_easy_setopt(easy, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);

  // Header fields: the message's own, and none of curl's defaults.
  for (const auto& [name, value] : request_->headerFields()) {
    // For curl "Name;" sends the field with an empty value, while "Name:" would remove it. In a
    // tunnel, Proxy-Authorization goes to the list for the CONNECT request, so the origin server
    // does not receive it.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    if (t->tunnelling && headerNameEquals(name, "Proxy-Authorization")) {
      t->proxyHeaders = curl_slist_append(t->proxyHeaders, line.c_str());
    } else {
      t->headers = curl_slist_append(t->headers, line.c_str());
    }
  }
  if (!request_->hasHeaderField("Accept")) t->headers = curl_slist_append(t->headers, "Accept:");
  // A bare "Expect:" keeps curl from adding "Expect: 100-continue" and waiting for the answer. The
  // Content-Type line below likewise stops its form type from being added to POST bodies.
  if (!request_->hasHeaderField("Expect")) t->headers = curl_slist_append(t->headers, "Expect:");
  if ((hasBody || method == "POST") && !request_->hasHeaderField("Content-Type")) {
    t->headers = curl_slist_append(t->headers, "Content-Type:");
  }
  // curl does not copy these lists, so the transfer holds them for as long as the handle may use
  // them.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
  if (t->proxyHeaders) curl_easy_setopt(easy, CURLOPT_PROXYHEADER, t->proxyHeaders);

  // TLS.
  if (https) {
    // With a trust handler set, curl's own chain check is off.
    bool chain = tls_.validatesCertificateChain && !tls_.serverTrustHandler;
    std::string name = tls_.peerName.empty() ? u.host : fnd::toLower(tls_.peerName);
    // An IPv6 literal loses its brackets: "[::1]" becomes "::1".
    if (!name.empty() && name.front() == '[') name = name.substr(1, name.size() - 2);
    t->trustHost = name;
    bool nameCheck = tls_.validatesCertificateChain && tls_.validatesPeerName;
    bool otherName = nameCheck && name != u.host;
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, chain ? 1L : 0L);
    // curl compares the certificate with the URL's host only. When peerName is b.example and the
    // host a.example, that check would refuse the wanted certificate, so it is turned off and the
    // name goes into verifyName.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, (chain && nameCheck && !otherName) ? 2L : 0L);
    if (chain && otherName) t->verifyName = name;
    std::string addedRoots = additionalSystemRootsPEM();
    if ((!tls_.anchorCertificates.empty() || !addedRoots.empty()) && chain) {
      // A CA blob takes the place of curl's default roots, so the system roots go in first; with
      // the anchors alone, servers under public roots would fail.
      t->caBlob = systemRootsPEM() + addedRoots;
      for (const auto& der : tls_.anchorCertificates) t->caBlob += derToPEM(der);
      curl_blob blob{t->caBlob.data(), t->caBlob.size(), CURL_BLOB_COPY};
      curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    // A resumed TLS session does not send the certificate chain again, which would leave the
    // handler with nothing to judge.
    if (tls_.serverTrustHandler) curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    if (!tls_.clientIdentity.empty()) {
      curl_blob cert{const_cast<uint8_t*>(tls_.clientIdentity.certificate.data()),
                     tls_.clientIdentity.certificate.size(), CURL_BLOB_COPY};
      curl_blob key{const_cast<uint8_t*>(tls_.clientIdentity.privateKey.data()), tls_.clientIdentity.privateKey.size(),
                    CURL_BLOB_COPY};
      curl_easy_setopt(easy, CURLOPT_SSLCERT_BLOB, &cert);
      curl_easy_setopt(easy, CURLOPT_SSLCERTTYPE, "DER");
      curl_easy_setopt(easy, CURLOPT_SSLKEY_BLOB, &key);
      curl_easy_setopt(easy, CURLOPT_SSLKEYTYPE, "DER");
    }
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Transfer::onSSLContext);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, t.get());
  }

  transfer_ = t;
  status_ = StreamStatus::Open;

  // Connection reuse.
  auto attachTo = [&](fnd::RunLoop& loop) {
    auto engine = StreamEngine::forLoop(loop);
    if (attemptPersistent_) {
      // A connection key never seen on this loop gets a connection of its own.
      if (!engine->noteConnectionKey(connectionKey(*this, u))) curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    } else {
      curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
      curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }
    engine->attach(t);
  };
  if (loop_) {
    attachTo(*loop_);
  } else {
    // Not scheduled yet: the transfer waits, paused, on this thread's loop.
    t->pausedForSchedule = true;
    attachTo(fnd::RunLoop::current());
    t->applyPause();
  }
  t->updateActivity();
  return true;
}

// The client goes first, so teardown cannot call back into it. transfer_ itself is kept. A stream
// that was never opened stays NotOpen.
void HTTPReadStream::close() {
  client_ = nullptr;
  if (transfer_) {
    transfer_->detached = true;
    auto e = transfer_->engine.lock();
    if (e && e->inPerform()) {
      transfer_->dead = true;
    } else {
      transfer_->teardown();
    }
  }
  if (status_ != StreamStatus::NotOpen) status_ = StreamStatus::Closed;
}

ssize_t HTTPReadStream::read(uint8_t* buffer, size_t maxLength) {
  auto t = transfer_;
  if (!t || status_ == StreamStatus::Closed) return status_ == StreamStatus::Error ? -1 : 0;
  size_t avail = t->buffered();
  // 0 means either that nothing has arrived yet or that the body has ended; the status tells them
  // apart. A failed transfer gives -1 only after its buffered bytes have been read.
  if (avail == 0) return (t->done && t->result != CURLE_OK) ? -1 : 0;
  size_t n = std::min(avail, maxLength);
  std::memcpy(buffer, t->buffer.data() + t->readPos, n);
  t->readPos += n;
  // Consumed bytes stay in front of readPos until the buffer is fully drained, so a partial read
  // moves no memory.
  if (t->readPos == t->buffer.size()) {
    t->buffer.clear();
    t->readPos = 0;
  }
  // Reading resumes only below the low-water mark, so small reads near the limit do not pause and
  // resume curl each time.
  if (t->pausedForBuffer && t->buffered() < Transfer::kLowWater) {
    t->pausedForBuffer = false;
    t->applyPause();
  }
  // AtEnd needs both a successful finish and an empty buffer.
  if (t->done && t->buffered() == 0 && status_ == StreamStatus::Open && t->result == CURLE_OK) {
    status_ = StreamStatus::AtEnd;
  }
  return static_cast<ssize_t>(n);
}

bool HTTPReadStream::hasBytesAvailable() const {
  return transfer_ && status_ != StreamStatus::Closed && transfer_->buffered() > 0;
}

HTTPMessageRef HTTPReadStream::responseHeader() const { return transfer_ ? transfer_->response : nullptr; }

uint64_t HTTPReadStream::requestBytesWritten() const {
  if (!transfer_) return 0;
  if (transfer_->easy) {
    curl_off_t up = 0;
    // The larger count is used, so the result does not fall below the total already recorded by
    // the transfer.
    if (curl_easy_getinfo(transfer_->easy, CURLINFO_SIZE_UPLOAD_T, &up) == CURLE_OK && up > 0) {
      return std::max<uint64_t>(static_cast<uint64_t>(up), transfer_->bytesWrittenFinal);
    }
  }
  return transfer_->bytesWrittenFinal;
}

uint64_t HTTPReadStream::connectionsOpened(const fnd::RunLoop& loop) {
  auto e = StreamEngine::existing(loop);
  return e ? e->connectionsOpened() : 0;
}

// The PEM text is built before locking, so the lock covers only the swap. The list replaces the
// earlier one, and only streams opened afterwards use it.
void setAdditionalSystemRootsForTesting(std::vector<fnd::Bytes> roots) {
  std::string pem;
  for (const auto& der : roots) pem += derToPEM(der);
  std::lock_guard<std::mutex> lock(additionalRootsMutex());
  additionalRootsPEM() = std::move(pem);
}

}  // namespace net

// An empty list clears the added roots, so they do not carry over past a reset.
RUXI_RESET_HOOK(AdditionalSystemRoots, 0) { net::setAdditionalSystemRootsForTesting({}); }
