/*
 * Tries the shared response cache first and falls back to an asynchronous request whose end comes
 * back through requestFinished() or requestFailed(). At most one request is held, in request_, and
 * a new one replaces it. The delegate is held weakly, so each report locks it first and is dropped
 * when it has gone.
 */
#include "Class/RUXI-Common/Images/WSTableImageLoader.h"

#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/URL.h"

WSTableImageLoader::~WSTableImageLoader() {
  if (request_) request_->clearDelegatesAndCancel();
  delegate_.reset();
}

void WSTableImageLoader::loadImage() {
  auto url = fnd::URL::parse(imageUrl_);
  if (url) {
    auto body = NQDownloadCache::sharedCache()->cachedResponseDataForURL(*url);
    if (body && !body->empty()) {
      if (auto d = delegate()) {
        d->imageDidLoadWithCallerImageData(*this, *body);
        return;
      }
    }
  }
  // Stops the earlier request before the URL check, so its late answer can't be taken for the new
  // URL, even when that URL doesn't parse.
  if (request_) {
    request_->clearDelegatesAndCancel();
    request_.reset();
  }
  if (!url) {
    if (auto d = delegate()) d->imageDidFailWithCaller(*this);
    return;
  }
  request_ = NQHTTPRequest::requestWithURL(*url);
  request_->setCacheStoragePolicy(NQCacheStoragePermanent);
  request_->setCachePolicy(NQCachePolicyOnlyIfNotCached);
  // shared_from_this() needs the loader to be owned by a shared_ptr already.
  request_->setDelegate(std::dynamic_pointer_cast<NQHTTPRequestDelegate>(shared_from_this()));
  request_->setStartDate(fnd::now());
  request_->setNumberOfTimesToRetryOnTimeout(2);
  request_->startAsynchronous();
}

void WSTableImageLoader::cancelDownload() {
  if (request_) {
    request_->clearDelegatesAndCancel();
    request_.reset();
  }
}

bool WSTableImageLoader::respondsToSelector(std::string_view selector) const {
  return selector == kNQRequestFinishedSelector || selector == kNQRequestFailedSelector;
}

void WSTableImageLoader::requestFinished(const NQHTTPRequestRef& request) {
  // A completed request can still be a failure: a 404 goes the requestFailed() way.
  if (request->responseStatusCode() != 200) {
    requestFailed(request);
    return;
  }
  auto body = request->responseData();
  if (auto d = delegate()) d->imageDidLoadWithCallerImageData(*this, body ? *body : fnd::Bytes{});
}

void WSTableImageLoader::requestFailed(const NQHTTPRequestRef&) {
  if (auto d = delegate()) d->imageDidFailWithCaller(*this);
}
