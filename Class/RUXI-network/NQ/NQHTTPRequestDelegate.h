// NQHTTPRequestDelegate: the receiver of a request's callbacks. Every operation
// is optional; a receiver says which ones it answers through
// respondsToSelector(), and the request only sends what is answered (a
// delegate that does not answer "requestFailed:" gets "requestFinished:" for a
// 4xx reply; one that answers "request:didReceiveData:" gets the body in
// pieces instead of the request storing it).
//
// Every callback arrives on the main thread. The request holds its delegate
// weakly; a delegate that goes away simply gets nothing more.
//
// A request may be told to send other selector names (setDidFinishSelector and
// the like). Such names reach performRequestSelector(), whose default routes
// the standard names below; a receiver with names of its own routes those.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Platform/Foundation/Value.h"

namespace fnd {
class URL;
}
class NQHTTPRequest;
using NQHTTPRequestRef = std::shared_ptr<NQHTTPRequest>;

// The standard selector names.
inline constexpr const char* kNQRequestStartedSelector = "requestStarted:";
inline constexpr const char* kNQRequestDidReceiveResponseHeadersSelector = "request:didReceiveResponseHeaders:";
inline constexpr const char* kNQRequestWillRedirectToURLSelector = "request:willRedirectToURL:";
inline constexpr const char* kNQRequestFinishedSelector = "requestFinished:";
inline constexpr const char* kNQRequestFailedSelector = "requestFailed:";
inline constexpr const char* kNQRequestRedirectedSelector = "requestRedirected:";
inline constexpr const char* kNQRequestDidReceiveDataSelector = "request:didReceiveData:";
inline constexpr const char* kNQAuthenticationNeededForRequestSelector = "authenticationNeededForRequest:";
inline constexpr const char* kNQProxyAuthenticationNeededForRequestSelector = "proxyAuthenticationNeededForRequest:";

class NQHTTPRequestDelegate {
 public:
  virtual ~NQHTTPRequestDelegate() = default;

  // Whether this receiver implements the operation named by the selector.
  virtual bool respondsToSelector(std::string_view selector) const { return false; }

  // Sends the callback named by selector. The argument is nil, the response
  // headers (a dictionary), the redirect target (its absolute string) or a body
  // piece (data), as the selector takes.
  virtual void performRequestSelector(std::string_view selector, const NQHTTPRequestRef& request,
                                      const fnd::Value& argument);

  virtual void requestStarted(const NQHTTPRequestRef& request) {}
  virtual void requestDidReceiveResponseHeaders(const NQHTTPRequestRef& request, const fnd::Dictionary& headers) {}
  // The receiver must answer with request->redirectToURL(...) (or cancel it).
  virtual void requestWillRedirectToURL(const NQHTTPRequestRef& request, const fnd::URL& newURL) {}
  virtual void requestFinished(const NQHTTPRequestRef& request) {}
  virtual void requestFailed(const NQHTTPRequestRef& request) {}
  virtual void requestRedirected(const NQHTTPRequestRef& request) {}
  virtual void requestDidReceiveData(const NQHTTPRequestRef& request, const fnd::Bytes& data) {}
  // The receiver must answer with retryUsingSuppliedCredentials() or cancelAuthentication().
  virtual void authenticationNeededForRequest(const NQHTTPRequestRef& request) {}
  virtual void proxyAuthenticationNeededForRequest(const NQHTTPRequestRef& request) {}
};
