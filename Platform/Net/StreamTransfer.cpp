/*
 * Carries one HTTP exchange between curl and its stream. The curl callbacks collect the reply
 * head, buffer the reply body, supply the request body and check the server's certificates; they
 * mark the transfer dirty instead of sending stream events themselves. Once curl has returned, the
 * engine applies pending pauses and calls signal, which queues deliver on the stream's loop, and
 * deliver tells the client. finished settles the result before the last event goes out, and
 * teardown releases the curl handle and the rest.
 */
#include "Platform/Net/StreamTransfer.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/AuthenticationObject.h"
#include "Platform/Net/ResponseHeadReader.h"
#include "Platform/Net/StreamEngine.h"

namespace net {

namespace {

// The network counts as down when no interface but loopback is up with an IPv4 or IPv6 address. If
// the list cannot be read the answer is false, so the failure is not blamed on the network.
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

fnd::Bytes x509ToDER(X509* x) {
  int n = i2d_X509(x, nullptr);
  if (n <= 0) return {};
  fnd::Bytes out(static_cast<size_t>(n));
  // i2d_X509 moves the pointer it is given past the bytes it wrote, so it gets a separate
  // variable.
  unsigned char* p = out.data();
  i2d_X509(x, &p);
  return out;
}
}  // namespace

// Stands in for OpenSSL's own chain check. With a serverTrustHandler, X509_verify_cert is not run
// and the handler's answer is returned in its place. The stream receives the chain before that
// decision, so the certificates can be examined even after a refusal.
int HTTPReadStream::Transfer::onVerifyChain(X509_STORE_CTX* ctx, void* arg) {
  auto* t = static_cast<HTTPReadStream::Transfer*>(arg);
  int ok = t->tls.serverTrustHandler ? 1 : X509_verify_cert(ctx);
  std::vector<fnd::Bytes> chain;
  if (X509* leaf = X509_STORE_CTX_get0_cert(ctx)) chain.push_back(x509ToDER(leaf));
  if (STACK_OF(X509)* sent = X509_STORE_CTX_get0_untrusted(ctx)) {
    for (int i = 0; i < sk_X509_num(sent); ++i) {
      fnd::Bytes der = x509ToDER(sk_X509_value(sent, i));
      // The list the server sent normally includes the leaf that was added above, so equal DER
      // bytes are dropped.
      if (std::find(chain.begin(), chain.end(), der) == chain.end()) chain.push_back(std::move(der));
    }
  }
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

HTTPReadStream::Transfer::~Transfer() { teardown(); }

void HTTPReadStream::Transfer::recordBytesWritten() {
  curl_off_t up = 0;
  if (curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up) == CURLE_OK && up > 0) {
    bytesWrittenFinal = static_cast<uint64_t>(up);
  }
}

// Runs for a dead transfer and again from the destructor; the second run finds the fields cleared
// and releases nothing twice. The byte count is read first because it needs the handle, and the
// handle leaves the multi before it is freed. The header lists go after the handle that uses them.
void HTTPReadStream::Transfer::teardown() {
  if (easy) {
    recordBytesWritten();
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

// Acts only when the wanted state differs from activityHeld, so begin and end stay paired however
// often this is called. A finished transfer with 10 unread bytes still holds the activity; it lets
// go once the buffer is empty and the end or error event has been sent.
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
  // Inside a perform the change is only noted; finishPerform calls this again after curl has
  // returned.
  if (e->inPerform()) {
    pauseChangePending = true;
    return;
  }
  pauseChangePending = false;
  // A pause for an unscheduled stream stops both directions and outranks a full buffer, which
  // stops only receiving so that an upload can go on.
  int want = CURLPAUSE_CONT;
  if (pausedForSchedule)
    want = CURLPAUSE_ALL;
  else if (pausedForBuffer)
    want = CURLPAUSE_RECV;
  if (want == appliedPause) return;
  appliedPause = want;
  // Unpausing may hand held bytes to onWrite at once: treat it like a perform.
  curl_easy_pause(easy, want);
  // (Unpausing makes curl's next wait on this loop end at once.)
  if (want != CURLPAUSE_ALL && !e->loop().isCurrentThread()) e->wake();
  // onWrite may have run within curl_easy_pause, with no finishPerform to follow, so the event is
  // queued here.
  if (dirty) {
    dirty = false;
    signal();
  }
}

// postPending allows one queued deliver at a time. The queued work holds only a weak pointer, so
// it does not keep a closed transfer alive.
void HTTPReadStream::Transfer::signal() {
  auto s = live();
  if (!s || !s->loop_ || postPending) return;
  bool hasEvent = buffered() > 0 || (done && !endSent && !errorSent);
  if (!hasEvent) return;
  postPending = true;
  std::weak_ptr<Transfer> weak = weak_from_this();
  s->loop_->perform(
      [weak] {
        if (auto t = weak.lock()) t->deliver();
      },
      s->mode_);
}

void HTTPReadStream::Transfer::deliver() {
  postPending = false;
  // This reference and self below keep the stream and the transfer alive while the client runs,
  // since it may drop its own.
  std::shared_ptr<HTTPReadStream> keep = live();
  if (!keep || !keep->loop_) return;
  auto self = shared_from_this();
  // The end of a finished transfer follows the event that emptied its buffer
  // in the same turn of the loop (the client hears of the whole reply at once);
  // anything else is signalled again.
  for (int turn = 0; turn < 2; ++turn) {
    StreamEvent event = StreamEvent::None;
    if (buffered() > 0) {
      // A client that read 100 of 300 bytes leaves 200, so the loop stops here and signal below
      // queues another event for them.
      if (turn > 0) break;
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
    // The client may have closed or unscheduled the stream.
    if (!live() || keep->transfer_ != self) return;
    if (!keep->loop_ || !keep->loop_->isCurrentThread() || postPending) break;
  }
  signal();
  updateActivity();
}

// Called with curl's result, or by attach when the handle could not be added. It leaves the final
// status or error on the stream before any last event is queued.
void HTTPReadStream::Transfer::finished(CURLcode code) {
  done = true;
  result = code;
  long connects = 0;
  curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects);
  if (auto e = engine.lock()) e->addConnectionsOpened(static_cast<uint64_t>(std::max(0L, connects)));
  auto s = live();
  if (s && response) s->reused_ = connects == 0;
  recordBytesWritten();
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
    // Success without a reply head becomes an error, so the client never gets a normal end with no
    // response to look at.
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
      // curl reports a reply without a status line as an unsupported protocol, and onHeader need
      // not have run, so that code itself counts as a reply byte.
      f.anyReplyByte = anyReplyByte || result == CURLE_UNSUPPORTED_PROTOCOL;
      f.headerComplete = response != nullptr;
      f.malformedReply = malformed;
      f.trustRefused = trustRefused;
      f.viaProxy = viaProxy;
      f.viaSOCKS = viaSOCKS;
      // The interfaces are scanned only for the two results whose error depends on the answer.
      f.networkDown = (result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_CONNECT) && networkIsDown();
      f.detail = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(result));
      s->error_ = streamErrorFor(f);
      s->status_ = StreamStatus::Error;
    }
  }
  updateActivity();
  dirty = true;
}

// curl passes one header line per call. Returning 0 for a non-empty line makes curl abort the
// transfer, which is how a malformed head ends it.
size_t HTTPReadStream::Transfer::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  size_t n = size * count;
  t->anyReplyByte = true;
  switch (readResponseHeadLine(std::string_view(data, n), t->building)) {
    case ResponseHeadLine::End: t->headerBlockEnded(); return t->malformed ? 0 : n;
    case ResponseHeadLine::Malformed: t->malformed = true; return 0;
    default: return n;
  }
}

// Sorts each finished head. Through a tunnel, 200 to CONNECT sets tunnelEstablished, a following
// 100 is dropped as interim, and the next 200 becomes the response.
void HTTPReadStream::Transfer::headerBlockEnded() {
  if (!building) return;
  int code = building->statusCode();
  if (tunnelling && !tunnelEstablished) {
    // The proxy's answer to CONNECT.
    if (code >= 200 && code < 300) {
      tunnelEstablished = true;
    } else {
      // Set aside rather than made the response at once; finished adopts it when the transfer then
      // fails without a tunnel.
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
  if (!hasValidContentLength(*building)) {
    malformed = true;
    return;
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
        // A 401 goes only to the server's authentication objects and a 407 only to the proxy's.
        if (auth->isProxy() == (code == 407)) auth->responseReceived(*response);
      }
    }
  }
  dirty = true;
}

size_t HTTPReadStream::Transfer::onWrite(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  size_t n = size * count;
  // The limit is tested before the chunk is added, so the buffer can pass kHighWater by up to one
  // chunk. curl keeps a refused chunk and offers it again after unpausing.
  if (t->buffered() >= kHighWater) {
    t->pausedForBuffer = true;
    // The return value below pauses receiving inside curl, so appliedPause must say so. Otherwise
    // applyPause would see no change when asked to continue, and the transfer would stay paused.
    t->appliedPause = CURLPAUSE_RECV;
    return CURL_WRITEFUNC_PAUSE;
  }
  // Bytes already read are cut away only once they fill half the buffer, which limits copying.
  // With 1000 bytes held, a readPos of 400 moves nothing, and 500 drops the first 500.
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
    // A cap of 0 is raised to 1, because returning 0 would tell curl that the body has ended.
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
    // An offset at or past the end gives 0 instead of wrapping around in the unsigned subtraction.
    uint64_t left = t->bytes->size() > t->bodyOffset ? t->bytes->size() - t->bodyOffset : 0;
    got = static_cast<size_t>(std::min<uint64_t>(left, wanted));
    if (got) std::memcpy(data, t->bytes->data() + t->bodyOffset, got);
  }
  t->bodyOffset += got;
  if (got > 0 && t->didRead) t->didRead(got);
  return got;
}

// Lets curl send the body again from an earlier point. bodyOffset moves for both kinds of body,
// and a file's own position moves with it.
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
    // Addresses and host names are matched against different certificate entries. Text that does
    // not parse as an address makes this call fail, and is then set as a host name.
    if (X509_VERIFY_PARAM_set1_ip_asc(param, t->verifyName.c_str()) != 1) {
      X509_VERIFY_PARAM_set1_host(param, t->verifyName.c_str(), t->verifyName.size());
    }
  }
  if (t->tls.serverTrustHandler) SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_cert_verify_callback(ctx, &Transfer::onVerifyChain, t);
  for (const auto& der : t->tls.clientIdentity.extraCertificates) {
    const unsigned char* p = der.data();
    if (X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()))) {
      // This call takes its own reference, so the local one is freed next. A certificate that does
      // not decode is skipped.
      SSL_CTX_add1_chain_cert(ctx, x);
      X509_free(x);
    }
  }
  return CURLE_OK;
}

}  // namespace net
