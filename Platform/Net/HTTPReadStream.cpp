#include "Platform/Net/HTTPReadStream.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/AuthenticationObject.h"
#include "Platform/Net/StreamEngine.h"
#include "Platform/Net/StreamTransfer.h"

namespace net {

namespace {

// Unread body bytes beyond this pause the transfer until the client reads.
constexpr size_t kHighWater = 1 << 20;
constexpr size_t kLowWater = 256 << 10;

bool iequals(std::string_view a, std::string_view b) { return fnd::caseInsensitiveEquals(a, b); }

std::string trimOWS(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

struct URLParts {
  std::string scheme, host, rest;  // rest: "/path?query"
  int port = 0;                     // 0 when the URL names none
  bool ok = false;
};

URLParts splitURL(const std::string& url) {
  URLParts p;
  size_t sep = url.find("://");
  if (sep == std::string::npos) return p;
  p.scheme = fnd::toLower(url.substr(0, sep));
  std::string rest = url.substr(sep + 3);
  size_t end = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, end);
  p.rest = end == std::string::npos ? "/" : rest.substr(end);
  size_t hash = p.rest.find('#');
  if (hash != std::string::npos) p.rest.resize(hash);
  if (p.rest.empty() || p.rest[0] == '?') p.rest = "/" + p.rest;
  size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return p;
    p.host = authority.substr(0, close + 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':') p.port = atoi(authority.c_str() + close + 2);
  } else {
    size_t colon = authority.rfind(':');
    p.host = authority.substr(0, colon);
    if (colon != std::string::npos) p.port = atoi(authority.c_str() + colon + 1);
  }
  p.host = fnd::toLower(p.host);
  p.ok = !p.host.empty() && (p.scheme == "http" || p.scheme == "https");
  return p;
}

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

bool networkIsDown() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    if (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6) up = true;
  }
  freeifaddrs(list);
  return !up;
}

std::mutex& additionalRootsMutex() {
  static std::mutex m;
  return m;
}
std::string& additionalRootsPEM() {
  static std::string* pem = new std::string();
  return *pem;
}
std::string additionalSystemRootsPEM() {
  std::lock_guard<std::mutex> lock(additionalRootsMutex());
  return additionalRootsPEM();
}

const std::string& systemRootsPEM() {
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
  const unsigned char* p = der.data();
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (!x) return {};
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, x);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<size_t>(n));
  BIO_free(bio);
  X509_free(x);
  return out;
}

fnd::Bytes x509ToDER(X509* x) {
  int n = i2d_X509(x, nullptr);
  if (n <= 0) return {};
  fnd::Bytes out(static_cast<size_t>(n));
  unsigned char* p = out.data();
  i2d_X509(x, &p);
  return out;
}

}  // namespace

int HTTPReadStream::Transfer::onVerifyChain(X509_STORE_CTX* ctx, void* arg) {
  auto* t = static_cast<HTTPReadStream::Transfer*>(arg);
  int ok = t->tls.serverTrustHandler ? 1 : X509_verify_cert(ctx);
  std::vector<fnd::Bytes> chain;
  if (X509* leaf = X509_STORE_CTX_get0_cert(ctx)) chain.push_back(x509ToDER(leaf));
  if (STACK_OF(X509)* sent = X509_STORE_CTX_get0_untrusted(ctx)) {
    for (int i = 0; i < sk_X509_num(sent); ++i) {
      fnd::Bytes der = x509ToDER(sk_X509_value(sent, i));
      if (std::find(chain.begin(), chain.end(), der) == chain.end()) chain.push_back(std::move(der));
    }
  }
  t->peerCertificates = chain;
  if (auto s = t->live()) s->peerCertificates_ = chain;
  if (t->tls.serverTrustHandler) {
    bool accept = t->tls.serverTrustHandler(chain, t->trustHost);
    if (!accept) {
      t->trustRefused = true;
      X509_STORE_CTX_set_error(ctx, X509_V_ERR_APPLICATION_VERIFICATION);
      return 0;
    }
    X509_STORE_CTX_set_error(ctx, X509_V_OK);
    return 1;
  }
  return ok;
}

namespace {

std::string connectionKey(const HTTPReadStream& s, const URLParts& u) {
  std::string key = u.scheme + "://" + u.host + ":" + std::to_string(u.port);
  key += "|http=" + s.httpProxy().host + ":" + std::to_string(s.httpProxy().port);
  key += "|https=" + s.httpsProxy().host + ":" + std::to_string(s.httpsProxy().port);
  key += "|socks=" + s.socksProxy().host + ":" + std::to_string(s.socksProxy().port);
  const TLSSettings& tls = s.tlsSettings();
  key += "|tls=" + std::to_string(tls.validatesCertificateChain) + std::to_string(tls.validatesPeerName) + tls.peerName;
  for (const auto& a : tls.anchorCertificates) key += "|a" + std::to_string(std::hash<std::string>()(std::string(a.begin(), a.end())));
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
  s.bytes = std::make_shared<const fnd::Bytes>(std::move(bytes));
  return s;
}

// ---- Transfer ----

HTTPReadStream::Transfer::~Transfer() { teardown(); }

void HTTPReadStream::Transfer::teardown() {
  if (easy) {
    curl_off_t up = 0;
    if (curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up) == CURLE_OK && up > 0) {
      bytesWrittenFinal = static_cast<uint64_t>(up);
    }
    if (added) {
      if (auto e = engine.lock()) curl_multi_remove_handle(e->multi(), easy);
      added = false;
    }
    curl_easy_cleanup(easy);
    easy = nullptr;
  }
  if (headers) curl_slist_free_all(headers);
  if (proxyHeaders) curl_slist_free_all(proxyHeaders);
  headers = proxyHeaders = nullptr;
  if (fd >= 0) ::close(fd);
  fd = -1;
  if (activityHeld) {
    activityHeld = false;
    fnd::Activity::end();
  }
}

void HTTPReadStream::Transfer::updateActivity() {
  // Held from the start of the transfer until its last event has reached the
  // client, so a virtual clock never jumps between the end of the transfer and
  // the client hearing of it. Not held while unscheduled (paused).
  bool pending = done ? (buffered() > 0 || (!endSent && !errorSent)) : added;
  auto s = live();
  bool want = s && s->loop_ && easy && !dead && pending;
  if (want && !activityHeld) {
    activityHeld = true;
    fnd::Activity::begin();
  } else if (!want && activityHeld) {
    activityHeld = false;
    fnd::Activity::end();
  }
}

void HTTPReadStream::Transfer::applyPause() {
  auto e = engine.lock();
  if (!easy || !added || done || !e) {
    pauseChangePending = false;
    return;
  }
  if (e->inPerform()) {
    pauseChangePending = true;
    return;
  }
  pauseChangePending = false;
  int want = CURLPAUSE_CONT;
  if (pausedForSchedule) want = CURLPAUSE_ALL;
  else if (pausedForBuffer) want = CURLPAUSE_RECV;
  if (want == appliedPause) return;
  appliedPause = want;
  // Unpausing may hand held bytes to onWrite at once: treat it like a perform.
  curl_easy_pause(easy, want);
  if (want != CURLPAUSE_ALL) e->wake();
  if (dirty) {
    dirty = false;
    signal();
  }
}

void HTTPReadStream::Transfer::signal() {
  auto s = live();
  if (!s || !s->loop_ || postPending) return;
  bool hasEvent = buffered() > 0 || (done && !endSent && !errorSent);
  if (!hasEvent) return;
  postPending = true;
  std::weak_ptr<Transfer> weak = weak_from_this();
  s->loop_->perform([weak] {
    if (auto t = weak.lock()) t->deliver();
  }, s->mode_);
}

void HTTPReadStream::Transfer::deliver() {
  postPending = false;
  std::shared_ptr<HTTPReadStream> keep = live();
  if (!keep || !keep->loop_) return;
  auto self = shared_from_this();
  StreamEvent event = StreamEvent::None;
  if (buffered() > 0) {
    event = StreamEvent::HasBytesAvailable;
  } else if (done && result == CURLE_OK && !endSent) {
    endSent = true;
    event = StreamEvent::EndEncountered;
  } else if (done && result != CURLE_OK && !errorSent) {
    errorSent = true;
    event = StreamEvent::ErrorOccurred;
  }
  if (event == StreamEvent::None) return;
  Client client = keep->client_;
  if (client) client(*keep, event);
  // The client may have closed the stream; else keep going while there is more.
  if (live() && keep->transfer_ == self) {
    signal();
    updateActivity();
  }
}

void HTTPReadStream::Transfer::finished(CURLcode code) {
  done = true;
  result = code;
  long connects = 0;
  curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects);
  if (auto e = engine.lock()) e->addConnectionsOpened(static_cast<uint64_t>(std::max(0L, connects)));
  auto s = live();
  if (s && response) s->reused_ = connects == 0;
  curl_off_t up = 0;
  if (curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up) == CURLE_OK && up > 0) {
    bytesWrittenFinal = static_cast<uint64_t>(up);
  }
  if (added) {
    // The connection goes back to the loop's cache (or is closed when not reusable).
    if (auto e = engine.lock()) curl_multi_remove_handle(e->multi(), easy);
    added = false;
  }
  if (code != CURLE_OK && tunnelling && !tunnelEstablished && connectResponse) {
    // The proxy refused the tunnel: its answer (a 407 challenge, say) is the reply.
    response = connectResponse;
    result = CURLE_OK;
    buffer.clear();
    readPos = 0;
  } else if (code == CURLE_OK && !response) {
    result = CURLE_GOT_NOTHING;
  }
  if (s) {
    if (result == CURLE_OK) {
      s->status_ = buffered() > 0 ? StreamStatus::Open : StreamStatus::AtEnd;
    } else {
      TransportFailure f;
      f.curlCode = result;
      long os = 0, verify = 0;
      curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &os);
      curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verify);
      f.osErrno = static_cast<int>(os);
      f.verifyResult = verify;
      f.anyReplyByte = anyReplyByte || result == CURLE_UNSUPPORTED_PROTOCOL;
      f.headerComplete = response != nullptr;
      f.malformedReply = malformed;
      f.trustRefused = trustRefused;
      f.viaProxy = viaProxy;
      f.viaSOCKS = viaSOCKS;
      f.networkDown = (result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_CONNECT) && networkIsDown();
      f.detail = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(result));
      s->error_ = streamErrorFor(f);
      s->status_ = StreamStatus::Error;
    }
  }
  updateActivity();
  dirty = true;
}

size_t HTTPReadStream::Transfer::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  size_t n = size * count;
  t->anyReplyByte = true;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty()) {
    t->headerBlockEnded();
    return t->malformed ? 0 : n;
  }
  if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
    size_t sp = line.find(' ');
    std::string version(line.substr(0, sp));
    int code = 0;
    if (sp != std::string_view::npos) {
      std::string_view rest = line.substr(sp + 1);
      for (size_t i = 0; i < rest.size() && i < 3 && rest[i] >= '0' && rest[i] <= '9'; ++i) {
        code = code * 10 + (rest[i] - '0');
      }
    }
    if (code < 100 || code > 999) {
      t->malformed = true;
      return 0;
    }
    t->building = HTTPMessage::makeResponse(code, line, version);
    return n;
  }
  if (!t->building) return n;  // stray line before a status line: curl rejects such replies itself
  if (line[0] == ' ' || line[0] == '\t') {
    // An obsolete folded line continues the previous field.
    auto& fields = const_cast<HeaderFields&>(t->building->headerFields());
    if (!fields.empty()) {
      std::string more = trimOWS(line);
      if (!more.empty()) fields.back().second += (fields.back().second.empty() ? "" : " ") + more;
    }
    return n;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return n;  // not a field: ignored
  std::string name = trimOWS(line.substr(0, colon));
  if (!t->building->addHeaderField(name, trimOWS(line.substr(colon + 1)))) return n;
  return n;
}

void HTTPReadStream::Transfer::headerBlockEnded() {
  if (!building) return;
  int code = building->statusCode();
  if (tunnelling && !tunnelEstablished) {
    // The proxy's answer to CONNECT.
    if (code >= 200 && code < 300) {
      tunnelEstablished = true;
    } else {
      building->setHeaderComplete(true);
      connectResponse = building;
    }
    building.reset();
    return;
  }
  if (code >= 100 && code < 200 && code != 101) {
    building.reset();  // interim reply
    return;
  }
  // Content-Length must be decimal digits only, and every copy must agree.
  std::vector<std::string> lengths = building->headerFieldValues("Content-Length");
  std::string first;
  for (const auto& v : lengths) {
    std::string s = trimOWS(v);
    bool digits = !s.empty() && s.size() <= 18 &&
                  std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    size_t nz = s.find_first_not_of('0');
    std::string norm = nz == std::string::npos ? "0" : s.substr(nz);
    if (!digits || (!first.empty() && norm != first)) {
      malformed = true;
      return;
    }
    first = norm;
  }
  building->setHeaderComplete(true);
  response = building;
  building.reset();
  if (auto s = live()) {
    long connects = 0;
    curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects);
    s->reused_ = connects == 0;
    // Authentication objects whose credentials this request carried learn of a refusal.
    if (code == 401 || code == 407) {
      for (const auto& auth : s->request_->appliedAuthentications()) {
        if (auth->isProxy() == (code == 407)) auth->responseReceived(*response);
      }
    }
  }
  dirty = true;
}

size_t HTTPReadStream::Transfer::onWrite(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  size_t n = size * count;
  if (t->buffered() >= kHighWater) {
    t->pausedForBuffer = true;
    t->appliedPause = CURLPAUSE_RECV;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (t->readPos > 0 && t->readPos >= t->buffer.size() / 2) {
    t->buffer.erase(t->buffer.begin(), t->buffer.begin() + static_cast<long>(t->readPos));
    t->readPos = 0;
  }
  t->buffer.insert(t->buffer.end(), data, data + n);
  t->dirty = true;
  return n;
}

size_t HTTPReadStream::Transfer::onRead(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  size_t wanted = size * count;
  if (t->readLimit) {
    size_t cap = t->readLimit(wanted);
    wanted = std::clamp<size_t>(cap, 1, wanted);
  }
  size_t got = 0;
  if (t->fd >= 0) {
    ssize_t r;
    do {
      r = ::read(t->fd, data, wanted);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return CURL_READFUNC_ABORT;
    got = static_cast<size_t>(r);
  } else if (t->bytes) {
    uint64_t left = t->bytes->size() > t->bodyOffset ? t->bytes->size() - t->bodyOffset : 0;
    got = static_cast<size_t>(std::min<uint64_t>(left, wanted));
    if (got) std::memcpy(data, t->bytes->data() + t->bodyOffset, got);
  }
  t->bodyOffset += got;
  if (got > 0 && t->didRead) t->didRead(got);
  return got;
}

int HTTPReadStream::Transfer::onSeek(void* self, curl_off_t offset, int origin) {
  auto* t = static_cast<Transfer*>(self);
  if (origin != SEEK_SET || offset < 0) return CURL_SEEKFUNC_CANTSEEK;
  if (t->fd >= 0 && ::lseek(t->fd, offset, SEEK_SET) < 0) return CURL_SEEKFUNC_FAIL;
  t->bodyOffset = static_cast<uint64_t>(offset);
  return CURL_SEEKFUNC_OK;
}

CURLcode HTTPReadStream::Transfer::onSSLContext(CURL*, void* sslContext, void* self) {
  auto* t = static_cast<Transfer*>(self);
  auto* ctx = static_cast<SSL_CTX*>(sslContext);
  if (!t->verifyName.empty()) {
    X509_VERIFY_PARAM* param = SSL_CTX_get0_param(ctx);
    if (X509_VERIFY_PARAM_set1_ip_asc(param, t->verifyName.c_str()) != 1) {
      X509_VERIFY_PARAM_set1_host(param, t->verifyName.c_str(), t->verifyName.size());
    }
  }
  if (t->tls.serverTrustHandler) SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_cert_verify_callback(ctx, &Transfer::onVerifyChain, t);
  for (const auto& der : t->tls.clientIdentity.extraCertificates) {
    const unsigned char* p = der.data();
    if (X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()))) {
      SSL_CTX_add1_chain_cert(ctx, x);
      X509_free(x);
    }
  }
  return CURLE_OK;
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
  if (t->easy && !t->added && !t->done && t->engine.expired()) {
    StreamEngine::forLoop(loop)->attach(t);
  }
  t->pausedForSchedule = false;
  t->applyPause();
  t->updateActivity();
  t->signal();
}

void HTTPReadStream::unscheduleFromRunLoop(fnd::RunLoop& loop, const std::string&) {
  if (loop_ != &loop) return;
  loop_ = nullptr;
  if (!transfer_) return;
  transfer_->pausedForSchedule = true;
  transfer_->applyPause();
  transfer_->updateActivity();
}

bool HTTPReadStream::open() {
  if (status_ != StreamStatus::NotOpen || !request_) return false;
  URLParts u = splitURL(request_->requestURL());
  auto fail = [this](fnd::ErrorRef e) {
    error_ = std::move(e);
    status_ = StreamStatus::Error;
    return false;
  };
  if (!u.ok) {
    return fail(fnd::Error::make(fnd::kCFNetworkErrorDomain, -1000,
                                 fnd::Dictionary{{fnd::kLocalizedDescriptionKey, fnd::Value("The URL is not valid.")}}));
  }
  auto t = std::make_shared<Transfer>();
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
      struct stat st{};
      if (t->fd < 0 || fstat(t->fd, &st) != 0) {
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
  curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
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
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, "");
    if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  // Proxies: only what the stream was given (never the environment).
  bool https = u.scheme == "https";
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
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
  if (t->tunnelling) curl_easy_setopt(easy, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);

  // Header fields: the message's own, and none of curl's defaults.
  for (const auto& [name, value] : request_->headerFields()) {
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    if (t->tunnelling && iequals(name, "Proxy-Authorization")) {
      t->proxyHeaders = curl_slist_append(t->proxyHeaders, line.c_str());
    } else {
      t->headers = curl_slist_append(t->headers, line.c_str());
    }
  }
  if (!request_->hasHeaderField("Accept")) t->headers = curl_slist_append(t->headers, "Accept:");
  if (!request_->hasHeaderField("Expect")) t->headers = curl_slist_append(t->headers, "Expect:");
  if ((hasBody || method == "POST") && !request_->hasHeaderField("Content-Type")) {
    t->headers = curl_slist_append(t->headers, "Content-Type:");
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
  if (t->proxyHeaders) curl_easy_setopt(easy, CURLOPT_PROXYHEADER, t->proxyHeaders);

  // TLS.
  if (https) {
    bool chain = tls_.validatesCertificateChain && !tls_.serverTrustHandler;
    std::string name = tls_.peerName.empty() ? u.host : fnd::toLower(tls_.peerName);
    if (!name.empty() && name.front() == '[') name = name.substr(1, name.size() - 2);
    t->trustHost = name;
    bool nameCheck = tls_.validatesCertificateChain && tls_.validatesPeerName;
    std::string urlHost = u.host;
    if (!urlHost.empty() && urlHost.front() == '[') urlHost = urlHost.substr(1, urlHost.size() - 2);
    bool otherName = nameCheck && name != urlHost;
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, chain ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, (chain && nameCheck && !otherName) ? 2L : 0L);
    if (chain && otherName) t->verifyName = name;
    std::string addedRoots = additionalSystemRootsPEM();
    if ((!tls_.anchorCertificates.empty() || !addedRoots.empty()) && chain) {
      t->caBlob = systemRootsPEM() + addedRoots;
      for (const auto& der : tls_.anchorCertificates) t->caBlob += derToPEM(der);
      curl_blob blob{t->caBlob.data(), t->caBlob.size(), CURL_BLOB_COPY};
      curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (tls_.serverTrustHandler) curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    if (!tls_.clientIdentity.empty()) {
      curl_blob cert{const_cast<uint8_t*>(tls_.clientIdentity.certificate.data()),
                     tls_.clientIdentity.certificate.size(), CURL_BLOB_COPY};
      curl_blob key{const_cast<uint8_t*>(tls_.clientIdentity.privateKey.data()),
                    tls_.clientIdentity.privateKey.size(), CURL_BLOB_COPY};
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
  if (avail == 0) return (t->done && t->result != CURLE_OK) ? -1 : 0;
  size_t n = std::min(avail, maxLength);
  std::memcpy(buffer, t->buffer.data() + t->readPos, n);
  t->readPos += n;
  if (t->readPos == t->buffer.size()) {
    t->buffer.clear();
    t->readPos = 0;
  }
  if (t->pausedForBuffer && t->buffered() < kLowWater) {
    t->pausedForBuffer = false;
    t->applyPause();
  }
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

void setAdditionalSystemRootsForTesting(std::vector<fnd::Bytes> roots) {
  std::string pem;
  for (const auto& der : roots) pem += derToPEM(der);
  std::lock_guard<std::mutex> lock(additionalRootsMutex());
  additionalRootsPEM() = std::move(pem);
}

}  // namespace net
