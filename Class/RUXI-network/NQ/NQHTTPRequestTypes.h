// The names and records the HTTP client shares with its callers: the error
// domain and codes, the private run loop mode, credential keys, authentication
// scheme and proxy type names, and the records of the persistent-connection
// pool and of the session's credential stores. NQHTTPRequest.h includes it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"

namespace fnd {
class RunLoop;
}  // namespace fnd
namespace net {
class HTTPReadStream;
class HTTPCookie;
class HTTPAuthentication;
}  // namespace net

inline constexpr const char* NQHTTPRequestErrorDomain = "NQHTTPRequestErrorDomain";
inline constexpr const char* NQHTTPRequestRunLoopMode = "NQHTTPRequestRunLoopMode";

// The client's failure codes.
enum NQErrorType : int {
  NQErrorConnectionFailure = 1,
  NQErrorTimedOut = 2,
  NQErrorAuthenticationNeeded = 3,
  NQErrorCancelled = 4,
  NQErrorUnableToCreateRequest = 5,
  NQErrorInternalBuildingRequest = 6,
  NQErrorApplyingCredentials = 7,
  NQErrorFileManagement = 8,
  NQErrorTooManyRedirects = 9,
  NQErrorUnhandledException = 10,
  NQErrorCompression = 11,
};

// Keys of a credentials dictionary.
inline constexpr const char* kNQAuthenticationUsername = "kCFHTTPAuthenticationUsername";
inline constexpr const char* kNQAuthenticationPassword = "kCFHTTPAuthenticationPassword";
inline constexpr const char* kNQAuthenticationAccountDomain = "kCFHTTPAuthenticationAccountDomain";

// Authentication schemes as the authentication objects name them.
inline constexpr const char* kNQAuthenticationSchemeBasic = "Basic";
inline constexpr const char* kNQAuthenticationSchemeDigest = "Digest";
inline constexpr const char* kNQAuthenticationSchemeNTLM = "NTLM";

// Proxy types.
inline constexpr const char* kNQProxyTypeNone = "kCFProxyTypeNone";
inline constexpr const char* kNQProxyTypeHTTP = "kCFProxyTypeHTTP";
inline constexpr const char* kNQProxyTypeHTTPS = "kCFProxyTypeHTTPS";
inline constexpr const char* kNQProxyTypeSOCKS = "kCFProxyTypeSOCKS";
inline constexpr const char* kNQProxyTypeAutoConfigurationURL = "kCFProxyTypeAutoConfigurationURL";

// Credentials as applied to a message; shared so that session-store records
// can be found again by identity.
using NQCredentials = std::shared_ptr<fnd::Dictionary>;
using NQCookieRef = std::shared_ptr<net::HTTPCookie>;

// A persistent-connection record of the process-wide pool.
struct NQConnectionRecord {
  uint64_t id = 0;                              // "id": connection number, the first is 1
  std::string host;                             // "host"
  int port = 0;                                 // "port": 0 when the URL names none
  std::string scheme;                           // "scheme"
  std::optional<uint64_t> request;              // "request": the request id using it; empty while idle
  std::shared_ptr<net::HTTPReadStream> stream;  // "stream": the stream that used it last
  fnd::RunLoop* streamLoop = nullptr;           // the loop that stream belongs to
  std::optional<double> expires;                // "expires": seconds since 1970
};
using NQConnectionRecordRef = std::shared_ptr<NQConnectionRecord>;

// A session-store record of server or proxy credentials that worked.
struct NQSessionCredentialsRecord {
  std::shared_ptr<net::HTTPAuthentication> authentication;  // "Authentication"; none for stored Basic
  NQCredentials credentials;                                // "Credentials"
  std::string authenticationScheme;                         // "AuthenticationScheme"
  std::optional<fnd::URL> url;                              // "URL" (server records)
  std::optional<std::string> authenticationRealm;           // "AuthenticationRealm" (server records)
  std::string host;                                         // "Host" (proxy records)
  int port = 0;                                             // "Port" (proxy records)
};
using NQSessionCredentialsRecordRef = std::shared_ptr<NQSessionCredentialsRecord>;
