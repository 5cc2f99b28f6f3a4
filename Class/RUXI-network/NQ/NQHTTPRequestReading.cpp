// What a request does with what comes back: the response headers, the body
// into memory, a file or a receiver (gzip, the download scramble), the end of
// the stream and its errors, the cached reply and the temporary files.
#include <cstdio>
#include <cstring>

#include "Class/RUXI-network/NQ/NQDataDecompressor.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequestHeaderFields.h"
#include "Class/RUXI-network/NQ/NQHTTPRequestState.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/Charsets.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/Net/HTTPMessage.h"
#include "Platform/Net/HTTPReadStream.h"

namespace {

constexpr const char* kConnectionFailureText = "A connection failure occurred";

// The number after "name=" in a Keep-Alive value, 0 when missing.
long keepAliveNumber(const std::string& value, const std::string& name) {
  size_t at = value.find(name + "=");
  if (at == std::string::npos) return 0;
  return std::strtol(value.c_str() + at + name.size() + 1, nullptr, 10);
}

// Inflated body pieces handed to a receiver are at most about this big.
constexpr size_t kInflatedPieceLimit = 262144;

void scramble(uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) bytes[i] ^= NQHTTPRequest::kDownloadScrambleByte;
}

}  // namespace

// ---- Reading the body back ----

bool NQHTTPRequest::isResponseCompressed() const {
  return fnd::contains(headerValue(responseHeaders_, "Content-Encoding"), "gzip");
}

std::shared_ptr<fnd::Bytes> NQHTTPRequest::inflatedResponseData(fnd::ErrorRef* err) const {
  std::shared_ptr<fnd::Bytes> raw = rawResponseData_;
  if (!raw) return nullptr;
  std::lock_guard<fnd::Lock> lock(inflatedLock_);
  // A finished reply is read by the cache, the reply's reader and the model's
  // statistics: it is inflated once, for all of them.
  if (inflated_ && inflatedFrom_ == raw && inflatedFromSize_ == raw->size()) return inflated_;
  inflated_.reset();
  inflatedFrom_.reset();
  auto inflated = NQDataDecompressor::uncompressData(*raw, err);
  if (!inflated) return nullptr;
  inflated_ = std::make_shared<fnd::Bytes>(std::move(*inflated));
  inflatedFrom_ = std::move(raw);
  inflatedFromSize_ = inflatedFrom_->size();
  return inflated_;
}

std::shared_ptr<fnd::Bytes> NQHTTPRequest::responseData() const {
  if (isResponseCompressed() && shouldWaitToInflateCompressedResponses_ && rawResponseData_) {
    return inflatedResponseData(nullptr);
  }
  return rawResponseData_;
}

std::optional<std::string> NQHTTPRequest::responseString() const {
  auto data = responseData();
  if (!data) return std::nullopt;
  std::string encoding = responseEncoding_.empty() ? defaultResponseEncoding_ : responseEncoding_;
  return net::convertToUTF8(*data, encoding);
}

bool NQHTTPRequest::responseDataIsItsString() const {
  auto data = responseData();
  return data && net::isUTF8AsIs(data->data(), data->size(),
                                 responseEncoding_.empty() ? defaultResponseEncoding_ : responseEncoding_);
}

// ---- Response headers ----

void NQHTTPRequest::readResponseHeaders() {
  authenticationNeeded_ = 0;
  if (!readStream_) return;
  net::HTTPMessageRef message = readStream_->responseHeader();
  if (!message || !message->headerComplete()) return;
  headersRead_ = true;

  responseHeaders_ = message->allHeaderFields();
  responseStatusCode_ = message->statusCode();
  responseStatusMessage_ = message->statusLine();

  if (auto cache = downloadCache()) {
    if (cache->canUseCachedDataForRequest(*this)) {
      cache->updateExpiryForRequest(*this, secondsToCache_);
      // The stored reply stands in for this one: the rest of it is not read.
      connectionCanBeReused_ = false;
      setStatusTimer(nullptr);
      destroyReadStream();
      useDataFromCache();
      return;
    }
  }

  if (responseStatusCode_ == 401) {
    authenticationNeeded_ = 1;
  } else if (responseStatusCode_ == 407) {
    authenticationNeeded_ = 2;
  } else if (!requestAuthentication_ && authenticationScheme_ == kNQAuthenticationSchemeBasic && !username_.empty() &&
             !password_.empty() && useSessionPersistence_ && ownCredentialsApplyHere()) {
    // Basic credentials sent ahead were accepted: keep them for this URL.
    auto record = std::make_shared<NQSessionCredentialsRecord>();
    record->credentials = std::make_shared<fnd::Dictionary>(
        fnd::Dictionary{{kNQAuthenticationUsername, username_}, {kNQAuthenticationPassword, password_}});
    record->url = url_;
    record->authenticationScheme = kNQAuthenticationSchemeBasic;
    if (!authenticationRealm_.empty()) record->authenticationRealm = authenticationRealm_;
    storeAuthenticationCredentialsInSessionStore(record);
  }

  parseStringEncodingFromHeaders();

  responseCookies_ = net::HTTPCookie::cookiesWithResponseHeaderFields(message->headerFields(), url_.absoluteString());
  if (useCookiePersistence_ && !responseCookies_.empty()) {
    net::HTTPCookieStorage::shared().setCookies(responseCookies_, url_.absoluteString(), "");
    for (const auto& cookie : responseCookies_) addSessionCookie(cookie);
  }

  if (!willRedirect()) {
    if (!authenticationNeeded_ && !decideResumeFromResponse()) return;
    NQHTTPRequestRef target = isHEADTwin_ ? mainRequest() : self();
    if (!target) target = self();
    std::string lengthText = headerValue(responseHeaders_, "Content-Length");
    if (!lengthText.empty()) {
      auto length = parseContentLength(lengthText);
      if (!length) {
        // A length that is not plain decimal digits: the reply is malformed.
        cancelLoad();
        failWithError(makeError(NQErrorConnectionFailure, kConnectionFailureText,
                                fnd::Error::make(fnd::kCFNetworkErrorDomain, net::kStreamErrorHTTPParseFailure)));
        return;
      }
      if (isHEADTwin_ && allowCompressedResponse_ && *length == 20 && target->showAccurateProgress_ &&
          target->shouldResetDownloadProgress_) {
        target->showAccurateProgress_ = false;
        target->incrementDownloadSizeBy(1);
      } else {
        target->contentLength_ = *length;
        if (target->showAccurateProgress_ && target->shouldResetDownloadProgress_) {
          target->incrementDownloadSizeBy(static_cast<int64_t>(target->contentLength_ + target->partialDownloadSize_));
        }
      }
    } else if (target->showAccurateProgress_ && target->shouldResetDownloadProgress_) {
      target->showAccurateProgress_ = false;
      target->incrementDownloadSizeBy(1);
    }
  }

  if (shouldAttemptPersistentConnection_) {
    std::string connection = fnd::toLower(headerValue(responseHeaders_, "Connection"));
    bool httpOne = message->version() == net::kHTTPVersion1_0;
    if ((!httpOne || connection == "keep-alive") && connection != "close") {
      std::string keepAlive = headerValue(responseHeaders_, "Keep-Alive");
      if (!keepAlive.empty()) {
        long timeout = keepAliveNumber(keepAlive, "timeout");
        long max = keepAliveNumber(keepAlive, "max");
        if (max > 5) {
          connectionCanBeReused_ = true;
          persistentConnectionTimeoutSeconds_ = static_cast<double>(timeout);
        }
      } else {
        connectionCanBeReused_ = true;
      }
    }
  }

  requestReceivedResponseHeaders(responseHeaders_);
}

void NQHTTPRequest::parseStringEncodingFromHeaders() {
  std::string encoding = defaultResponseEncoding_;
  std::string contentType = headerValue(responseHeaders_, "Content-Type");
  parseMimeTypeAndResponseEncodingFromContentType(nullptr, &encoding, contentType);
  responseEncoding_ = encoding;
}

// ---- The body ----

bool NQHTTPRequest::shouldSendDataPieces() {
  auto d = delegate_.lock();
  return (d && d->respondsToSelector(didReceiveDataSelector_)) || dataReceivedBlock_ != nullptr;
}

bool NQHTTPRequest::prepareDownloadStream(std::unique_ptr<OutputFile>& stream, std::string& path, bool append) {
  if (stream) return true;
  fnd::ErrorRef err;
  if (path.empty()) {
    path = nqfile::makeTemporaryFile(&err);
    if (path.empty()) {
      failWithError(fileError("Failed to create a temporary download file", err));
      return false;
    }
  }
  auto out = std::make_unique<OutputFile>();
  if (!out->file.open(path, append ? nqfile::File::Mode::Append : nqfile::File::Mode::Truncate, &err)) {
    failWithError(fileError(fnd::format("Failed to open file at path '%@'", path), err));
    return false;
  }
  stream = std::move(out);
  return true;
}

void NQHTTPRequest::releaseDownloadFileStreams() {
  if (fileDownloadOutputStream_) fileDownloadOutputStream_->file.close();
  fileDownloadOutputStream_.reset();
  if (inflatedFileDownloadOutputStream_) inflatedFileDownloadOutputStream_->file.close();
  inflatedFileDownloadOutputStream_.reset();
}

void NQHTTPRequest::handleBytesAvailable() {
  if (!headersRead_) {
    readResponseHeaders();
    if (complete_) return;
  }
  if (!readStream_ || !readStream_->hasBytesAvailable()) return;

  size_t bufferSize = 16384;
  if (contentLength_ > 262144) {
    bufferSize = 262144;
  } else if (contentLength_ > 65536) {
    bufferSize = 65536;
  }
  if (isBandwidthThrottled()) {
    auto& st = nq::state();
    std::lock_guard<fnd::Lock> lock(st.bandwidthThrottlingLock);
    if (st.maxBandwidthPerSecond > 0) {
      long remaining = static_cast<long>(st.maxBandwidthPerSecond) - static_cast<long>(st.bandwidthUsedInLastSecond);
      if (remaining < 0) {
        bufferSize = 1;
      } else {
        bufferSize = std::min(static_cast<size_t>(remaining / 4), bufferSize);
      }
      if (bufferSize < 1) bufferSize = 1;
    }
  }

  uint8_t buffer[262144];
  ssize_t bytesRead = readStream_->read(buffer, bufferSize);
  if (bytesRead < 0) {
    handleStreamError();
    return;
  }
  if (bytesRead == 0) return;
  const size_t n = static_cast<size_t>(bytesRead);

  const bool compressed = isResponseCompressed();
  const bool inflateNow = compressed && !shouldWaitToInflateCompressedResponses_;
  if (inflateNow && !dataDecompressor_) {
    fnd::ErrorRef err;
    dataDecompressor_ = NQDataDecompressor::decompressor(&err);
    if (!dataDecompressor_) {
      failWithError(err);
      return;
    }
  }
  // Inflates what was read, handing the output to sink in bounded pieces (a
  // small read of a highly compressed body inflates to far more than it).
  // On failure the request fails with the sink's error when it gave one (a
  // failed write), else with the inflation's.
  auto inflateRead = [&](const NQDataDecompressor::Sink& sink) {
    fnd::ErrorRef err;
    if (dataDecompressor_->uncompressBytes(buffer, n, sink, &err)) return true;
    cancelLoad();
    failWithError(err);
    return false;
  };

  totalBytesRead_ += n;
  lastActivityTime_ = fnd::now();
  incrementBandwidthUsedInLastSecond(static_cast<unsigned long>(n));

  if (needsRedirect_ && shouldRedirect_ && allowResumeForFileDownloads_) return;

  if (shouldSendDataPieces()) {
    if (!inflateNow) {
      passOnReceivedData(fnd::Bytes(buffer, buffer + n));
      return;
    }
    fnd::Bytes piece;
    bool inflated = inflateRead([&](uint8_t* bytes, size_t length, fnd::ErrorRef*) {
      piece.insert(piece.end(), bytes, bytes + length);
      if (piece.size() >= kInflatedPieceLimit) {
        passOnReceivedData(piece);
        piece.clear();
      }
      return true;
    });
    if (inflated && !piece.empty()) passOnReceivedData(piece);
    return;
  }

  if (!downloadDestinationPath_.empty()) {
    // The body of a 416 for a download already whole is not the download.
    if (resumeDisposition_ == ResumeDisposition::AlreadyComplete) return;
    const bool append = resumeDisposition_ == ResumeDisposition::Append;
    if (!prepareDownloadStream(fileDownloadOutputStream_, temporaryFileDownloadPath_, append)) return;
    // An uncompressed download is scrambled as it is written; a compressed one
    // is scrambled once inflated.
    if (encryptData_ && !compressed) scramble(buffer, n);
    fnd::ErrorRef err;
    if (!fileDownloadOutputStream_->file.write(buffer, n, &err)) {
      cancelLoad();
      failWithError(fileError(fnd::format("Failed to write to file at path '%@'", temporaryFileDownloadPath_), err));
      return;
    }
    if (inflateNow) {
      if (!prepareDownloadStream(inflatedFileDownloadOutputStream_, temporaryUncompressedDataDownloadPath_, append))
        return;
      const std::string inflatedPath = temporaryUncompressedDataDownloadPath_;
      inflateRead([&](uint8_t* bytes, size_t length, fnd::ErrorRef* writeErr) {
        if (encryptData_) scramble(bytes, length);
        fnd::ErrorRef e;
        if (inflatedFileDownloadOutputStream_->file.write(bytes, length, &e)) return true;
        if (writeErr) *writeErr = fileError(fnd::format("Failed to write to file at path '%@'", inflatedPath), e);
        return false;
      });
    }
    return;
  }

  if (!rawResponseData_) rawResponseData_ = std::make_shared<fnd::Bytes>();
  if (inflateNow) {
    inflateRead([&](uint8_t* bytes, size_t length, fnd::ErrorRef*) {
      rawResponseData_->insert(rawResponseData_->end(), bytes, bytes + length);
      return true;
    });
  } else {
    rawResponseData_->insert(rawResponseData_->end(), buffer, buffer + n);
  }
}

// ---- End of the stream ----

void NQHTTPRequest::handleStreamComplete() {
  auto me = self();
  setStatusTimer(nullptr);
  downloadComplete_ = true;
  if (!headersRead_) {
    readResponseHeaders();
    if (didUseCachedResponse_ || error_) return;
  }

  fnd::ErrorRef fileErr;
  {
    std::lock_guard<fnd::RecursiveLock> progress(nq::state().progressLock);
    lastBytesSent_ = totalBytesSent_;
    if (readStream_) totalBytesSent_ = readStream_->requestBytesWritten();
    complete_ = true;
    if (contentLength_ == 0) contentLength_ = totalBytesRead_;
    updateProgressIndicators();
    // A gzip body inflated as it came must have ended with its stream.
    if (dataDecompressor_ && !dataDecompressor_->finishedStream() && totalBytesRead_ > 0 && !needsRedirect_ &&
        !authenticationNeeded_) {
      fileErr = makeError(NQErrorCompression, "Decompression of data failed: the compressed body is truncated");
    }
    dataDecompressor_.reset();

    // A body the request made is kept while a redirect or a credentials round
    // will send it again.
    if (didCreateTemporaryPostDataFile_ && !authenticationNeeded_ && !needsRedirect_) {
      removeTemporaryUploadFile();
      removeTemporaryCompressedUploadFile();
      didCreateTemporaryPostDataFile_ = false;
    }

    if (!downloadDestinationPath_.empty()) {
      releaseDownloadFileStreams();
      if (needsRedirect_ || authenticationNeeded_) {
        // The body of a redirect or a challenge never becomes the download.
        if (!(needsRedirect_ && allowResumeForFileDownloads_)) {
          if (!allowResumeForFileDownloads_) removeTemporaryDownloadFile();
          removeTemporaryUncompressedDownloadFile();
        }
      } else if (!fileErr) {
        fnd::ErrorRef err;
        // A reply without body bytes still gives its (empty) file.
        auto ensureFile = [&err](std::string& path) {
          if (path.empty()) {
            path = nqfile::makeTemporaryFile(&err);
          } else if (!fnd::FileManager::fileExists(path)) {
            fnd::FileManager::writeFile(path, fnd::Bytes{}, false, &err);
          }
        };
        if (isResponseCompressed() && !dataDecompressorWasUsed()) {
          std::function<void(uint8_t*, size_t)> transform;
          if (encryptData_) transform = scramble;
          ensureFile(temporaryFileDownloadPath_);
          if (temporaryFileDownloadPath_.empty() ||
              !NQDataDecompressor::uncompressDataFromFileToFile(temporaryFileDownloadPath_, downloadDestinationPath_,
                                                                &err, transform)) {
            fileErr = err ? err : makeError(NQErrorCompression, "Decompression of data failed");
          }
        } else {
          // The finished file is moved (or, from another file system, copied)
          // into place.
          std::string& finished =
              isResponseCompressed() ? temporaryUncompressedDataDownloadPath_ : temporaryFileDownloadPath_;
          ensureFile(finished);
          fnd::ErrorRef moveErr = err;
          if (finished.empty() || !nqfile::moveFile(finished, downloadDestinationPath_, &moveErr)) {
            fileErr = fileError(
                fnd::format("Failed to move file from '%@' to '%@'", finished, downloadDestinationPath_), moveErr);
          } else {
            finished.clear();
          }
        }
        // Whatever happened, no temporary file outlives the download.
        removeTemporaryDownloadFile();
        removeTemporaryUncompressedDownloadFile();
      } else {
        removeTemporaryDownloadFile();
        removeTemporaryUncompressedDownloadFile();
      }
    } else if (!fileErr && isResponseCompressed() && shouldWaitToInflateCompressedResponses_ && rawResponseData_ &&
               !needsRedirect_ && !authenticationNeeded_) {
      // A body kept compressed is inflated only when read, but a broken one
      // fails the request now, as it does for a download to a file.
      // The body inflated here is the one every later reader gets.
      fnd::ErrorRef err;
      if (!inflatedResponseData(&err)) fileErr = err;
    }

    if (auto cache = downloadCache()) {
      if (!didUseCachedResponse_ && !fileErr) {
        // Kept before the report; a body in memory reaches the disk once the
        // report is on its way, so neither the report nor the next request
        // waits for it: a small one from this thread while it waits for the
        // next server, a large one from the background queue.
        if (cache->queueResponseForRequest(*this, secondsToCache_)) {
          auto body = responseData();
          const size_t bodySize = body ? body->size() : 0;
          nq::performAfterMainDeliveries([cache, bodySize] { nq::writeQueuedCacheEntriesSoon(cache, bodySize); });
        }
      }
    }
  }

  {
    std::lock_guard<fnd::RecursiveLock> connections(nq::state().connectionsLock);
    if (!connectionCanBeReused_) unscheduleReadStream();
    if (connectionInfo_) {
      connectionInfo_->request.reset();
      connectionInfo_->expires = fnd::now() + persistentConnectionTimeoutSeconds_;
      // A connection the server will not keep is never lent again: its record
      // leaves the pool, so the next request opens a connection of its own.
      if (!connectionCanBeReused_) std::erase(nq::state().pool, connectionInfo_);
    }
  }
  if (!authenticationNeeded_) destroyReadStream();

  if (!needsRedirect_ && !authenticationNeeded_ && !didUseCachedResponse_) {
    if (fileErr) {
      failWithError(fileErr);
    } else {
      requestFinished();
    }
    markAsFinished();
  }
}

bool NQHTTPRequest::dataDecompressorWasUsed() const { return !temporaryUncompressedDataDownloadPath_.empty(); }

// ---- Stream errors ----

void NQHTTPRequest::handleStreamError() {
  fnd::ErrorRef underlying = readStream_ ? readStream_->error() : nullptr;
  if (error_) {
    cancelLoad();
    return;
  }
  if (underlying) {
    const std::string& d = underlying->domain();
    int64_t code = underlying->code();
    bool lost = (d == fnd::kPOSIXErrorDomain && (code == net::kPOSIXNotConnected || code == net::kPOSIXBrokenPipe)) ||
                (d == fnd::kCFNetworkErrorDomain && code == net::kStreamErrorNetworkConnectionLost);
    // Only a pooled connection that died before any byte of the reply is worth
    // a second try: the server may have closed it while idle, and nothing of
    // the exchange was seen. Once the reply has begun, the server has the
    // request (a POST may have taken effect) and part of the body may already
    // be out to a receiver: sending again would repeat both.
    const bool replyBegan = headersRead_ || totalBytesRead_ > 0 || (readStream_ && readStream_->responseHeader());
    if (lost && connectionWasReused_ && !replyBegan && retryUsingNewConnection()) return;
  }
  cancelLoad();
  std::string text = kConnectionFailureText;
  if (underlying && underlying->domain() == fnd::kOSStatusErrorDomain && underlying->code() >= -9818 &&
      underlying->code() <= -9800) {
    text = fnd::format(
        "%@: SSL problem (Possible causes may include a bad/expired/self-signed certificate, clock set to wrong date)",
        kConnectionFailureText);
  }
  failWithError(makeError(NQErrorConnectionFailure, text, underlying));
  checkRequestStatus();
}

bool NQHTTPRequest::retryUsingNewConnection() {
  if (retryCount_ != 0) return false;
  willRetryRequest_ = true;
  cancelLoad();
  willRetryRequest_ = false;
  {
    std::lock_guard<fnd::RecursiveLock> lock(nq::state().connectionsLock);
    if (connectionInfo_) {
      connectionInfo_->request.reset();
      std::erase(nq::state().pool, connectionInfo_);
    }
    connectionInfo_.reset();
  }
  retryCount_++;
  // A resumed download asks for what the file lacks now, not what it lacked
  // when the first exchange began.
  releaseDownloadFileStreams();
  dataDecompressor_.reset();
  if (!updateRangeFromPartialFile()) return true;
  startRequest();
  return true;
}

// ---- The cached reply ----

void NQHTTPRequest::useDataFromCache() {
  auto me = self();
  NQHTTPRequestRef target = me;
  if (isHEADTwin_) {
    if (auto main = mainRequest()) target = main;
  }
  auto cache = downloadCache();
  std::optional<fnd::Dictionary> headers;
  std::string dataPath;
  if (cache) {
    headers = cache->cachedResponseHeadersForURL(url_);
    dataPath = cache->pathToCachedResponseDataForURL(url_);
  }
  if (headers && !dataPath.empty()) {
    const fnd::Value& status = headers->get("X-NQHTTPRequest-Response-Status-Code");
    responseStatusCode_ =
        status.isString() ? fnd::stringIntValue(status.string()) : static_cast<int>(status.int64Value());
    didUseCachedResponse_ = true;
    target->responseHeaders_ = *headers;
    if (!target->downloadDestinationPath_.empty()) {
      target->downloadDestinationPath_ = dataPath;
    } else {
      auto data = cache->cachedResponseDataForURL(url_);
      target->rawResponseData_ = std::make_shared<fnd::Bytes>(data ? std::move(*data) : fnd::Bytes{});
    }
    contentLength_ = static_cast<uint64_t>(fnd::stringLongLongValue(headerValue(*headers, "Content-Length")));
    totalBytesRead_ = contentLength_;
    responseHeaders_ = *headers;
    parseStringEncodingFromHeaders();
    responseCookies_ = net::HTTPCookie::cookiesWithResponseHeaderFields(*headers, url_.absoluteString());
    if (willRedirect()) {
      complete_ = true;
      downloadComplete_ = true;
      if (!willAskDelegateToConfirmRedirect()) performRedirect();
      return;
    }
  }
  target->complete_ = true;
  target->downloadComplete_ = true;
  complete_ = true;
  downloadComplete_ = true;
  if (target->redirectCount_ == 0) target->originalURL_ = target->url_;
  target->updateProgressIndicators();
  target->requestFinished();
  target->markAsFinished();
  if (target != me) markAsFinished();
}

// ---- The stream on the run loop ----

std::function<void(net::HTTPReadStream&, net::StreamEvent)> NQHTTPRequest::makeStreamClient() {
  return fnd::guard(this, [](NQHTTPRequest& r, net::HTTPReadStream&, net::StreamEvent event) {
    r.handleNetworkEvent(static_cast<int>(event));
  });
}

void NQHTTPRequest::scheduleReadStream() {
  if (!readStream_ || readStreamIsScheduled_) return;
  auto& st = nq::state();
  {
    std::lock_guard<fnd::RecursiveLock> lock(st.connectionsLock);
    st.runningRequestCount++;
    if (st.shouldUpdateNetworkActivityIndicator) showNetworkActivityIndicator();
  }
  lastActivityTime_ = fnd::now();
  readStream_->setClient(makeStreamClient());
  readStream_->scheduleInRunLoop(*runLoop_, runLoopMode_);
  readStreamIsScheduled_ = true;
}

void NQHTTPRequest::unscheduleReadStream() {
  if (!readStream_ || !readStreamIsScheduled_) return;
  auto& st = nq::state();
  {
    std::lock_guard<fnd::RecursiveLock> lock(st.connectionsLock);
    if (st.runningRequestCount > 0) st.runningRequestCount--;
    if (st.runningRequestCount == 0 && st.shouldUpdateNetworkActivityIndicator) {
      nq::performOnMainThread([] { hideNetworkActivityIndicatorAfterDelay(); });
    }
  }
  readStream_->setClient(nullptr);
  readStream_->unscheduleFromRunLoop(*runLoop_, runLoopMode_);
  readStreamIsScheduled_ = false;
}

void NQHTTPRequest::destroyReadStream() {
  if (!readStream_) return;
  unscheduleReadStream();
  // A connection that may be lent again stays open for the next request on it,
  // once its reply has been read to the end.
  if (!connectionCanBeReused_ || !downloadComplete_) readStream_->close();
  readStream_.reset();
}

// ---- Temporary files ----

bool NQHTTPRequest::removeFileAtPathError(const std::string& path, fnd::ErrorRef* err) {
  if (path.empty() || !fnd::FileManager::fileExists(path)) return true;
  fnd::ErrorRef removeError;
  if (!fnd::FileManager::removeItem(path, &removeError)) {
    if (err)
      *err = makeError(NQErrorFileManagement, fnd::format("Failed to delete file at path '%@'", path), removeError);
    return false;
  }
  return true;
}

bool NQHTTPRequest::removeTemporaryFile(std::string& path) {
  if (path.empty()) return true;
  fnd::ErrorRef err;
  bool ok = removeFileAtPathError(path, &err);
  if (!ok) failWithError(err);
  path.clear();
  return ok;
}

bool NQHTTPRequest::removeTemporaryDownloadFile() { return removeTemporaryFile(temporaryFileDownloadPath_); }

bool NQHTTPRequest::removeTemporaryUncompressedDownloadFile() {
  return removeTemporaryFile(temporaryUncompressedDataDownloadPath_);
}

bool NQHTTPRequest::removeTemporaryUploadFile() { return removeTemporaryFile(postBodyFilePath_); }

bool NQHTTPRequest::removeTemporaryCompressedUploadFile() { return removeTemporaryFile(compressedPostBodyFilePath_); }
