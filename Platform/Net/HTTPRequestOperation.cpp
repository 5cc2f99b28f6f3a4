/*
 * Runs one URL request as an asynchronous operation and delivers its outcome as a success or
 * failure block. Starting and cancelling may come from other threads, so both only flag the state
 * and post the real work to the main run loop, where the connection is made and its callbacks
 * gather the reply. Finishing, failing and cancelling all meet in finishWith, which lets only the
 * first of them through. It parses the body, publishes the result, marks the operation finished
 * and queues the block.
 */
#include "Platform/Net/HTTPRequestOperation.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/Charsets.h"
#include "Platform/Net/JSONResponseSerializer.h"
#include "Platform/Net/NetworkActivityIndicator.h"
#include "Platform/Net/URLAuthenticationChallenge.h"
#include "Platform/Net/URLErrors.h"

namespace net {

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperation::make(URLRequest request) {
  return std::shared_ptr<HTTPRequestOperation>(new HTTPRequestOperation(std::move(request)));
}

HTTPRequestOperation::HTTPRequestOperation(URLRequest request)
    : request_(std::move(request)), serializer_(JSONResponseSerializer::serializer()) {}

HTTPRequestOperation::~HTTPRequestOperation() = default;

// Needs a shared_ptr that already owns the object, which make() provides, so it cannot be used in
// the constructor.
std::shared_ptr<HTTPRequestOperation> HTTPRequestOperation::selfRef() {
  return std::static_pointer_cast<HTTPRequestOperation>(shared_from_this());
}

std::string HTTPRequestOperation::description() const {
  return "<HTTPRequestOperation " + request_.description() + ">";
}

void HTTPRequestOperation::setCompletionBlockWithSuccessFailure(Success success, Failure failure) {
  success_ = std::move(success);
  failure_ = std::move(failure);
}

HTTPURLResponseRef HTTPRequestOperation::response() const {
  std::lock_guard<std::mutex> hold(stateMutex_);
  return response_;
}

fnd::ErrorRef HTTPRequestOperation::error() const {
  std::lock_guard<std::mutex> hold(stateMutex_);
  return error_;
}

// A known charset other than UTF-8 is converted. A missing or unknown charset is treated like
// UTF-8, and the bytes must then be valid UTF-8 to give any text.
std::optional<std::string> HTTPRequestOperation::responseString() const {
  HTTPURLResponseRef reply = response();
  if (!reply) return std::nullopt;
  std::string charset = reply->textEncodingName();
  if (!charset.empty() && !fnd::caseInsensitiveEquals(charset, "utf-8") && isKnownCharset(charset)) {
    return convertToUTF8(data_, charset);
  }
  std::string text(data_.begin(), data_.end());
  if (!fnd::isValidUtf8(text)) return std::nullopt;
  return text;
}

// ---- Running ----

void HTTPRequestOperation::start() {
  if (isExecuting() || isFinished()) return;
  auto self = selfRef();
  // Set before posting, so cancelConnection can tell a started operation whose connection does not
  // exist yet from one that was never started. An operation cancelled beforehand never becomes
  // executing.
  if (!isCancelled()) setExecuting(true);
  fnd::RunLoop::main().perform([self] { self->startConnection(); });
}

void HTTPRequestOperation::startConnection() {
  // A cancel posted from another thread may have run first and ended the operation already.
  if (ended_) return;
  if (isCancelled()) {
    finishWith(makeURLError(kURLErrorCancelled, request_.url()));
    return;
  }
  connection_ = URLConnection::make(request_, selfRef());
  NetworkActivityIndicatorManager::shared().incrementActivityCount();
  counted_ = true;
  connection_->start();
}

void HTTPRequestOperation::cancel() {
  if (isFinished() || isCancelled()) return;
  fnd::Operation::cancel();
  auto self = selfRef();
  // The captured reference keeps the operation alive until the posted call has run.
  fnd::RunLoop::main().perform([self] { self->cancelConnection(); });
}

void HTTPRequestOperation::cancelConnection() {
  if (ended_) return;
  // Not started yet: start() finishes it as cancelled.
  if (!connection_ && !isExecuting()) return;
  if (connection_) connection_->cancel();
  finishWith(makeURLError(kURLErrorCancelled, request_.url()));
}

void HTTPRequestOperation::finishWith(const fnd::ErrorRef& transportError) {
  // Late callbacks and a cancel that loses the race stop here, so the result is set and the block
  // queued only once.
  if (ended_) return;
  ended_ = true;
  // An operation cancelled before its connection was made never raised the count, so it must not
  // lower it.
  if (counted_) NetworkActivityIndicatorManager::shared().decrementActivityCount();
  counted_ = false;
  connection_.reset();
  fnd::ErrorRef error = transportError;
  fnd::Value object;
  if (!error) {
    HTTPURLResponseRef reply = response();
    // The serializer can still turn a completed transfer into a failure by setting error.
    object = serializer_ ? serializer_->responseObjectForResponse(reply, data_, &error) : fnd::Value::data(data_);
  }
  {
    std::lock_guard<std::mutex> hold(stateMutex_);
    error_ = error;
  }
  responseObject_ = object;
  if (isExecuting()) setExecuting(false);
  setFinished(true);
  // The blocks run later, on the main queue, never inside start() or cancel().
  auto self = selfRef();
  fnd::dispatchMain([self] {
    // Moving the blocks out and clearing the members breaks the reference cycle that arises when a
    // block captures its own operation.
    Success success = std::move(self->success_);
    Failure failure = std::move(self->failure_);
    self->success_ = nullptr;
    self->failure_ = nullptr;
    fnd::ErrorRef e = self->error();
    if (e) {
      if (failure) failure(*self, e);
    } else if (success) {
      success(*self, self->responseObject_);
    }
  });
}

// ---- Connection callbacks ----

bool HTTPRequestOperation::connectionCanAuthenticateAgainstProtectionSpace(URLConnection&, const URLProtectionSpace&) {
  return static_cast<bool>(challengeBlock_);
}

void HTTPRequestOperation::connectionDidReceiveAuthenticationChallenge(URLConnection& connection,
                                                                       URLAuthenticationChallenge& challenge) {
  if (challengeBlock_) {
    challengeBlock_(connection, challenge);
  } else {
    challenge.performDefaultHandling();
  }
}

void HTTPRequestOperation::connectionDidReceiveResponse(URLConnection&, const HTTPURLResponseRef& response) {
  std::lock_guard<std::mutex> hold(stateMutex_);
  response_ = response;
}

void HTTPRequestOperation::connectionDidReceiveData(URLConnection&, const fnd::Bytes& data) {
  data_.insert(data_.end(), data.begin(), data.end());
}

void HTTPRequestOperation::connectionDidFinishLoading(URLConnection&) { finishWith(nullptr); }

void HTTPRequestOperation::connectionDidFailWithError(URLConnection&, const fnd::ErrorRef& error) {
  // A null error would read as success in finishWith, so it is replaced by an unknown error.
  finishWith(error ? error : makeURLError(kURLErrorUnknown, request_.url()));
}

}  // namespace net
