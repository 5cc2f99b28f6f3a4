// The proxy a request goes through (its own, the system's for the URL, or none
// when a proxy auto-configuration file is named: such scripts are fetched but
// never run), and the process-wide pool of persistent connections.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequestState.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/Charsets.h"
#include "Platform/Net/HTTPReadStream.h"
#include "Platform/Net/ProxySettings.h"

namespace {

constexpr const char* kPACFinishedSelector = "finishedDownloadingPACFile:";
constexpr size_t kPACReadChunk = 16384;
// How soon a PAC file with no bytes ready yet is read again.
constexpr double kPACPollInterval = 0.05;

}  // namespace

NQHTTPRequest::PACFileRead::~PACFileRead() {
  if (timeout) timeout->invalidate();
  if (poll) poll->invalidate();
  if (fd >= 0) ::close(fd);
}

// The waiting request's receiver of its PAC download (held by the waiting
// request; the download holds it weakly).
struct NQHTTPRequest::PACDownloadReceiver : NQHTTPRequestDelegate {
  std::weak_ptr<NQHTTPRequest> waiting;
  bool respondsToSelector(std::string_view selector) const override { return selector == kPACFinishedSelector; }
  void performRequestSelector(std::string_view selector, const NQHTTPRequestRef& request, const fnd::Value&) override {
    if (selector != kPACFinishedSelector) return;
    if (auto w = waiting.lock()) w->finishedDownloadingPACFile(request);
  }
};

// ---- Deciding the proxy ----

bool NQHTTPRequest::configureProxies() {
  if (isPACFileRequest_ || !proxyHost_.empty() || proxyPort_ != 0) return true;
  if (PACurl_) {
    fetchPACFile();
    return false;
  }
  fnd::ErrorRef err;
  auto proxies = net::proxiesForURL(url_.absoluteString(), net::systemProxySettings(), &err);
  if (!proxies) {
    destroyReadStream();
    failWithError(makeError(NQErrorInternalBuildingRequest,
                            "Unable to obtain information on proxy servers needed for request", err));
    return false;
  }
  if (proxies->empty()) return true;
  const net::ProxyEntry& first = proxies->front();
  if (first.type == net::kProxyTypeAutoConfigurationURL) {
    PACurl_ = fnd::URL::parse(first.autoConfigurationURL);
    if (PACurl_) {
      fetchPACFile();
      return false;
    }
    return true;
  }
  if (first.type == net::kProxyTypeNone) return true;
  proxyHost_ = first.host;
  proxyPort_ = first.port;
  proxyType_ = first.type;
  return true;
}

// ---- Fetching a PAC file ----

void NQHTTPRequest::fetchPACFile() {
  auto me = self();
  const std::string scheme = fnd::toLower(PACurl_ ? PACurl_->scheme() : "");
  if (scheme == "file") {
    int fd = ::open(PACurl_->path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      startRequest();
      return;
    }
    PACFileReadStream_ = std::make_unique<PACFileRead>();
    PACFileReadStream_->fd = fd;
    PACFileData_.reset();
    std::weak_ptr<NQHTTPRequest> weak = me;
    PACFileReadStream_->timeout = runLoop_->scheduleTimer(
        timeOutSeconds_, false,
        [weak](fnd::Timer&) {
          if (auto r = weak.lock()) r->timeOutPACRead();
        },
        runLoopMode_);
    runLoop_->perform(
        [weak] {
          if (auto r = weak.lock()) r->readPACFileChunk();
        },
        runLoopMode_);
    return;
  }
  if (scheme == "http" || scheme == "https") {
    auto pac = requestWithURL(*PACurl_);
    pac->isPACFileRequest_ = true;
    pac->timeOutSeconds_ = timeOutSeconds_;
    if (isSynchronous_) {
      pac->startSynchronous();
      if (!pac->error()) {
        if (auto text = pac->responseString()) runPACScript(text);
      }
      startRequest();
      return;
    }
    PACFileRequest_ = pac;
    pac->setQueuePriority(fnd::OperationPriority::High);
    auto receiver = std::make_shared<PACDownloadReceiver>();
    receiver->waiting = me;
    PACDownloadReceiver_ = receiver;
    pac->setDelegate(receiver);
    pac->setDidFinishSelector(kPACFinishedSelector);
    pac->setDidFailSelector(kPACFinishedSelector);
    pac->startAsynchronous();
    // The waiting request holds a slot of the shared queue: widen it while the
    // download runs so the two never wait on each other.
    nq::widenSharedQueue(1);
    return;
  }
  startRequest();
}

void NQHTTPRequest::readPACFileChunk() {
  auto me = self();
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  if (!PACFileReadStream_) return;
  uint8_t buffer[kPACReadChunk];
  ssize_t n = ::read(PACFileReadStream_->fd, buffer, sizeof buffer);
  std::weak_ptr<NQHTTPRequest> weak = me;
  if (n > 0) {
    if (!PACFileData_) PACFileData_ = std::make_shared<fnd::Bytes>();
    PACFileData_->insert(PACFileData_->end(), buffer, buffer + n);
    runLoop_->perform(
        [weak] {
          if (auto r = weak.lock()) r->readPACFileChunk();
        },
        runLoopMode_);
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
    // Nothing to read yet (a file still being written): look again shortly.
    PACFileReadStream_->poll = runLoop_->scheduleTimer(
        kPACPollInterval, false,
        [weak](fnd::Timer&) {
          if (auto r = weak.lock()) r->readPACFileChunk();
        },
        runLoopMode_);
    return;
  }
  const bool atEnd = n == 0;
  closePACFileRead();
  if (atEnd && PACFileData_) runPACScript(net::proxyAutoConfigurationText(*PACFileData_));
  PACFileData_.reset();
  startRequest();
}

void NQHTTPRequest::closePACFileRead() { PACFileReadStream_.reset(); }

void NQHTTPRequest::cancelPACFileRequest() {
  if (!PACFileRequest_) return;
  auto pac = std::move(PACFileRequest_);  // leaves the member empty
  pac->setDelegate(nullptr);
  pac->cancel();
  nq::widenSharedQueue(-1);
}

void NQHTTPRequest::timeOutPACRead() {
  auto me = self();
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  if (!PACFileReadStream_) return;
  // As if the read had failed: the request goes on without a PAC proxy.
  closePACFileRead();
  PACFileData_.reset();
  startRequest();
}

void NQHTTPRequest::finishedDownloadingPACFile(const NQHTTPRequestRef& theRequest) {
  auto me = self();
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  if (theRequest && !theRequest->error()) {
    if (auto text = theRequest->responseString()) runPACScript(text);
  }
  nq::widenSharedQueue(-1);
  PACFileRequest_.reset();
  PACDownloadReceiver_.reset();
  startRequest();
}

void NQHTTPRequest::runPACScript(const std::optional<std::string>& script) {
  if (!script) return;
  // The platform's answer without settings is asked once and not used.
  net::SystemProxySettings none;
  (void)net::proxiesForURL(url_.absoluteString(), none);
  // Downloaded scripts are never run: the stand-in reports an error and the
  // request goes on without a proxy from the script.
  fnd::ErrorRef err;
  auto proxies = net::proxiesForAutoConfigurationScript(*script, url_.absoluteString(), &err);
  if (!proxies || proxies->empty() || err) return;
  const net::ProxyEntry& first = proxies->front();
  proxyHost_ = first.host;
  proxyPort_ = first.port;
  proxyType_ = first.type;
}

// ---- The connection pool ----

std::optional<uint64_t> NQHTTPRequest::connectionID() const {
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().connectionsLock);
  if (!connectionInfo_) return std::nullopt;
  return connectionInfo_->id;
}

void NQHTTPRequest::expirePersistentConnections() {
  auto& st = nq::state();
  std::lock_guard<fnd::RecursiveLock> lock(st.connectionsLock);
  const double now = fnd::now();
  for (auto it = st.pool.begin(); it != st.pool.end();) {
    const auto& record = *it;
    if (!record->request && (!record->expires || *record->expires <= now)) {
      nq::closeStreamOnItsLoop(record->stream, record->streamLoop);
      it = st.pool.erase(it);
    } else {
      ++it;
    }
  }
}
