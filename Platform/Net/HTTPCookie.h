// HTTPCookie: one cookie, as parsed from a Set-Cookie field (RFC 6265) or made
// from properties, and the Cookie header a list of cookies gives.
//
// A cookie is immutable once made. Its value is a secret (the session token
// travels in one): description() never shows it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Net/HTTPMessage.h"

namespace net {

class HTTPCookie;
using HTTPCookieRef = std::shared_ptr<HTTPCookie>;

class HTTPCookie : public fnd::Object {
 public:
  struct Properties {
    std::string name;
    std::string value;
    // A leading "." marks a domain cookie (sent to sub-domains too); without it
    // the cookie is host-only.
    std::string domain;
    std::string path = "/";
    std::optional<double> expiresDate;  // seconds since 1970; none: a session cookie
    bool secure = false;
    bool httpOnly = false;
    int version = 0;
    std::string originURL;
    std::string comment;
  };

  // nullptr when the name is empty or holds "=", ";" or controls, the value
  // holds ";" or controls, or the domain is empty (and no origin URL gives one).
  static HTTPCookieRef make(Properties properties);

  // Cookies of every Set-Cookie field of a response for the URL (RFC 6265 section
  // 5.2 and 5.3): domain attributes that do not domain-match the host, public
  // suffixes and malformed fields give no cookie; Max-Age wins over Expires.
  static std::vector<HTTPCookieRef> cookiesWithResponseHeaderFields(const HeaderFields& fields, std::string_view url);
  // The same from a dictionary of fields where repeated Set-Cookie values were
  // joined with ", " (the platform's form); the values are split again.
  static std::vector<HTTPCookieRef> cookiesWithResponseHeaderFields(const fnd::Dictionary& fields,
                                                                    std::string_view url);
  // The Cookie header value for the list, in list order: "a=1; b=2"; "" for none.
  static std::string requestHeaderValue(const std::vector<HTTPCookieRef>& cookies);

  const std::string& name() const { return p_.name; }
  const std::string& value() const { return p_.value; }
  const std::string& domain() const { return p_.domain; }
  const std::string& path() const { return p_.path; }
  const std::optional<double>& expiresDate() const { return p_.expiresDate; }
  bool isSessionOnly() const { return !p_.expiresDate.has_value(); }
  bool isSecure() const { return p_.secure; }
  bool isHTTPOnly() const { return p_.httpOnly; }
  int version() const { return p_.version; }
  const std::string& originURL() const { return p_.originURL; }
  const std::string& comment() const { return p_.comment; }
  bool isHostOnly() const { return p_.domain.empty() || p_.domain[0] != '.'; }
  const Properties& properties() const { return p_; }
  // When the cookie was made (orders cookies of equal path length).
  double creationDate() const { return created_; }
  uint64_t creationSequence() const { return sequence_; }

  bool isExpired(double now) const;
  // Whether the cookie goes with a request to the URL (domain, path, secure).
  bool matchesURL(std::string_view url) const;
  // Same name, domain (case-insensitive) and path.
  bool sameIdentity(const HTTPCookie& other) const;

  std::string description() const override;  // value redacted
  std::string className() const override { return "HTTPCookie"; }

 private:
  explicit HTTPCookie(Properties p);
  Properties p_;
  double created_ = 0;
  uint64_t sequence_ = 0;
  friend class HTTPCookieStorage;
};

// A cookie date (RFC 6265 section 5.1.1) as seconds since 1970; nullopt when
// it is not one.
std::optional<double> parseCookieDate(std::string_view text);

}  // namespace net
