// HTTPCookieStorage: the process's shared cookie store.
//
// Cookies that carry an expiry are kept across launches in an owner-only file
// (0600) of the app home (Library/Cookies/Cookies.json): they hold the session
// token, so the file is a secret and is never logged. Session cookies live in
// memory for the process.
//
// Threading: every member is safe from any thread (one mutex).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Net/HTTPCookie.h"

namespace net {

enum class HTTPCookieAcceptPolicy : int {
  Always = 0,
  Never = 1,
  OnlyFromMainDocumentDomain = 2,  // the platform's default
};

class HTTPCookieStorage {
 public:
  static HTTPCookieStorage& shared();

  HTTPCookieAcceptPolicy cookieAcceptPolicy() const;
  void setCookieAcceptPolicy(HTTPCookieAcceptPolicy policy);

  // Every cookie not expired, in storage order.
  std::vector<HTTPCookieRef> cookies() const;
  // The cookies to send to the URL, longer paths first, then older first
  // (RFC 6265 section 5.4); secure cookies only for https.
  std::vector<HTTPCookieRef> cookiesForURL(std::string_view url) const;
  // The Cookie header value for the URL ("" when none).
  std::string cookieHeaderForURL(std::string_view url) const;

  // Stores the cookie, replacing one of the same name, domain and path; an
  // expired cookie deletes that one instead.
  void setCookie(const HTTPCookieRef& cookie);
  // Stores cookies received from the URL under the accept policy: Never keeps
  // none; OnlyFromMainDocumentDomain keeps those whose domain matches the main
  // document's host (all when mainDocumentURL is empty).
  void setCookies(const std::vector<HTTPCookieRef>& cookies, std::string_view url, std::string_view mainDocumentURL);
  void deleteCookie(const HTTPCookieRef& cookie);
  void removeAllCookies();

  // ---- Persistence ----
  // The file the cookies are kept in; "" restores the default in the app home.
  // Setting a file loads it (the in-memory cookies are replaced).
  void setStorageFile(const std::string& path);
  std::string storageFile() const;
  // Forgets everything in memory and reloads from the file on next use (tests).
  void resetForTesting();

 private:
  HTTPCookieStorage();
  struct State;
  std::unique_ptr<State> state_;
  mutable std::recursive_mutex mutex_;
  void loadLocked() const;
  void saveLocked() const;
  // Stores or replaces the cookie in memory; true when the file needs saving.
  bool storeLocked(const HTTPCookieRef& cookie);
};

}  // namespace net
