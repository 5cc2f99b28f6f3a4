// How a request tells the outside what happens: delegate selectors, blocks and
// queue callbacks, and byte progress. Everything is delivered on the main
// thread; receivers and blocks are read again when the delivery runs, so one
// cleared in between gets nothing.
#include <utility>

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequestState.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/URL.h"

// ---- The delegate protocol's default routing ----

void NQHTTPRequestDelegate::performRequestSelector(std::string_view selector, const NQHTTPRequestRef& request,
                                                   const fnd::Value& argument) {
  // Only the standard selector names are routed; any other name falls through and does nothing. A
  // receiver registered under a selector of its own therefore has to override this method.
  if (selector == kNQRequestStartedSelector) {
    requestStarted(request);
  } else if (selector == kNQRequestDidReceiveResponseHeadersSelector) {
    // An argument that is not a dictionary arrives as an empty one, so the receiver never has to
    // deal with null. Received data is treated the same way below.
    const fnd::Dictionary* headers = argument.dictPtr();
    requestDidReceiveResponseHeaders(request, headers ? *headers : fnd::Dictionary{});
  } else if (selector == kNQRequestWillRedirectToURLSelector) {
    // The URL travels as a string inside the Value and is parsed again here; text that does not
    // parse becomes an empty URL.
    auto target = fnd::URL::parse(argument.string());
    requestWillRedirectToURL(request, target ? *target : fnd::URL());
  } else if (selector == kNQRequestFinishedSelector) {
    requestFinished(request);
  } else if (selector == kNQRequestFailedSelector) {
    requestFailed(request);
  } else if (selector == kNQRequestRedirectedSelector) {
    requestRedirected(request);
  } else if (selector == kNQRequestDidReceiveDataSelector) {
    const fnd::Bytes* data = argument.dataPtr();
    requestDidReceiveData(request, data ? *data : fnd::Bytes{});
  } else if (selector == kNQAuthenticationNeededForRequestSelector) {
    authenticationNeededForRequest(request);
  } else if (selector == kNQProxyAuthenticationNeededForRequestSelector) {
    proxyAuthenticationNeededForRequest(request);
  }
}

// ---- Receivers ----

std::shared_ptr<NQHTTPRequestDelegate> NQHTTPRequest::delegate() const {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  // The delegate is held weakly, so this gives null once its owner has let it go. The returned
  // pointer keeps it alive while the caller uses it.
  return delegate_.lock();
}

void NQHTTPRequest::setDelegate(const std::shared_ptr<NQHTTPRequestDelegate>& newDelegate) {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  delegate_ = newDelegate;
}

std::shared_ptr<NQHTTPRequestDelegate> NQHTTPRequest::queue() const {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  return queue_;
}

void NQHTTPRequest::setQueueReceivers(std::shared_ptr<NQHTTPRequestDelegate> asDelegate,
                                      std::shared_ptr<NQProgressDelegate> asProgress) {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  // Unlike the delegates, both queue pointers are strong and keep the receiver alive until they
  // are replaced; passing null lets it go. One lock covers both, so no other thread sees half of
  // the change.
  queue_ = std::move(asDelegate);
  queueProgress_ = std::move(asProgress);
}

std::shared_ptr<NQProgressDelegate> NQHTTPRequest::uploadProgressDelegate() const {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  return uploadProgressDelegate_.lock();
}

void NQHTTPRequest::setUploadProgressDelegate(const std::shared_ptr<NQProgressDelegate>& receiver) {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  uploadProgressDelegate_ = receiver;
}

std::shared_ptr<NQProgressDelegate> NQHTTPRequest::downloadProgressDelegate() const {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  return downloadProgressDelegate_.lock();
}

void NQHTTPRequest::setDownloadProgressDelegate(const std::shared_ptr<NQProgressDelegate>& receiver) {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  downloadProgressDelegate_ = receiver;
}

// ---- Block setters ----

#define NQ_BLOCK_SETTER(Setter, Type, field)                  \
  void NQHTTPRequest::Setter(Type block) {                    \
    std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_); \
    field = std::move(block);                                 \
  }
// The setters take the same lock as releaseBlocksOnMainThread, so a block can be replaced from any
// thread without a delivery reading it half written. Passing an empty block clears it.
NQ_BLOCK_SETTER(setStartedBlock, Block, startedBlock_)
NQ_BLOCK_SETTER(setHeadersReceivedBlock, HeadersBlock, headersReceivedBlock_)
NQ_BLOCK_SETTER(setCompletionBlock, Block, completionBlock_)
NQ_BLOCK_SETTER(setFailedBlock, Block, failureBlock_)
NQ_BLOCK_SETTER(setBytesReceivedBlock, ProgressBlock, bytesReceivedBlock_)
NQ_BLOCK_SETTER(setBytesSentBlock, ProgressBlock, bytesSentBlock_)
NQ_BLOCK_SETTER(setDownloadSizeIncrementedBlock, SizeBlock, downloadSizeIncrementedBlock_)
NQ_BLOCK_SETTER(setUploadSizeIncrementedBlock, SizeBlock, uploadSizeIncrementedBlock_)
NQ_BLOCK_SETTER(setDataReceivedBlock, DataBlock, dataReceivedBlock_)
NQ_BLOCK_SETTER(setAuthenticationNeededBlock, Block, authenticationNeededBlock_)
NQ_BLOCK_SETTER(setProxyAuthenticationNeededBlock, Block, proxyAuthenticationNeededBlock_)
NQ_BLOCK_SETTER(setRequestRedirectedBlock, Block, requestRedirectedBlock_)
NQ_BLOCK_SETTER(setReplyReader, ReplyReader, replyReader_)
#undef NQ_BLOCK_SETTER

void NQHTTPRequest::releaseBlocksOnMainThread() {
  // Holds the blocks taken out of the request, so that one shared pointer can carry them all to
  // the main thread.
  struct Released {
    Block started, completion, failure, authentication, proxyAuthentication, redirected;
    HeadersBlock headers;
    ProgressBlock bytesReceived, bytesSent;
    SizeBlock downloadSize, uploadSize;
    DataBlock data;
  };
  auto released = std::make_shared<Released>();
  {
    std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
    // Each exchange leaves the member empty, so a delivery that runs afterwards finds no block to
    // call. The lock makes the whole set disappear at once. replyReader_ is not in the set and
    // stays.
    released->started = std::exchange(startedBlock_, nullptr);
    released->headers = std::exchange(headersReceivedBlock_, nullptr);
    released->completion = std::exchange(completionBlock_, nullptr);
    released->failure = std::exchange(failureBlock_, nullptr);
    released->bytesReceived = std::exchange(bytesReceivedBlock_, nullptr);
    released->bytesSent = std::exchange(bytesSentBlock_, nullptr);
    released->downloadSize = std::exchange(downloadSizeIncrementedBlock_, nullptr);
    released->uploadSize = std::exchange(uploadSizeIncrementedBlock_, nullptr);
    released->data = std::exchange(dataReceivedBlock_, nullptr);
    released->authentication = std::exchange(authenticationNeededBlock_, nullptr);
    released->proxyAuthentication = std::exchange(proxyAuthenticationNeededBlock_, nullptr);
    released->redirected = std::exchange(requestRedirectedBlock_, nullptr);
  }
  // The blocks (and what they captured) are let go on the main thread.
  nq::performOnMainThread([released]() mutable { released.reset(); });
}

void NQHTTPRequest::performBlockOnMainThread(std::function<void()> block) { performOnMain(std::move(block)); }

// ---- Delivery helpers ----

void NQHTTPRequest::sendDelegateSelector(const std::string& selector, const fnd::Value& argument) {
  // The strong pointer keeps the delegate alive for the whole call. This runs on whatever thread
  // calls it, so the steps below call it from inside their main thread deliveries.
  auto d = delegate();
  if (d && d->respondsToSelector(selector)) d->performRequestSelector(selector, self(), argument);
}

void NQHTTPRequest::sendProgressToQueueAndReceiver(bool upload, const std::string& selector, int64_t amount) {
  // Capturing a strong reference keeps the request alive until the delivery has run, even if
  // everyone else has dropped it by then.
  auto me = self();
  performOnMain([me, upload, selector, amount] {
    // The queue and the receiver go through the same check, and one that does not answer the
    // selector is skipped without affecting the other.
    auto call = [&](const std::shared_ptr<NQProgressDelegate>& r) {
      if (!r || !r->respondsToSelector(selector)) return;
      if (selector == kNQRequestDidReceiveBytesSelector) {
        r->requestDidReceiveBytes(me, amount);
      } else if (selector == kNQRequestDidSendBytesSelector) {
        r->requestDidSendBytes(me, amount);
      } else if (selector == kNQRequestIncrementDownloadSizeBySelector) {
        r->requestIncrementDownloadSizeBy(me, amount);
      } else if (selector == kNQRequestIncrementUploadSizeBySelector) {
        r->requestIncrementUploadSizeBy(me, amount);
      }
    };
    std::shared_ptr<NQProgressDelegate> q;
    {
      std::lock_guard<fnd::RecursiveLock> lock(me->cancelledLock_);
      // Copied under the lock but called after it is released, so a slow receiver does not block
      // other threads that need cancelledLock_.
      q = me->queueProgress_;
    }
    call(q);
    call(upload ? me->uploadProgressDelegate() : me->downloadProgressDelegate());
  });
}

void NQHTTPRequest::updateProgressReceiver(bool upload, double progress, double total) {
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().progressLock);
  // 50 of 200 gives 0.25. A total of zero gives 1.0 instead of a division by zero, so an empty
  // transfer shows as done.
  float value = total > 0 ? static_cast<float>(progress / total) : 1.0f;
  auto me = self();
  performOnMain([me, upload, value] {
    auto r = upload ? me->uploadProgressDelegate() : me->downloadProgressDelegate();
    if (r && r->respondsToSelector(kNQSetProgressSelector)) r->setProgress(value);
  });
}

// ---- Callback steps ----

void NQHTTPRequest::requestStarted() {
  // The error is tested when the step is called, not when the delivery runs. A HEAD twin stays
  // silent in all these steps, so receivers hear of one request and not two.
  if (error_ || isHEADTwin_) return;
  auto me = self();
  performOnMain([me] {
    // The order is fixed: delegate, then block, then queue. By the time the queue reacts, the
    // request's own receivers have been told.
    me->sendDelegateSelector(me->didStartSelector_, fnd::Value());
    if (auto block = me->blockCopy(me->startedBlock_)) block();
    if (auto q = me->queue(); q && q->respondsToSelector(kNQRequestStartedSelector)) {
      q->performRequestSelector(kNQRequestStartedSelector, me, fnd::Value());
    }
  });
}

void NQHTTPRequest::requestReceivedResponseHeaders(const fnd::Dictionary& newResponseHeaders) {
  if (error_ || isHEADTwin_) return;
  auto me = self();
  // The delivery can run after the caller's dictionary is gone, so it needs a copy of its own.
  fnd::Dictionary headers = newResponseHeaders;
  performOnMain([me, headers] {
    me->sendDelegateSelector(me->didReceiveResponseHeadersSelector_, fnd::Value(headers));
    if (auto block = me->blockCopy(me->headersReceivedBlock_)) block(headers);
    if (auto q = me->queue(); q && q->respondsToSelector(kNQRequestDidReceiveResponseHeadersSelector)) {
      q->performRequestSelector(kNQRequestDidReceiveResponseHeadersSelector, me, fnd::Value(headers));
    }
  });
}

void NQHTTPRequest::requestRedirected() {
  if (error_ || isHEADTwin_) return;
  auto me = self();
  performOnMain([me] {
    // This step uses the fixed selector name, not a configurable one, and does not tell the queue.
    me->sendDelegateSelector(kNQRequestRedirectedSelector, fnd::Value());
    if (auto block = me->blockCopy(me->requestRedirectedBlock_)) block();
  });
}

void NQHTTPRequest::requestWillRedirectToURL(const fnd::URL& newURL) {
  if (error_ || isHEADTwin_) return;
  auto me = self();
  // Selector arguments are Values, so the URL is passed as text; the default routing turns it back
  // into a URL. No block exists for this step.
  std::string target = newURL.absoluteString();
  performOnMain([me, target] {
    me->sendDelegateSelector(me->willRedirectSelector_, fnd::Value(target));
    if (auto q = me->queue(); q && q->respondsToSelector(kNQRequestWillRedirectToURLSelector)) {
      q->performRequestSelector(kNQRequestWillRedirectToURLSelector, me, fnd::Value(target));
    }
  });
}

std::shared_ptr<void> NQHTTPRequest::replyReading() const {
  // The result is written on a reading thread and may be asked for on another, so it has its own
  // lock, separate from cancelledLock_.
  std::lock_guard<fnd::Lock> lock(replyReadingLock_);
  return replyReading_;
}

NQHTTPRequest::ReplyReader NQHTTPRequest::replyReaderOffRequestThread() const {
  // A synchronous request's caller waits in its own loop and reads the reply itself.
  if (fnd::RunLoop::isMainThread() || isSynchronous_) return nullptr;
  // The result is also null when no reader was set. requestFinished takes any null to mean that
  // nothing is read ahead and goes straight to the report.
  return blockCopy(replyReader_);
}

void NQHTTPRequest::requestFinished() {
  if (error_ || isHEADTwin_) return;
  auto me = self();
  if (isPACFileRequest_) {
    // The one path that reports directly on the calling thread, without a trip through the main
    // loop.
    reportFinished();
    return;
  }
  ReplyReader reader = replyReaderOffRequestThread();
  if (!reader) {
    performOnMain([me] { me->reportFinished(); });
    return;
  }
  // The reply never waits for the main loop before it is read. A small one is
  // read on this thread as soon as the stream event that ended it is handled
  // (a thread hop would cost more than the reading); a large one on a global
  // queue, so that other requests' transfers go on meanwhile. The report, and
  // after it the end of the request on the main thread (its blocks let go),
  // reach the main thread together.
  finishReportQueued_ = true;
  auto readAndReport = [me, reader = std::move(reader)]() mutable {
    // The reader runs without the lock, which is taken only to store the result, so replyReading()
    // is not held up by a long read.
    std::shared_ptr<void> reading = reader(*me);
    {
      std::lock_guard<fnd::Lock> lock(me->replyReadingLock_);
      me->replyReading_ = std::move(reading);
    }
    // Sent only after the result is stored, so receivers of the finish report can already get it
    // from replyReading().
    me->sendFinishReport();
  };
  // (A body kept compressed is judged by a tighter limit: it grows when read.)
  const size_t readHereLimit = isResponseCompressed() ? 8 * 1024 : 64 * 1024;
  // No data in memory counts as 0, which is why a reply downloaded to a file is told apart by its
  // path in the next test.
  const size_t stored = rawResponseData_ ? rawResponseData_->size() : 0;
  // A stored reply of 20 KiB is read here when plain, being under 64 KiB, but goes to the global
  // queue when compressed, being over 8 KiB. A reply downloaded to a file always goes to the
  // queue, whatever its size.
  if (stored <= readHereLimit && downloadDestinationPath_.empty()) {
    // Read by the end of the stream event that finished it (readFinishedReplyNow),
    // else by this task. Background work from now on, so a test's virtual clock
    // waits for it.
    pendingRead_ = std::move(readAndReport);
    fnd::Activity::begin();
    // This task is the fallback. If the stream event has already done the reading,
    // readFinishedReplyNow finds nothing pending and only the activity is ended, so begin and end
    // stay paired.
    fnd::RunLoop::current().perform([me = std::move(me)] {
      me->readFinishedReplyNow();
      fnd::Activity::end();
    });
  } else {
    // The closure holds the request, so it stays alive while the queue works on it.
    fnd::globalQueue().async(std::move(readAndReport));
  }
}

void NQHTTPRequest::sendFinishReport() {
  auto me = self();
  auto report = [me] {
    nq::performOnMainThread([me] {
      // Both calls sit in one main thread task, so nothing else can run between the report and the
      // end. The order matters: ending lets the blocks go, and the completion block would then
      // never be called.
      me->reportFinished();
      me->endOnMainThread();
    });
  };
  // Sent from the request thread, which keeps its deliveries to the main
  // thread in order: a reply read on a global queue must not overtake the
  // head of the reply, still gathered there.
  if (runLoop_ && runLoop_->isCurrentThread()) {
    report();
  } else {
    performOnRequestThread([report = std::move(report)] {
      nq::MainDeliveryBatch deliveries;
      report();
    });
  }
}

void NQHTTPRequest::readFinishedReplyNow() {
  if (!pendingRead_) return;
  nq::MainDeliveryBatch deliveries;
  // The member is emptied before the call, so the reply is read once even though two places may
  // ask for it. It also breaks a cycle, since the stored closure holds the request that stores it.
  std::exchange(pendingRead_, nullptr)();
}

void NQHTTPRequest::reportFinished() {
  auto me = self();
  auto d = delegate();
  if (d) {
    // A status from 400 to 499 reaches the delegate as a failure: 404 calls didFailSelector_,
    // while 500 calls didFinishSelector_. A delegate without the fail selector gets the finish one
    // even for 404. This affects the delegate only; the completion block and the queue are told of
    // a finish in each case.
    if (responseStatusCode_ >= 400 && responseStatusCode_ <= 499 && d->respondsToSelector(didFailSelector_)) {
      d->performRequestSelector(didFailSelector_, me, fnd::Value());
    } else if (d->respondsToSelector(didFinishSelector_)) {
      d->performRequestSelector(didFinishSelector_, me, fnd::Value());
    }
  }
  if (auto block = blockCopy(completionBlock_)) block();
  if (auto q = queue(); q && q->respondsToSelector(kNQRequestFinishedSelector)) {
    q->performRequestSelector(kNQRequestFinishedSelector, me, fnd::Value());
  }
}

void NQHTTPRequest::reportFailure() {
  auto me = self();
  // Calls the receivers directly, in the usual order, with no hop to the main thread and no test
  // for a HEAD twin. Both are left to the caller.
  sendDelegateSelector(didFailSelector_, fnd::Value());
  if (auto block = blockCopy(failureBlock_)) block();
  if (auto q = queue(); q && q->respondsToSelector(kNQRequestFailedSelector)) {
    q->performRequestSelector(kNQRequestFailedSelector, me, fnd::Value());
  }
}

void NQHTTPRequest::passOnReceivedData(const fnd::Bytes& data) {
  auto me = self();
  // The bytes are copied once into a shared buffer, because the caller's data may be reused before
  // the delivery runs. The queue is not told about single pieces.
  auto piece = std::make_shared<fnd::Bytes>(data);
  performOnMain([me, piece] {
    me->sendDelegateSelector(me->didReceiveDataSelector_, fnd::Value::data(piece));
    if (auto block = me->blockCopy(me->dataReceivedBlock_)) block(*piece);
  });
}

// ---- Progress ----

void NQHTTPRequest::updateProgressIndicators() {
  if (isHEADTwin_) return;
  // Without accurate progress there is one update, made when the request is complete. The flag is
  // read only here, so the upload update setting it does not stop the download update in the same
  // call.
  if (!showAccurateProgress_ && !(complete_ && !updatedProgress_)) return;
  updateUploadProgress();
  updateDownloadProgress();
}

void NQHTTPRequest::updateUploadProgress() {
  if (cancelled_ || totalBytesSent_ == 0) return;
  // Bytes that merely fill the transport's buffer have not reached the server, so they are left
  // out of the progress. With a body of 100000 and a first count of 32768, the buffer is taken as
  // 32768 and the upload size drops to 67232. A body that fits in the first count has no buffer
  // deducted.
  if (uploadBufferSize_ == 0 && totalBytesSent_ != postLength_) {
    // The first count that is not the whole body is the transport's buffer.
    uploadBufferSize_ = totalBytesSent_;
    incrementUploadSizeBy(-static_cast<int64_t>(uploadBufferSize_));
  }
  int64_t amount;
  if (showAccurateProgress_) {
    // The first partial count is not reported, since lastBytesSent_ is still 0. If the next counts
    // are 65536 and 100000, the amounts are 32768 and 34464, which add up to the reduced size of
    // 67232. This method does not advance lastBytesSent_; that has to happen between calls.
    if (!(totalBytesSent_ == postLength_ || lastBytesSent_ > 0)) return;
    amount = static_cast<int64_t>(totalBytesSent_) - static_cast<int64_t>(lastBytesSent_);
    if (amount == 0) return;
  } else {
    // In simple mode a request counts as one unit, however large its body is.
    amount = 1;
    updatedProgress_ = true;
  }
  sendProgressToQueueAndReceiver(true, kNQRequestDidSendBytesSelector, amount);
  // The buffer is taken off both sides so that the bar still runs from 0 to 1: at 65536 of 100000
  // with a buffer of 32768 it shows 32768 / 67232, about 0.49.
  updateProgressReceiver(true, static_cast<double>(totalBytesSent_) - static_cast<double>(uploadBufferSize_),
                         static_cast<double>(postLength_) - static_cast<double>(uploadBufferSize_));
  auto me = self();
  uint64_t total = postLength_;
  performOnMain([me, amount, total] {
    if (auto block = me->blockCopy(me->bytesSentBlock_)) block(static_cast<uint64_t>(amount), total);
  });
}

void NQHTTPRequest::updateDownloadProgress() {
  // The length is known only from the headers, so there is nothing to measure against before them,
  // unless a cached response is used.
  if (!headersRead_ && !didUseCachedResponse_) return;
  // The body of a redirect is not the reply that was asked for, so it does not move the bar.
  if (needsRedirect_) return;
  // Without a length no fraction can be worked out, so the update waits until the reply is
  // complete.
  if (contentLength_ == 0 && !complete_) return;
  // Bytes kept from an earlier partial download count as read. With 1000 kept, 500 new and a
  // content length of 4000, the receiver gets 1500 of 5000, or 0.3.
  const uint64_t bytesSoFar = totalBytesRead_ + partialDownloadSize_;
  int64_t amount;
  if (showAccurateProgress_ && contentLength_ > 0) {
    amount = static_cast<int64_t>(bytesSoFar) - static_cast<int64_t>(lastBytesRead_);
    if (amount == 0) return;
  } else {
    // One unit stands for the whole reply, also in accurate mode when the length is 0.
    amount = 1;
    updatedProgress_ = true;
  }
  const uint64_t total = contentLength_ + partialDownloadSize_;
  sendProgressToQueueAndReceiver(false, kNQRequestDidReceiveBytesSelector, amount);
  updateProgressReceiver(false, static_cast<double>(bytesSoFar), static_cast<double>(total));
  auto me = self();
  performOnMain([me, amount, total] {
    if (auto block = me->blockCopy(me->bytesReceivedBlock_)) block(static_cast<uint64_t>(amount), total);
  });
  // Stored with the resumed part included, like bytesSoFar, so the next difference holds only new
  // bytes. The early returns skip this line, and what they leave out is part of the next amount.
  lastBytesRead_ = bytesSoFar;
}

// The length is signed, so an announced size can also be taken back. The queue and the progress
// receiver are told before the block.
void NQHTTPRequest::incrementDownloadSizeBy(int64_t length) {
  sendProgressToQueueAndReceiver(false, kNQRequestIncrementDownloadSizeBySelector, length);
  auto me = self();
  performOnMain([me, length] {
    if (auto block = me->blockCopy(me->downloadSizeIncrementedBlock_)) block(length);
  });
}

// Also called with a negative length, when updateUploadProgress takes the transport's buffer off
// the expected size.
void NQHTTPRequest::incrementUploadSizeBy(int64_t length) {
  sendProgressToQueueAndReceiver(true, kNQRequestIncrementUploadSizeBySelector, length);
  auto me = self();
  performOnMain([me, length] {
    if (auto block = me->blockCopy(me->uploadSizeIncrementedBlock_)) block(length);
  });
}

void NQHTTPRequest::removeUploadProgressSoFar() {
  // The amount is negative so that receivers adding up sent bytes go back down. totalBytesSent_
  // itself is not changed here, so a caller that starts the body over has to reset it.
  const int64_t amount = -static_cast<int64_t>(totalBytesSent_);
  sendProgressToQueueAndReceiver(true, kNQRequestDidSendBytesSelector, amount);
  // Puts the bar back to 0, or to 1 when postLength_ is 0, by the zero rule in
  // updateProgressReceiver.
  updateProgressReceiver(true, 0, static_cast<double>(postLength_));
  auto me = self();
  uint64_t total = postLength_;
  performOnMain([me, amount, total] {
    if (auto block = me->blockCopy(me->bytesSentBlock_)) block(static_cast<uint64_t>(amount), total);
  });
}
