// URLCredential: a user name and password with how long they are kept, and
// URLProtectionSpace: where they apply (host, port, protocol, realm, method).
//
// A credential's password is a secret: description() never shows it.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Object.h"

namespace net {

enum class URLCredentialPersistence : int {
  None = 0,
  ForSession = 1,
  Permanent = 2,       // kept in the keychain file
  Synchronizable = 3,  // kept like Permanent
};

inline constexpr const char* kAuthenticationMethodDefault = "NSURLAuthenticationMethodDefault";
inline constexpr const char* kAuthenticationMethodHTTPBasic = "NSURLAuthenticationMethodHTTPBasic";
inline constexpr const char* kAuthenticationMethodHTTPDigest = "NSURLAuthenticationMethodHTTPDigest";
inline constexpr const char* kAuthenticationMethodNTLM = "NSURLAuthenticationMethodNTLM";
inline constexpr const char* kAuthenticationMethodServerTrust = "NSURLAuthenticationMethodServerTrust";

inline constexpr const char* kProtectionSpaceProxyHTTP = "http";
inline constexpr const char* kProtectionSpaceProxyHTTPS = "https";
inline constexpr const char* kProtectionSpaceProxySOCKS = "SOCKS";

class URLCredential : public fnd::Object {
 public:
  static std::shared_ptr<URLCredential> make(std::string user, std::string password,
                                             URLCredentialPersistence persistence);
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }
  bool hasPassword() const { return !password_.empty(); }
  URLCredentialPersistence persistence() const { return persistence_; }

  bool isEqual(const fnd::Object& other) const override;
  size_t hash() const override;
  std::string description() const override;  // password redacted
  std::string className() const override { return "URLCredential"; }

 private:
  URLCredential(std::string user, std::string password, URLCredentialPersistence persistence);
  std::string user_;
  std::string password_;
  URLCredentialPersistence persistence_;
};

using URLCredentialRef = std::shared_ptr<URLCredential>;

class URLProtectionSpace : public fnd::Object {
 public:
  // A server space: protocol "http" or "https"; realm may be empty.
  static std::shared_ptr<URLProtectionSpace> make(std::string host, int port, std::string protocol, std::string realm,
                                                  std::string authenticationMethod = kAuthenticationMethodDefault);
  // A proxy space: proxyType kProtectionSpaceProxyHTTP/HTTPS/SOCKS.
  static std::shared_ptr<URLProtectionSpace> makeProxy(std::string host, int port, std::string proxyType,
                                                       std::string realm,
                                                       std::string authenticationMethod = kAuthenticationMethodDefault);

  const std::string& host() const { return host_; }
  int port() const { return port_; }
  // The protocol of a server space, "" for a proxy space.
  const std::string& protocol() const { return protocol_; }
  const std::string& proxyType() const { return proxyType_; }
  const std::string& realm() const { return realm_; }
  const std::string& authenticationMethod() const { return method_; }
  bool isProxy() const { return isProxy_; }
  bool receivesCredentialSecurely() const;

  // A stable text naming the space (host in lower case), used as its key.
  std::string key() const;
  bool isEqual(const fnd::Object& other) const override;
  size_t hash() const override;
  std::string description() const override;
  std::string className() const override { return "URLProtectionSpace"; }

 private:
  URLProtectionSpace() = default;
  std::string host_;
  int port_ = 0;
  std::string protocol_;
  std::string proxyType_;
  std::string realm_;
  std::string method_;
  bool isProxy_ = false;
};

using URLProtectionSpaceRef = std::shared_ptr<URLProtectionSpace>;

}  // namespace net
