/*
 * Holds the two value types used in authentication: a user and password with a persistence, and
 * the protection space that asks for them. Both are built through factory functions and compare by
 * content. A space does this through key(), a normalized string that both isEqual() and hash()
 * use, so the two cannot disagree.
 */
#include "Platform/Net/URLCredential.h"

#include <functional>

#include "Platform/Foundation/Strings.h"

namespace net {

URLCredential::URLCredential(std::string user, std::string password, URLCredentialPersistence persistence)
    : user_(std::move(user)), password_(std::move(password)), persistence_(persistence) {}

std::shared_ptr<URLCredential> URLCredential::make(std::string user, std::string password,
                                                   URLCredentialPersistence persistence) {
  return std::shared_ptr<URLCredential>(new URLCredential(std::move(user), std::move(password), persistence));
}

bool URLCredential::isEqual(const fnd::Object& other) const {
  auto* o = dynamic_cast<const URLCredential*>(&other);
  return o && o->user_ == user_ && o->password_ == password_ && o->persistence_ == persistence_;
}

// Hashing the user alone is enough, as equal credentials have equal users; those that differ only
// in password or persistence share a hash and are told apart by isEqual().
size_t URLCredential::hash() const { return std::hash<std::string>()(user_); }

std::string URLCredential::description() const {
  // Indexed by the enum's integer value, so the order here must match it and a new enumerator
  // needs a name.
  static const char* kNames[] = {"none", "session", "permanent", "synchronizable"};
  return "<URLCredential user=\"" + user_ + "\" password=" + (password_.empty() ? "none" : "<redacted>") +
         " persistence=" + kNames[static_cast<int>(persistence_)] + ">";
}

std::shared_ptr<URLProtectionSpace> URLProtectionSpace::make(std::string host, int port, std::string protocol,
                                                             std::string realm, std::string authenticationMethod) {
  std::shared_ptr<URLProtectionSpace> s(new URLProtectionSpace());
  s->host_ = std::move(host);
  s->port_ = port;
  // Lower case lets "HTTPS" pass the exact comparison in receivesCredentialSecurely() and give the
  // same key as "https".
  s->protocol_ = fnd::toLower(protocol);
  s->realm_ = std::move(realm);
  s->method_ = authenticationMethod.empty() ? kAuthenticationMethodDefault : std::move(authenticationMethod);
  return s;
}

std::shared_ptr<URLProtectionSpace> URLProtectionSpace::makeProxy(std::string host, int port, std::string proxyType,
                                                                  std::string realm, std::string authenticationMethod) {
  // The protocol stays empty for a proxy; key() and description() use proxyType_ in its place.
  auto s = make(std::move(host), port, "", std::move(realm), std::move(authenticationMethod));
  s->proxyType_ = std::move(proxyType);
  s->isProxy_ = true;
  return s;
}

bool URLProtectionSpace::receivesCredentialSecurely() const {
  // Digest and NTLM do not send the password itself, so they count even over plain http.
  return protocol_ == "https" || proxyType_ == kProtectionSpaceProxyHTTPS ||
         method_ == kAuthenticationMethodHTTPDigest || method_ == kAuthenticationMethodNTLM;
}

std::string URLProtectionSpace::key() const {
  // Fields joined with a separator that none of them holds unescaped.
  auto esc = [](const std::string& s) { return fnd::replaceAll(fnd::replaceAll(s, "%", "%25"), "|", "%7C"); };
  // Percent signs are escaped before separators: "a|b" becomes "a%7Cb" and a literal "a%7Cb"
  // becomes "a%257Cb", whereas the reverse order would make them equal. Host case is ignored, but
  // case in the realm and method counts.
  return std::string(isProxy_ ? "proxy" : "server") + "|" + esc(fnd::toLower(host_)) + "|" + std::to_string(port_) +
         "|" + esc(isProxy_ ? proxyType_ : protocol_) + "|" + esc(realm_) + "|" + esc(method_);
}

bool URLProtectionSpace::isEqual(const fnd::Object& other) const {
  auto* o = dynamic_cast<const URLProtectionSpace*>(&other);
  return o && o->key() == key();
}

size_t URLProtectionSpace::hash() const { return std::hash<std::string>()(key()); }

std::string URLProtectionSpace::description() const {
  return "<URLProtectionSpace " + std::string(isProxy_ ? "proxy " + proxyType_ : protocol_) + "://" + host_ + ":" +
         std::to_string(port_) + " realm=\"" + realm_ + "\" method=" + method_ + ">";
}

}  // namespace net
