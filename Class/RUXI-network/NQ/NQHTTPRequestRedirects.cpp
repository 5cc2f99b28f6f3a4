// Following a redirect: which replies redirect and where to, what of the
// method, body, cookies and credentials goes along (nothing secret crosses to
// another origin), a receiver asked to approve the new URL, and the limit of
// five redirects.
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequestHeaderFields.h"

#include <mutex>
#include <string>

#include "Class/RUXI-network/NQ/NQHTTPRequestState.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"

namespace {

int effectivePort(const fnd::URL& u) {
  if (u.port()) return *u.port();
  return fnd::toLower(u.scheme()) == "https" ? 443 : 80;
}

}  // namespace

bool NQHTTPRequest::willRedirect() {
  if (!shouldRedirect_) return false;
  std::string location = headerValue(responseHeaders_, "Location");
  if (location.empty()) return false;
  if (responseStatusCode_ != 301 && responseStatusCode_ != 302 && responseStatusCode_ != 303 &&
      responseStatusCode_ != 307) {
    return false;
  }
  // Only http and https targets are followed.
  auto target = url_.resolve(location);
  if (!target) return false;
  std::string scheme = fnd::toLower(target->scheme());
  if ((scheme != "http" && scheme != "https") || target->host().empty()) return false;

  requestRedirected();

  const bool crossOrigin = scheme != fnd::toLower(url_.scheme()) ||
                           !fnd::caseInsensitiveEquals(target->host(), url_.host()) ||
                           effectivePort(*target) != effectivePort(url_);

  const bool keepMethod = responseStatusCode_ == 307 || ((responseStatusCode_ == 301 || responseStatusCode_ == 302) &&
                                                         shouldUseRFC2616RedirectBehaviour_);
  if (keepMethod) {
    // Method, body and headers stay; the Cookie header is built again for the
    // new target from the stored cookies once the URL has changed.
    removeHeaderNamed(requestHeaders_, "Cookie");
    rebuildCookieHeaderAfterRedirect_ = true;
  } else {
    setRequestMethod("GET");
    postBody_.reset();
    compressedPostBody_.reset();
    postLength_ = 0;
    // The body goes with the method: files the request made are deleted and
    // no body file is streamed again.
    if (didCreateTemporaryPostDataFile_) {
      removeTemporaryUploadFile();
      removeTemporaryCompressedUploadFile();
      didCreateTemporaryPostDataFile_ = false;
    }
    postBodyFilePath_.clear();
    compressedPostBodyFilePath_.clear();
    shouldStreamPostDataFromDisk_ = false;
    fnd::Dictionary kept;
    for (const auto& [name, value] : requestHeaders_) {
      if (fnd::caseInsensitiveEquals(name, "User-Agent") || fnd::caseInsensitiveEquals(name, "Accept")) {
        kept.set(name, value);
      }
    }
    requestHeaders_ = std::move(kept);
    haveBuiltRequestHeaders_ = false;
  }
  if (crossOrigin) {
    // Credentials never follow a redirect to another origin: neither the
    // headers, nor what answered the first origin's challenge.
    removeHeaderNamed(requestHeaders_, "Authorization");
    removeHeaderNamed(requestHeaders_, "Proxy-Authorization");
    authenticationScheme_.clear();
    requestCredentials_.reset();
  }

  redirectURL_ = *target;
  needsRedirect_ = true;
  requestCookies_.clear();
  return true;
}

bool NQHTTPRequest::willAskDelegateToConfirmRedirect() {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  auto d = delegate_.lock();
  bool asks = (d && d->respondsToSelector(willRedirectSelector_)) ||
              (queue_ && queue_->respondsToSelector(kNQRequestWillRedirectToURLSelector));
  if (!asks || !redirectURL_) return false;
  fnd::URL newURL = *redirectURL_;
  redirectURL_.reset();
  requestWillRedirectToURL(newURL);
  return true;
}

void NQHTTPRequest::redirectToURL(const fnd::URL& newURL) {
  auto me = self();
  {
    std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
    redirectURL_ = newURL;
  }
  performOnRequestThread([me] { me->performRedirect(); });
}

void NQHTTPRequest::performRedirect() {
  auto me = self();
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  if (cancelled_ || !redirectURL_) return;
  fnd::URL target = *redirectURL_;
  setURL(target);
  if (rebuildCookieHeaderAfterRedirect_) {
    rebuildCookieHeaderAfterRedirect_ = false;
    applyCookieHeader();
  }
  complete_ = true;
  needsRedirect_ = false;
  redirectCount_++;
  if (redirectCount_ >= 6) {
    failWithError(nq::sharedError(NQErrorTooManyRedirects));
    complete_ = true;
  } else {
    main();
  }
}
