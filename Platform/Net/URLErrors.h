// URL-loading errors (fnd::kURLErrorDomain) as the URL connection and the HTTP
// session client report them, and the mapping of the stream's transport errors
// onto them by meaning.
//
// Every error carries "NSErrorFailingURLStringKey" with secret query values
// redacted, a description, and the transport's own error under
// fnd::kUnderlyingErrorKey when there is one.
#pragma once

#include <string>

#include "Platform/Foundation/Error.h"

namespace net {

inline constexpr int kURLErrorUnknown = -1;
inline constexpr int kURLErrorCancelled = -999;
inline constexpr int kURLErrorBadURL = -1000;
inline constexpr int kURLErrorTimedOut = -1001;
inline constexpr int kURLErrorUnsupportedURL = -1002;
inline constexpr int kURLErrorCannotFindHost = -1003;
inline constexpr int kURLErrorCannotConnectToHost = -1004;
inline constexpr int kURLErrorNetworkConnectionLost = -1005;
inline constexpr int kURLErrorHTTPTooManyRedirects = -1007;
inline constexpr int kURLErrorNotConnectedToInternet = -1009;
inline constexpr int kURLErrorBadServerResponse = -1011;
inline constexpr int kURLErrorUserCancelledAuthentication = -1012;
inline constexpr int kURLErrorCannotDecodeContentData = -1016;
inline constexpr int kURLErrorCannotParseResponse = -1017;
inline constexpr int kURLErrorSecureConnectionFailed = -1200;
inline constexpr int kURLErrorServerCertificateHasBadDate = -1201;
inline constexpr int kURLErrorServerCertificateUntrusted = -1202;
inline constexpr int kURLErrorServerCertificateNotYetValid = -1204;

inline constexpr const char* kURLErrorFailingURLStringKey = "NSErrorFailingURLStringKey";

// An error of fnd::kURLErrorDomain for the URL (redacted in the user info).
fnd::ErrorRef makeURLError(int code, const std::string& failingURL, const fnd::ErrorRef& underlying = nullptr,
                           const std::string& description = {});
// The URL error a failed stream stands for (the stream's error kept underneath).
fnd::ErrorRef urlErrorForStreamError(const fnd::ErrorRef& streamError, const std::string& failingURL);

}  // namespace net
