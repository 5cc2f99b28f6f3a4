// HTTPAuthentication: an authentication object made from a 401 or 407 response,
// which applies a user's credentials to the next request of the exchange.
//
// Schemes: Basic (RFC 7617) and Digest (RFC 2617 / 7616: MD5, MD5-sess,
// SHA-256, SHA-256-sess; qop "auth", or none for old servers). NTLM is
// recognised (valid, needs an account domain) but cannot be applied: apply()
// fails. Of several challenges the strongest scheme that can be applied wins:
// Digest, then Basic, then NTLM.
//
// Credentials are a dictionary with kHTTPAuthenticationUsername,
// kHTTPAuthenticationPassword and, for NTLM, kHTTPAuthenticationAccountDomain.
// Passwords never appear in description() or in any log.
//
// Threading: one object belongs to one request at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

namespace net {

class HTTPMessage;

inline constexpr const char* kHTTPAuthenticationUsername = "kCFHTTPAuthenticationUsername";
inline constexpr const char* kHTTPAuthenticationPassword = "kCFHTTPAuthenticationPassword";
inline constexpr const char* kHTTPAuthenticationAccountDomain = "kCFHTTPAuthenticationAccountDomain";

inline constexpr const char* kHTTPAuthenticationSchemeBasic = "Basic";
inline constexpr const char* kHTTPAuthenticationSchemeDigest = "Digest";
inline constexpr const char* kHTTPAuthenticationSchemeNTLM = "NTLM";

// Errors of isValid() and apply(): domain kHTTPStreamErrorDomain.
inline constexpr const char* kHTTPStreamErrorDomain = "kCFStreamErrorDomainHTTP";
inline constexpr int kHTTPAuthenticationTypeUnsupported = -1000;
inline constexpr int kHTTPAuthenticationBadUserName = -1001;
inline constexpr int kHTTPAuthenticationBadPassword = -1002;

class HTTPAuthentication : public fnd::Object {
 public:
  // The object for a response's challenge (WWW-Authenticate for 401,
  // Proxy-Authenticate for 407). nullptr for any other status; an object that
  // is not valid when the challenge cannot be read or no scheme is supported.
  static std::shared_ptr<HTTPAuthentication> makeFromResponse(const HTTPMessage& response);

  // False when the challenge was unusable, or when the server refused the
  // credentials this object applied (the transport tells it when a request
  // carrying them is answered 401/407 again; a Digest "stale=true" answer only
  // renews the nonce and keeps the object valid).
  bool isValid(fnd::ErrorRef* error = nullptr) const;
  // "Basic", "Digest" or "NTLM"; "" when not valid from the start.
  const std::string& method() const { return method_; }
  const std::string& realm() const { return realm_; }
  bool isProxy() const { return proxy_; }
  bool requiresUserNameAndPassword() const;
  bool requiresAccountDomain() const;
  bool requiresOrderedRequests() const { return method_ == "NTLM"; }

  // Adds "Authorization" (or "Proxy-Authorization") to the request for these
  // credentials. False when the object is not valid, the credentials lack a user
  // name or password, or the scheme cannot be applied (NTLM); *error says why.
  bool apply(const fnd::Dictionary& credentials, HTTPMessage& request, fnd::ErrorRef* error = nullptr);

  // Called by the transport with a new 401/407 answer to a request this object
  // was applied to.
  void responseReceived(const HTTPMessage& response);

  // Tests: a fixed client nonce for Digest (else random).
  void setClientNonceForTesting(std::string cnonce) { fixedCnonce_ = std::move(cnonce); }

  std::string description() const override;
  std::string className() const override { return "HTTPAuthentication"; }

 private:
  HTTPAuthentication() = default;
  std::string method_;
  std::string realm_;
  bool proxy_ = false;
  bool valid_ = false;
  int errorCode_ = 0;
  // Digest challenge parameters.
  std::string nonce_;
  std::string opaque_;
  std::string algorithm_;
  std::string qop_;
  bool userhash_ = false;
  uint32_t nonceCount_ = 0;
  std::string fixedCnonce_;
};

using HTTPAuthenticationRef = std::shared_ptr<HTTPAuthentication>;

}  // namespace net
