/*
 * Builds the errors that URL loading reports, either from a known code or from a failed stream's
 * own error. A stream error is sorted by its domain first and its code second into one URL code.
 * makeURLError then packs that code with a text, the redacted URL and the stream's error. No state
 * is shared, so the calls need no order.
 */
#include "Platform/Net/URLErrors.h"

#include "Platform/Net/HTTPMessage.h"
#include "Platform/Net/HTTPReadStream.h"

namespace net {

namespace {

// Codes without a case here, such as kURLErrorCannotDecodeContentData and kURLErrorUnknown, get
// the default text.
std::string defaultDescription(int code) {
  switch (code) {
    case kURLErrorCancelled: return "cancelled";
    case kURLErrorBadURL: return "bad URL";
    case kURLErrorTimedOut: return "The request timed out.";
    case kURLErrorUnsupportedURL: return "unsupported URL";
    case kURLErrorCannotFindHost: return "A server with the specified hostname could not be found.";
    case kURLErrorCannotConnectToHost: return "Could not connect to the server.";
    case kURLErrorNetworkConnectionLost: return "The network connection was lost.";
    case kURLErrorHTTPTooManyRedirects: return "too many HTTP redirects";
    case kURLErrorNotConnectedToInternet: return "The Internet connection appears to be offline.";
    case kURLErrorBadServerResponse: return "The server returned a bad response.";
    case kURLErrorUserCancelledAuthentication: return "The authentication challenge was cancelled.";
    case kURLErrorCannotParseResponse: return "cannot parse response";
    case kURLErrorSecureConnectionFailed:
      return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case kURLErrorServerCertificateHasBadDate: return "The certificate for this server has expired.";
    case kURLErrorServerCertificateUntrusted: return "The certificate for this server is invalid.";
    case kURLErrorServerCertificateNotYetValid: return "The certificate for this server is not yet valid.";
    default: return "unknown error";
  }
}

// The domain has to be tested before the code, since the same number can mean different things in
// two domains.
int codeForStreamError(const fnd::Error& e) {
  const std::string& domain = e.domain();
  const int code = static_cast<int>(e.code());
  if (domain == fnd::kCFNetworkErrorDomain) {
    switch (code) {
      // These five codes are passed on unchanged, which relies on the stream constants having the
      // numbers of the URL errors they stand for.
      case kStreamErrorTimedOut:
      case kStreamErrorCannotFindHost:
      case kStreamErrorCannotConnectToHost:
      case kStreamErrorNetworkConnectionLost:
      case kStreamErrorNotConnectedToInternet: return code;
      case kStreamErrorHTTPParseFailure: return kURLErrorCannotParseResponse;
      case kStreamErrorHTTPProxyConnectionFailure:
      case kStreamErrorSOCKSFailure: return kURLErrorCannotConnectToHost;
      default: return kURLErrorUnknown;
    }
  }
  if (domain == fnd::kPOSIXErrorDomain) {
    if (code == kPOSIXBrokenPipe || code == kPOSIXConnectionReset || code == kPOSIXNotConnected) {
      return kURLErrorNetworkConnectionLost;
    }
    return kURLErrorUnknown;
  }
  // Only -9800 down to -9849 count as secure transport failures. An unlisted code in that range
  // becomes kURLErrorSecureConnectionFailed, while -9850 falls through to the last return and
  // becomes kURLErrorUnknown.
  if (domain == fnd::kOSStatusErrorDomain && code <= -9800 && code >= -9849) {
    switch (code) {
      case kSSLXCertChainInvalid:
      case kSSLBadCert:
      case kSSLNoRootCert: return kURLErrorServerCertificateUntrusted;
      case kSSLCertExpired: return kURLErrorServerCertificateHasBadDate;
      case kSSLCertNotYetValid: return kURLErrorServerCertificateNotYetValid;
      default: return kURLErrorSecureConnectionFailed;
    }
  }
  if (domain == fnd::kURLErrorDomain) return code;
  return kURLErrorUnknown;
}

}  // namespace

fnd::ErrorRef makeURLError(int code, const std::string& failingURL, const fnd::ErrorRef& underlying,
                           const std::string& description) {
  fnd::Dictionary info;
  // A description from the caller wins; an empty one falls back to the text for the code.
  info.set(fnd::kLocalizedDescriptionKey, fnd::Value(description.empty() ? defaultDescription(code) : description));
  // An empty URL leaves the key out, so readers of the error must allow for its absence.
  if (!failingURL.empty()) info.set(kURLErrorFailingURLStringKey, fnd::Value(redactedURLForLog(failingURL)));
  if (underlying) info.set(fnd::kUnderlyingErrorKey, fnd::Value(underlying));
  return fnd::Error::make(fnd::kURLErrorDomain, code, std::move(info));
}

fnd::ErrorRef urlErrorForStreamError(const fnd::ErrorRef& streamError, const std::string& failingURL) {
  // Without a stream error there is nothing to map or keep underneath, so the result is
  // kURLErrorUnknown with no underlying error.
  if (!streamError) return makeURLError(kURLErrorUnknown, failingURL);
  return makeURLError(codeForStreamError(*streamError), failingURL, streamError);
}

}  // namespace net
