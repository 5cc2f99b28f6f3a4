// The request object and its lifecycle: creation, the three ways of starting,
// the main sequence, one exchange, stream events, the status timer with its
// time-out and retry rule, failing, finishing and cancelling, the HEAD twin.
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"

#include <algorithm>
#include <exception>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Class/RUXI-network/NQ/NQDataDecompressor.h"
#include "Class/RUXI-network/NQ/NQFileSupport.h"
#include "Class/RUXI-network/NQ/NQHTTPRequestState.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/AuthenticationObject.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/Net/HTTPMessage.h"
#include "Platform/Net/HTTPReadStream.h"
#include "Platform/UI/BackgroundTask.h"

namespace nq {

// Built on first use and never deleted, so threads still running while the process exits do not
// meet a destroyed lock or pool. The shared queue starts with room for 4 requests at a time.
ClassState& state() {
  static ClassState* s = [] {
    auto* st = new ClassState();
    st->sharedQueue = std::make_shared<fnd::OperationQueue>();
    st->sharedQueue->setMaxConcurrentOperationCount(4);
    return st;
  }();
  return *s;
}

void closeStreamOnItsLoop(std::shared_ptr<net::HTTPReadStream> stream, fnd::RunLoop* loop) {
  if (!stream) return;
  // A stream is closed on the loop that serves it, so that closing does not run into one of its
  // callbacks. From another thread the close is queued, and the captured pointer keeps the stream
  // alive until then.
  if (!loop || loop->isCurrentThread()) {
    stream->close();
  } else {
    loop->perform([stream] { stream->close(); });
  }
}

void widenSharedQueue(int by) {
  std::lock_guard<fnd::RecursiveLock> lock(state().connectionsLock);
  auto& q = *state().sharedQueue;
  // The limit is read and written under one lock, so two threads changing it at once do not lose a
  // step: 4 widened by 1 twice ends at 6.
  q.setMaxConcurrentOperationCount(q.maxConcurrentOperationCount() + by);
}

// The fixed errors are made once and shared between requests. A code that is not listed in the
// switch gets the redirect error, so a new code needs a case of its own.
const fnd::ErrorRef& sharedError(int code) {
  static const fnd::ErrorRef timedOut =
      fnd::Error::make(NQHTTPRequestErrorDomain, NQErrorTimedOut,
                       fnd::Dictionary{{fnd::kLocalizedDescriptionKey, "The request timed out"}});
  static const fnd::ErrorRef authentication =
      fnd::Error::make(NQHTTPRequestErrorDomain, NQErrorAuthenticationNeeded,
                       fnd::Dictionary{{fnd::kLocalizedDescriptionKey, "Authentication needed"}});
  static const fnd::ErrorRef cancelled =
      fnd::Error::make(NQHTTPRequestErrorDomain, NQErrorCancelled,
                       fnd::Dictionary{{fnd::kLocalizedDescriptionKey, "The request was cancelled"}});
  static const fnd::ErrorRef badURL =
      fnd::Error::make(NQHTTPRequestErrorDomain, NQErrorUnableToCreateRequest,
                       fnd::Dictionary{{fnd::kLocalizedDescriptionKey, "Unable to create request (bad url?)"}});
  static const fnd::ErrorRef redirects = fnd::Error::make(
      NQHTTPRequestErrorDomain, NQErrorTooManyRedirects,
      fnd::Dictionary{{fnd::kLocalizedDescriptionKey, "The request failed because it redirected too many times"}});
  switch (code) {
    case NQErrorTimedOut: return timedOut;
    case NQErrorAuthenticationNeeded: return authentication;
    case NQErrorCancelled: return cancelled;
    case NQErrorUnableToCreateRequest: return badURL;
    default: return redirects;
  }
}

}  // namespace nq

// ---- Creation ----

NQHTTPRequest::NQHTTPRequest(const fnd::URL& newURL) : url_(newURL) {
  // The class-wide defaults are taken at creation; changing them later does not alter the time-out
  // or cache this request already holds.
  timeOutSeconds_ = defaultTimeOutSeconds();
  downloadCache_ = defaultCache();
}

// May run on whichever thread drops the last reference. self() cannot be used here, because the
// shared pointer is already gone, so the clean-up works on the members directly.
NQHTTPRequest::~NQHTTPRequest() {
  authenticationNeeded_ = 0;
  request_.reset();
  requestAuthentication_.reset();
  proxyAuthentication_.reset();
  clientCertificateIdentity_.reset();
  // The load is given up as cancelLoad does, without reporting anything: the
  // object is going away.
  PACFileReadStream_.reset();
  cancelPACFileRequest();
  if (readStream_) {
    // A scheduled stream still counts as a running request. The count is corrected here, with a
    // guard against going below zero.
    if (readStreamIsScheduled_) {
      std::lock_guard<fnd::RecursiveLock> lock(nq::state().connectionsLock);
      if (nq::state().runningRequestCount > 0) nq::state().runningRequestCount--;
    }
    nq::closeStreamOnItsLoop(std::move(readStream_), runLoop_);
  }
  releaseDownloadFileStreams();
  if (!downloadComplete_) {
    // An unfinished download file survives only when it may be resumed; the uncompressed copy is
    // removed in either case.
    if (!allowResumeForFileDownloads_) removeFileAtPathError(temporaryFileDownloadPath_, nullptr);
    removeFileAtPathError(temporaryUncompressedDataDownloadPath_, nullptr);
  }
  // The flag marks body files this request made itself, so a file supplied by the caller is not
  // deleted.
  if (didCreateTemporaryPostDataFile_) {
    removeFileAtPathError(postBodyFilePath_, nullptr);
    removeFileAtPathError(compressedPostBodyFilePath_, nullptr);
  }
  if (statusTimer_) statusTimer_->invalidate();
  statusTimer_.reset();
  releaseBlocksOnMainThread();
  startDate_.reset();
}

NQHTTPRequestRef NQHTTPRequest::requestWithURL(const fnd::URL& newURL) {
  return std::make_shared<NQHTTPRequest>(newURL);
}

NQHTTPRequestRef NQHTTPRequest::requestWithURLUsingCache(const fnd::URL& newURL,
                                                         const std::shared_ptr<NQCacheDelegate>& cache) {
  return requestWithURLUsingCacheAndCachePolicy(newURL, cache, NQCachePolicyUseDefault);
}

NQHTTPRequestRef NQHTTPRequest::requestWithURLUsingCacheAndCachePolicy(const fnd::URL& newURL,
                                                                       const std::shared_ptr<NQCacheDelegate>& cache,
                                                                       int policy) {
  auto r = requestWithURL(newURL);
  r->setDownloadCache(cache);
  r->setCachePolicy(policy);
  return r;
}

std::string NQHTTPRequest::description() const {
  return fnd::format("<%@: %@>", className(), net::redactedURLForLog(url().absoluteString()));
}

// Works only while a shared pointer owns the request; otherwise shared_from_this throws
// std::bad_weak_ptr. That rules out calls from the constructor and destructor.
NQHTTPRequestRef NQHTTPRequest::self() { return std::static_pointer_cast<NQHTTPRequest>(shared_from_this()); }

fnd::ErrorRef NQHTTPRequest::error() const {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  return error_;
}

// Guarded by the same lock as the cancelled flag. It is recursive, so code that already holds it
// may call the accessors.
void NQHTTPRequest::setError(const fnd::ErrorRef& e) {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  error_ = e;
}

fnd::ErrorRef NQHTTPRequest::makeError(int code, const std::string& description, const fnd::ErrorRef& underlying) {
  fnd::Dictionary info{{fnd::kLocalizedDescriptionKey, description}};
  if (underlying) info.set(fnd::kUnderlyingErrorKey, fnd::Value(underlying));
  return fnd::Error::make(NQHTTPRequestErrorDomain, code, std::move(info));
}

fnd::ErrorRef NQHTTPRequest::fileError(const std::string& description, const fnd::ErrorRef& underlying) {
  return makeError(NQErrorFileManagement, description, underlying);
}

// ---- State ----

bool NQHTTPRequest::isCancelled() const {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  return cancelled_;
}

bool NQHTTPRequest::isExecuting() const { return inProgress_; }
bool NQHTTPRequest::isFinished() const { return finished_; }

double NQHTTPRequest::timeSpent() const {
  // Counts from the latest start: main sets the date again, so time spent waiting in the queue
  // drops out once the request runs.
  if (!startDate_) return 0;
  return fnd::now() - *startDate_;
}

void NQHTTPRequest::performOnRequestThread(std::function<void()> fn) {
  // Before main has recorded a loop, the thread chosen for this request is used, so work can be
  // handed over even before the start.
  fnd::RunLoop* loop = runLoop_ ? runLoop_ : &threadForRequest(this);
  loop->perform(std::move(fn));
}

void NQHTTPRequest::performOnMain(std::function<void()> fn) { nq::performOnMainThread(std::move(fn)); }

// ---- Starting ----

void NQHTTPRequest::startAsynchronous() {
  startDate_ = fnd::now();
  sharedQueue().addOperation(self());
}

void NQHTTPRequest::start() {
  auto me = self();
  {
    // The request counts as executing before main has run, since main is merely queued on the
    // network thread. The captured reference keeps the request alive until then.
    std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
    willChange(StateKey::Executing);
    inProgress_ = true;
    didChange(StateKey::Executing);
  }
  threadForRequest(this).perform([me] { me->main(); });
}

void NQHTTPRequest::startSynchronous() {
  auto me = self();
  isSynchronous_ = true;
  // The mode has to be set before main, because startRequest schedules the status timer in it. The
  // loop below runs in that mode alone, on the caller's own thread.
  runLoopMode_ = NQHTTPRequestRunLoopMode;
  inProgress_ = true;
  fnd::RunLoop& loop = fnd::RunLoop::current();
  // A request already cancelled or complete is not started, and the caller gets control back at
  // once.
  if (!isCancelled() && !complete_) {
    main();
    while (!complete_) loop.runOnce(runLoopMode_, 1.0e10);
  }
  inProgress_ = false;
}

// ---- The main sequence ----

void NQHTTPRequest::main() {
  // Holds the request for the whole call, since a callback may drop the last outside reference.
  // From here the order is body, message, headers, cache, authorization, proxies and then
  // startRequest; each early return leaves the later steps undone.
  auto me = self();
  // Declared before the lock: the callbacks go to the main thread after it is let go.
  nq::MainDeliveryBatch deliveries;
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  // Later work from other threads, such as a cancel, is sent to this loop.
  runLoop_ = &fnd::RunLoop::current();
  try {
    startDate_ = fnd::now();

    if (isMultitaskingSupported() && shouldContinueWhenAppEntersBackground_ &&
        (!backgroundTask_ || *backgroundTask_ == ui::kInvalidBackgroundTask)) {
      // The expiry handler holds the request weakly, so the background task does not keep it
      // alive. It ends the task and marks it invalid on the main thread, which keeps the task from
      // being ended twice.
      std::weak_ptr<NQHTTPRequest> weak = me;
      backgroundTask_ = ui::beginBackgroundTask([weak] {
        fnd::dispatchMain([weak] {
          auto r = weak.lock();
          if (!r) return;
          if (r->backgroundTask_ && *r->backgroundTask_ != ui::kInvalidBackgroundTask) {
            ui::endBackgroundTask(*r->backgroundTask_);
            r->backgroundTask_ = ui::kInvalidBackgroundTask;
            r->cancel();
          }
        });
      });
    }

    // An error set before the start finishes the request without an exchange and without a failure
    // report from here.
    if (error_) {
      complete_ = true;
      markAsFinished();
      return;
    }
    complete_ = false;
    didUseCachedResponse_ = false;

    if (url_.absoluteString().empty()) {
      failWithError(nq::sharedError(NQErrorUnableToCreateRequest));
      return;
    }

    if (!isHEADTwin_) {
      buildPostBody();
      // A body that could not be built stops the exchange: nothing half-built is sent.
      if (error_) return;
    }

    // Only GET replies may come from the cache. The cache goes before the lookup below, and
    // failWithError then finds none to fall back on either.
    if (requestMethod_ != "GET") downloadCache_.reset();

    request_ = net::HTTPMessage::makeRequest(requestMethod_, url_.absoluteString(),
                                             useHTTPVersionOne_ ? net::kHTTPVersion1_0 : net::kHTTPVersion1_1);
    if (!request_) {
      failWithError(nq::sharedError(NQErrorUnableToCreateRequest));
      return;
    }

    if (isHEADTwin_) {
      if (auto main = mainRequest()) main->buildRequestHeaders();
    }
    buildRequestHeaders();

    if (auto cache = downloadCache()) {
      // The default is resolved once and stored, so the flag tests here and in failWithError see
      // the cache's actual policy.
      if (cachePolicy_ == NQCachePolicyUseDefault) cachePolicy_ = cache->defaultCachePolicy();
      // A usable cached reply ends main here, before any stream is created.
      if (cache->canUseCachedDataForRequest(*this)) {
        useDataFromCache();
        return;
      }
      // Turns the request into a conditional one: the server can answer 304 without a body if its
      // copy is unchanged. A cached ETag "abc" is sent as If-None-Match "abc"; both spellings of
      // the name are looked up.
      if (cachePolicy_ & (NQCachePolicyRevalidateWhenStale | NQCachePolicyRevalidateAlways)) {
        if (auto cached = cache->cachedResponseHeadersForURL(url_)) {
          const fnd::Value& etag = cached->get("Etag").isNil() ? cached->get("ETag") : cached->get("Etag");
          if (etag.isString()) addRequestHeaderValue("If-None-Match", etag.string());
          const fnd::Value& lastModified = cached->get("Last-Modified");
          if (lastModified.isString()) addRequestHeaderValue("If-Modified-Since", lastModified.string());
        }
      }
    }

    applyAuthorizationHeader();

    // This copies the collected fields into the message, so a field put into requestHeaders_ after
    // the loop is not part of this copy.
    for (const auto& [name, value] : requestHeaders_) {
      // A field the message refuses (a name that is no token, a value with CR
      // or LF) is not sent: outside text cannot add header lines.
      request_->setHeaderField(name, value.isString() ? value.string() : value.description());
    }

    if (configureProxies()) startRequest();
  } catch (const std::exception& e) {
    // An exception must not escape into the run loop that called main; it becomes an ordinary
    // failure with its text as the reason.
    fnd::Dictionary info{{fnd::kLocalizedDescriptionKey, "std::exception"},
                         {fnd::kLocalizedFailureReasonKey, std::string(e.what())}};
    info.set(fnd::kUnderlyingErrorKey,
             fnd::Value(fnd::Error::make(NQHTTPRequestErrorDomain, NQErrorUnhandledException, {})));
    failWithError(fnd::Error::make(NQHTTPRequestErrorDomain, NQErrorUnhandledException, std::move(info)));
  }
}

// ---- One exchange ----

void NQHTTPRequest::startRequest() {
  // Entered from main and again for a retry after a time-out, so everything that belongs to one
  // exchange is reset below before a new stream is made.
  if (isCancelled()) return;
  auto me = self();
  runLoop_ = &fnd::RunLoop::current();

  requestStarted();

  downloadComplete_ = false;
  complete_ = false;
  totalBytesRead_ = 0;
  lastBytesRead_ = 0;
  headersRead_ = false;
  connectionCanBeReused_ = false;
  resumeDisposition_ = ResumeDisposition::StartOver;

  // Set while no redirect has been followed, so later hops do not overwrite the address first
  // asked for.
  if (redirectCount_ == 0) originalURL_ = url_;

  // Progress reported for the earlier attempt is taken back while lastBytesSent_ still holds its
  // value; zeroing it first would leave those bytes counted twice.
  if (lastBytesSent_ > 0) removeUploadProgressSoFar();
  lastBytesSent_ = 0;
  contentLength_ = 0;
  responseHeaders_.clear();
  finishReportQueued_ = false;
  // A fresh buffer is made instead of emptying the old one, so whoever still holds the earlier
  // data keeps it intact. Downloads to a file need none.
  if (downloadDestinationPath_.empty()) rawResponseData_ = std::make_shared<fnd::Bytes>();

  if (!createReadStream()) {
    failWithError(makeError(NQErrorInternalBuildingRequest, "Unable to create read stream"));
    return;
  }

  bool throttledNow = false;
  if (isBandwidthThrottled()) {
    std::lock_guard<fnd::Lock> lock(nq::state().bandwidthThrottlingLock);
    auto& wake = nq::state().throttleWakeUpTime;
    // While the shared wake-up time lies ahead, the stream is opened but not scheduled. With a
    // wake-up at 100.5 and the clock at 100.0 it stays idle, and shouldTimeOut does not count that
    // wait.
    throttledNow = wake && *wake > fnd::now();
  }
  if (!readStreamIsScheduled_ && !throttledNow) scheduleReadStream();

  std::weak_ptr<NQHTTPRequest> weak = me;
  bool clientSet = readStream_->setClient(makeStreamClient());
  bool opened = clientSet && readStream_->open();

  // The stream that last held this connection goes now that the new one is
  // open; on this thread once the new one is sent, at the end of this turn.
  if (previousStreamOnConnection_) {
    if (previousStreamLoop_ == runLoop_) {
      runLoop_->performAtEndOfTurn([previous = std::move(previousStreamOnConnection_)] { previous->close(); });
    } else {
      nq::closeStreamOnItsLoop(std::move(previousStreamOnConnection_), previousStreamLoop_);
    }
    previousStreamOnConnection_.reset();
    previousStreamLoop_ = nullptr;
  }

  // Tested only after the previous stream has been dealt with, so that one is let go even if the
  // new stream did not open.
  if (!opened) {
    connectionCanBeReused_ = false;
    destroyReadStream();
    failWithError(makeError(NQErrorInternalBuildingRequest, "Unable to start HTTP connection"));
    return;
  }
  // Sent at the end of this turn; cache entries still queued are written then.
  nq::writeQueuedCacheEntriesAfterThisTurn();

  if (!isHEADTwin_) {
    if (shouldResetUploadProgress_) {
      // Accurate progress counts the body in bytes, otherwise the whole request counts as one
      // unit.
      incrementUploadSizeBy(showAccurateProgress_ ? static_cast<int64_t>(postLength_) : 1);
      updateProgressReceiver(true, 0, 1);
    }
    // A resumed download has a partial size above 0 and keeps the progress already shown.
    if (shouldResetDownloadProgress_ && partialDownloadSize_ == 0) updateProgressReceiver(false, 0, 1);
  }

  // The time-out clock starts here. The timer looks every 0.25 s, so a limit of 10 s is noticed
  // shortly after 10 s and not at that instant. It holds the request weakly and so does not keep
  // it alive.
  lastActivityTime_ = fnd::now();
  setStatusTimer(runLoop_->scheduleTimer(
      0.25, true,
      [weak](fnd::Timer&) {
        if (auto r = weak.lock()) r->updateStatus();
      },
      runLoopMode_));
}

void NQHTTPRequest::handleNetworkEvent(int event) {
  auto me = self();
  nq::MainDeliveryBatch deliveries;
  {
    std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
    // Events already on their way when the request completed or was cancelled are dropped here, so
    // they cannot touch a load that is over.
    if (complete_ || cancelled_) return;
    switch (static_cast<net::StreamEvent>(event)) {
      case net::StreamEvent::HasBytesAvailable: handleBytesAvailable(); break;
      case net::StreamEvent::EndEncountered: handleStreamComplete(); break;
      case net::StreamEvent::ErrorOccurred: handleStreamError(); break;
      default: break;
    }
    performThrottling();
  }
  // Called after the lock is let go, so a redirect does not start the next exchange while this
  // event's lock is held. The batch is declared outside that scope and outlives the lock.
  finishRedirectOrAuthentication();
  // A finished reply read on this thread is read now, with the locks let go, so
  // that its report goes to the main thread with the event's other callbacks.
  readFinishedReplyNow();
}

void NQHTTPRequest::finishRedirectOrAuthentication() {
  // The reply must be complete before the next exchange starts. A redirect is handled ahead of
  // authentication, and when the delegate is asked to confirm it, nothing is performed here.
  if (downloadComplete_ && needsRedirect_) {
    if (!willAskDelegateToConfirmRedirect()) performRedirect();
  } else if (downloadComplete_ && authenticationNeeded_) {
    std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
    attemptToApplyCredentialsAndResume();
  }
}

// ---- Status timer and time-outs ----

void NQHTTPRequest::setStatusTimer(const std::shared_ptr<fnd::Timer>& timer) {
  auto me = self();
  // At most one timer runs per request. Passing the current one changes nothing, and passing null
  // stops it.
  if (timer != statusTimer_) {
    if (statusTimer_) statusTimer_->invalidate();
    statusTimer_ = timer;
  }
}

void NQHTTPRequest::updateStatus() {
  auto me = self();
  nq::MainDeliveryBatch deliveries;
  checkRequestStatus();
  // The check above may have finished the request; its timer must then stop firing.
  if (!inProgress_) setStatusTimer(nullptr);
}

void NQHTTPRequest::checkRequestStatus() {
  auto me = self();
  // A unique_lock, because the retry path has to let go of the lock before it starts the next
  // exchange.
  std::unique_lock<fnd::RecursiveLock> lock(cancelledLock_);
  if (cancelled_ || complete_) return;
  performThrottling();

  if (shouldTimeOut()) {
    // From a count of 0 and a limit of 2, the first two time-outs start again and the third fails
    // the request.
    if (retryCount_ < numberOfTimesToRetryOnTimeout_) {
      // A resumed download must ask for the range that follows what is already on disk; if that
      // cannot be set up, no retry starts.
      if (!updateRangeFromPartialFile()) return;
      retryCount_++;
      // The stalled exchange is given up: its connection is not lent again and
      // what it wrote so far is closed (a resumed download continues its file).
      unscheduleReadStream();
      {
        // The pool is shared by all requests, so the entry is detached and erased under the
        // connections lock, before the stream is closed.
        std::lock_guard<fnd::RecursiveLock> connections(nq::state().connectionsLock);
        if (connectionInfo_) {
          connectionInfo_->request.reset();
          auto& pool = nq::state().pool;
          std::erase(pool, connectionInfo_);
          connectionInfo_.reset();
        }
      }
      connectionCanBeReused_ = false;
      if (readStream_) {
        readStream_->close();
        readStream_.reset();
      }
      releaseDownloadFileStreams();
      dataDecompressor_.reset();
      lock.unlock();
      startRequest();
      return;
    }
    // The error is stored and its report queued first; cancelLoad then releases the stream and
    // temporary files without reporting anything itself.
    failWithError(nq::sharedError(NQErrorTimedOut));
    cancelLoad();
    complete_ = true;
    return;
  }

  if (readStream_) {
    if (postLength_ > 0) {
      lastBytesSent_ = totalBytesSent_;
      totalBytesSent_ = readStream_->requestBytesWritten();
      // Bytes leaving since the last check count as activity, so a slow but moving upload does not
      // time out. Going from 1000 to 1500 adds 500 to the bandwidth used.
      if (totalBytesSent_ > lastBytesSent_) {
        lastActivityTime_ = fnd::now();
        incrementBandwidthUsedInLastSecond(static_cast<unsigned long>(totalBytesSent_ - lastBytesSent_));
      }
    }
    updateProgressIndicators();
  }
}

bool NQHTTPRequest::shouldTimeOut() {
  // A stream that is not scheduled, as while throttled, cannot time out, and a limit of 0 or less
  // switches time-outs off.
  if (!readStream_ || !readStreamIsScheduled_ || !lastActivityTime_ || timeOutSeconds_ <= 0) return false;
  double seconds = fnd::now() - *lastActivityTime_;
  if (seconds <= timeOutSeconds_) return false;
  if (postLength_ == 0) return true;
  // With a limit of 10 s a request without a body times out after 10 idle seconds. One with a body
  // gets 15 until more than uploadBufferSize_ bytes have been sent, then 10 as well.
  if (uploadBufferSize_ > 0 && totalBytesSent_ > uploadBufferSize_) return true;
  // A body whose first buffer has not gone out yet gets more time.
  return seconds > timeOutSeconds_ * 1.5;
}

// ---- Failing ----

void NQHTTPRequest::failWithError(const fnd::ErrorRef& theError) {
  auto me = self();
  complete_ = true;

  const int64_t code = theError ? theError->code() : 0;
  // These two failures say nothing against the connection itself, so it stays available. After
  // other errors, or ones of another domain, it is taken out of the pool.
  const bool keepsConnection = theError && theError->domain() == NQHTTPRequestErrorDomain &&
                               (code == NQErrorAuthenticationNeeded || code == NQErrorTooManyRedirects);
  if (!keepsConnection) {
    {
      // Erased before the stream is destroyed, so no other request can pick this connection from
      // the pool in between.
      std::lock_guard<fnd::RecursiveLock> lock(nq::state().connectionsLock);
      if (connectionInfo_) {
        connectionInfo_->request.reset();
        std::erase(nq::state().pool, connectionInfo_);
      }
    }
    destroyReadStream();
  }
  if (connectionCanBeReused_ && connectionInfo_) {
    std::lock_guard<fnd::RecursiveLock> lock(nq::state().connectionsLock);
    // The idle time starts now: with a persistence of 60 s the connection expires 60 s after this
    // failure.
    connectionInfo_->expires = fnd::now() + persistentConnectionTimeoutSeconds_;
  }

  // The first error wins. A later failure still releases the connection above but is neither
  // stored nor reported, so the caller hears of one failure.
  if (isCancelled() || error_) return;

  if (auto cache = downloadCache()) {
    // When the policy allows it and a cached reply is usable, that reply is delivered in place of
    // the failure, and error_ stays empty.
    if ((cachePolicy_ & NQCachePolicyFallbackToCache) && cache->canUseCachedDataForRequest(*this)) {
      useDataFromCache();
      return;
    }
  }

  error_ = theError;
  NQHTTPRequestRef reporter = me;
  // The caller knows the main request and not its HEAD twin, so the error is stored in the main
  // request as well and reported by it.
  if (isHEADTwin_) {
    if (auto main = mainRequest()) {
      std::lock_guard<fnd::RecursiveLock> lock(main->cancelledLock_);
      main->error_ = theError;
      reporter = main;
    }
  }
  // The request for a PAC file reports directly on this thread; the others report on the main
  // thread.
  if (isPACFileRequest_) {
    reporter->reportFailure();
  } else {
    performOnMain([reporter] { reporter->reportFailure(); });
  }

  if (inProgress_) markAsFinished();
}

// ---- Finishing ----

void NQHTTPRequest::markAsFinished() {
  auto me = self();
  request_.reset();
  requestAuthentication_.reset();
  proxyAuthentication_.reset();

  // The old values are kept because both flags change before the observers are told. A second call
  // therefore announces nothing again.
  const bool wasFinished = finished_;
  const bool wasInProgress = inProgress_;
  // Observers are warned before either flag changes and told after both have, so none sees a
  // request that is neither executing nor finished.
  if (!wasFinished) willChange(StateKey::Finished);
  if (wasInProgress) willChange(StateKey::Executing);
  inProgress_ = false;
  finished_ = true;
  if (statusTimer_) {
    statusTimer_->invalidate();
    statusTimer_.reset();
  }
  if (wasInProgress) didChange(StateKey::Executing);
  if (!wasFinished) didChange(StateKey::Finished);

  // A finish report still being read off the main thread does this after it.
  if (!finishReportQueued_) endOnMainThread();
}

void NQHTTPRequest::endOnMainThread() {
  auto me = self();
  if (isMultitaskingSupported() && shouldContinueWhenAppEntersBackground_) {
    std::weak_ptr<NQHTTPRequest> weak = me;
    // Held weakly, and the task is marked invalid once ended, so this and the expiry handler set
    // up in main do not both end it.
    auto end = [weak] {
      auto r = weak.lock();
      if (r && r->backgroundTask_ && *r->backgroundTask_ != ui::kInvalidBackgroundTask) {
        ui::endBackgroundTask(*r->backgroundTask_);
        r->backgroundTask_ = ui::kInvalidBackgroundTask;
      }
    };
    // Always a later turn of the main loop, also when finishing there.
    if (fnd::RunLoop::isMainThread()) {
      fnd::dispatchMain(std::move(end));
    } else {
      performOnMain(std::move(end));
    }
  }
  // Nothing is called back after this point except deliveries already queued
  // for the main thread; the blocks are let go there after them, so what they
  // captured never outlives the request's use.
  performOnMain([me] { me->releaseBlocksOnMainThread(); });
}

// ---- Cancelling ----

void NQHTTPRequest::cancel() {
  // A finished request has nothing left to cancel (it would return at once on
  // its thread): its thread is not woken for it. A request between a redirect
  // or an authentication retry is not finished.
  if (finished_) return;
  auto me = self();
  // Cancelling runs on the request's own thread, in turn with its stream events. This call returns
  // before it has happened, and the captured reference keeps the request alive until then.
  performOnRequestThread([me] { me->cancelOnRequestThread(); });
}

void NQHTTPRequest::cancelOnRequestThread() {
  auto me = self();
  nq::MainDeliveryBatch deliveries;
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  if (cancelled_ || complete_) return;
  // Has to come before cancelled_ is set: failWithError returns early for a cancelled request, and
  // the cancellation would then go unreported.
  failWithError(nq::sharedError(NQErrorCancelled));
  complete_ = true;
  cancelLoad();
  willChange(StateKey::Cancelled);
  cancelled_ = true;
  didChange(StateKey::Cancelled);
  setStatusTimer(nullptr);
}

void NQHTTPRequest::clearDelegatesAndCancel() {
  {
    // The receivers are dropped before the cancel is queued, so the failure it causes finds no
    // delegate or block to call. The lock is let go again before cancel() runs.
    std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
    delegate_.reset();
    queue_.reset();
    queueProgress_.reset();
    uploadProgressDelegate_.reset();
    downloadProgressDelegate_.reset();
    releaseBlocksOnMainThread();
  }
  cancel();
}

void NQHTTPRequest::cancelLoad() {
  if (PACFileReadStream_) {
    closePACFileRead();
  } else {
    cancelPACFileRequest();
  }

  destroyReadStream();

  // The exchange did not reach its end: what arrived of the reply is dropped.
  const bool incomplete = !downloadComplete_;
  // A reply that had fully arrived keeps its data; a cut-off one must not look like a result.
  if (incomplete) rawResponseData_.reset();
  if (!downloadDestinationPath_.empty()) {
    // The file streams are closed before their files are removed. A partial download stays when it
    // may be resumed, while its uncompressed copy goes.
    releaseDownloadFileStreams();
    if (incomplete) {
      if (!allowResumeForFileDownloads_) removeTemporaryDownloadFile();
      removeTemporaryUncompressedDownloadFile();
    }
  }

  // A pending authentication or retry sends the same body again, so its files must stay. Clearing
  // the flag afterwards tells the destructor there is nothing left to remove.
  if (!authenticationNeeded_ && !willRetryRequest_) {
    if (didCreateTemporaryPostDataFile_) {
      removeTemporaryUploadFile();
      removeTemporaryCompressedUploadFile();
      didCreateTemporaryPostDataFile_ = false;
    }
  }
}

// ---- HEAD twin ----

NQHTTPRequestRef NQHTTPRequest::HEADRequest() {
  // Made through the virtual factory, so a subclass gets a twin of its own kind. Settings are then
  // copied one by one: delegates, queue, download paths and post body are left out, and a new
  // setting that affects the exchange has to be added here by hand.
  auto twin = makeRequestOfSameKind(url());
  twin->mainRequest_ = self();
  // The flag makes main skip the body and failWithError report through the main request.
  twin->isHEADTwin_ = true;
  twin->setRequestMethod("HEAD");
  twin->requestHeaders_ = requestHeaders_;
  twin->requestCookies_ = requestCookies_;
  twin->useCookiePersistence_ = useCookiePersistence_;
  twin->useKeychainPersistence_ = useKeychainPersistence_;
  twin->useSessionPersistence_ = useSessionPersistence_;
  twin->allowCompressedResponse_ = allowCompressedResponse_;
  twin->username_ = username_;
  twin->password_ = password_;
  twin->credentialsOrigin_ = credentialsOrigin_;
  twin->domain_ = domain_;
  twin->proxyUsername_ = proxyUsername_;
  twin->proxyPassword_ = proxyPassword_;
  twin->proxyDomain_ = proxyDomain_;
  twin->proxyHost_ = proxyHost_;
  twin->proxyPort_ = proxyPort_;
  twin->proxyType_ = proxyType_;
  twin->shouldPresentAuthenticationDialog_ = shouldPresentAuthenticationDialog_;
  twin->shouldPresentProxyAuthenticationDialog_ = shouldPresentProxyAuthenticationDialog_;
  twin->timeOutSeconds_ = timeOutSeconds_;
  twin->useHTTPVersionOne_ = useHTTPVersionOne_;
  twin->validatesSecureCertificate_ = validatesSecureCertificate_;
  twin->clientCertificateIdentity_ = clientCertificateIdentity_;
  twin->clientCertificates_ = clientCertificates_;
  twin->PACurl_ = PACurl_;
  twin->shouldPresentCredentialsBeforeChallenge_ = shouldPresentCredentialsBeforeChallenge_;
  twin->numberOfTimesToRetryOnTimeout_ = numberOfTimesToRetryOnTimeout_;
  twin->shouldUseRFC2616RedirectBehaviour_ = shouldUseRFC2616RedirectBehaviour_;
  twin->shouldAttemptPersistentConnection_ = shouldAttemptPersistentConnection_;
  twin->persistentConnectionTimeoutSeconds_ = persistentConnectionTimeoutSeconds_;
  return twin;
}

// The class-wide settings tests change (session, throttling, time-out, agent,
// default cache) go back to their first values. Connections and the network
// thread stay: they serve every test alike.
RUXI_RESET_HOOK(NQHTTPRequestClassSettings, 0) {
  NQHTTPRequest::clearSession();
  NQHTTPRequest::setMaxBandwidthPerSecond(0);
  NQHTTPRequest::setShouldThrottleBandwidthForWWAN(false);
  // Requests that already exist keep the time-out and cache they took in the constructor; those
  // made after the reset start from these values.
  NQHTTPRequest::setDefaultTimeOutSeconds(10.0);
  NQHTTPRequest::setDefaultUserAgentString(std::nullopt);
  NQHTTPRequest::setDefaultCache(nullptr);
  NQHTTPRequest::setShouldUpdateNetworkActivityIndicator(true);
}
