/*
 * Keeps a cookie jar in memory behind one mutex and mirrors its lasting cookies to a JSON file.
 * Calls that read or change cookies take the lock and run loadLocked, which reads the file on
 * first use or when its path has changed. New cookies go through storeLocked, whose result tells
 * the caller whether saveLocked must rewrite the file. Session cookies live only in memory. The
 * methods ending in Locked expect the caller to hold the mutex.
 */
#include "Platform/Net/CookieStorage.h"

#include <algorithm>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/SecretFile.h"
#include "Platform/Net/URLParts.h"
#include "Platform/Foundation/ResetHooks.h"

namespace net {

// The cookie list holds session and lasting cookies together. It stands for the file only while
// loaded is true and loadedFrom equals the current path.
struct HTTPCookieStorage::State {
  HTTPCookieAcceptPolicy policy = HTTPCookieAcceptPolicy::OnlyFromMainDocumentDomain;
  std::vector<HTTPCookieRef> cookies;
  std::string file;  // "" = the default in the app home
  bool loaded = false;
  std::string loadedFrom;  // a new app home means another jar
};

namespace {

std::string defaultFile() { return fnd::AppHome::root() + "/Library/Cookies/Cookies.json"; }

fnd::Value cookieToValue(const HTTPCookie& c) {
  const auto& p = c.properties();
  fnd::Dictionary d;
  d.set("name", fnd::Value(p.name));
  // Values are bytes as the server sent them: kept exactly through base64.
  d.set("value", fnd::Value(fnd::base64Encode(p.value)));
  d.set("domain", fnd::Value(p.domain));
  d.set("path", fnd::Value(p.path));
  // A session cookie has no expiry date, so the key is left out and the reader leaves the date
  // unset.
  if (p.expiresDate) d.set("expires", fnd::Value(*p.expiresDate));
  d.set("secure", fnd::Value(p.secure));
  d.set("httpOnly", fnd::Value(p.httpOnly));
  d.set("version", fnd::Value(p.version));
  d.set("originURL", fnd::Value(p.originURL));
  d.set("comment", fnd::Value(p.comment));
  d.set("created", fnd::Value(c.creationDate()));
  return fnd::Value(std::move(d));
}

// Returns nullptr for an entry that is no dictionary or whose value is not base64; loadLocked
// skips it and keeps the rest.
HTTPCookieRef cookieFromValue(const fnd::Value& v) {
  if (!v.isDict()) return nullptr;
  HTTPCookie::Properties p;
  p.name = v["name"].string();
  auto value = fnd::base64Decode(v["value"].string());
  if (!value) return nullptr;
  p.value.assign(value->begin(), value->end());
  p.domain = v["domain"].string();
  p.path = v["path"].string();
  if (v["expires"].isNumber()) p.expiresDate = v["expires"].doubleValue();
  p.secure = v["secure"].boolValue();
  p.httpOnly = v["httpOnly"].boolValue();
  p.version = static_cast<int>(v["version"].int64Value());
  p.originURL = v["originURL"].string();
  p.comment = v["comment"].string();
  return HTTPCookie::make(std::move(p));
}

bool domainMatchesHost(std::string host, const std::string& cookieDomain) {
  std::string d = !cookieDomain.empty() && cookieDomain[0] == '.' ? cookieDomain.substr(1) : cookieDomain;
  // "host." and "host" are one host.
  while (!host.empty() && host.back() == '.') host.pop_back();
  while (!d.empty() && d.back() == '.') d.pop_back();
  if (host == d) return true;
  return host.size() > d.size() && host.compare(host.size() - d.size(), d.size(), d) == 0 &&
         host[host.size() - d.size() - 1] == '.';
}

}  // namespace

HTTPCookieStorage::HTTPCookieStorage() : state_(std::make_unique<State>()) {}

HTTPCookieStorage& HTTPCookieStorage::shared() {
  // Never deleted, so code that runs during program exit can still use it.
  static HTTPCookieStorage* s = new HTTPCookieStorage();
  return *s;
}

HTTPCookieAcceptPolicy HTTPCookieStorage::cookieAcceptPolicy() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return state_->policy;
}

// The policy lives in memory only: it is not written to the file, and cookies already stored stay.
void HTTPCookieStorage::setCookieAcceptPolicy(HTTPCookieAcceptPolicy policy) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  state_->policy = policy;
}

void HTTPCookieStorage::loadLocked() const {
  std::string path = state_->file.empty() ? defaultFile() : state_->file;
  if (state_->loaded && state_->loadedFrom == path) return;
  // Set before reading, so a missing or damaged file counts as an empty jar and is not read again
  // on every call.
  state_->loaded = true;
  state_->loadedFrom = path;
  // When the path has changed, session cookies of the earlier jar go too.
  state_->cookies.clear();
  auto bytes = readSecretFile(path);
  if (!bytes) return;
  fnd::Value root = fnd::parseJson(*bytes);
  double now = fnd::now();
  const fnd::Array* list = root["cookies"].arrayPtr();
  if (!list) return;  // a damaged jar is dropped, not fatal
  for (const auto& v : *list) {
    auto c = cookieFromValue(v);
    if (!c || c->isSessionOnly() || c->isExpired(now)) continue;
    // If two entries have the same identity, the later one wins in the place of the first.
    auto same = std::find_if(state_->cookies.begin(), state_->cookies.end(),
                             [&](const HTTPCookieRef& o) { return o->sameIdentity(*c); });
    if (same != state_->cookies.end())
      *same = c;
    else
      state_->cookies.push_back(c);
  }
}

void HTTPCookieStorage::saveLocked() const {
  double now = fnd::now();
  fnd::Array list;
  for (const auto& c : state_->cookies) {
    // The filter applies to the file alone; the list in memory is left as it is.
    if (!c->isSessionOnly() && !c->isExpired(now)) list.push_back(cookieToValue(*c));
  }
  fnd::Dictionary root;
  root.set("version", fnd::Value(1));
  root.set("cookies", fnd::Value(std::move(list)));
  auto text = fnd::writeJsonPretty(fnd::Value(std::move(root)));
  if (!text) return;
  writeSecretFile(state_->file.empty() ? defaultFile() : state_->file, fnd::Bytes(text->begin(), text->end()));
}

std::vector<HTTPCookieRef> HTTPCookieStorage::cookies() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  loadLocked();
  double now = fnd::now();
  std::vector<HTTPCookieRef> out;
  for (const auto& c : state_->cookies) {
    // Expired cookies are only hidden here; storeLocked is what removes them.
    if (!c->isExpired(now)) out.push_back(c);
  }
  return out;
}

std::vector<HTTPCookieRef> HTTPCookieStorage::cookiesForURL(std::string_view url) const {
  std::vector<HTTPCookieRef> out;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    loadLocked();
    double now = fnd::now();
    for (const auto& c : state_->cookies) {
      if (!c->isExpired(now) && c->matchesURL(url)) out.push_back(c);
    }
  }
  // Longer paths go first, so a cookie for /docs precedes one for /. Equal lengths go oldest
  // first, and the sequence number settles equal times. The sort works on copied pointers, after
  // the lock is released.
  std::stable_sort(out.begin(), out.end(), [](const HTTPCookieRef& a, const HTTPCookieRef& b) {
    if (a->path().size() != b->path().size()) return a->path().size() > b->path().size();
    if (a->creationDate() != b->creationDate()) return a->creationDate() < b->creationDate();
    return a->creationSequence() < b->creationSequence();
  });
  return out;
}

std::string HTTPCookieStorage::cookieHeaderForURL(std::string_view url) const {
  return HTTPCookie::requestHeaderValue(cookiesForURL(url));
}

void HTTPCookieStorage::setCookie(const HTTPCookieRef& cookie) {
  if (!cookie) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  loadLocked();
  // The accept policy is not consulted here; only setCookies applies it.
  if (storeLocked(cookie)) saveLocked();
}

// Adds, replaces or removes one cookie and returns whether the file is affected. A session cookie
// that replaces a lasting one returns true, because the old one must leave the file.
bool HTTPCookieStorage::storeLocked(const HTTPCookieRef& cookie) {
  double now = fnd::now();
  auto& list = state_->cookies;
  bool persistentChange = !cookie->isSessionOnly();
  auto same = std::find_if(list.begin(), list.end(), [&](const HTTPCookieRef& o) { return o->sameIdentity(*cookie); });
  if (same != list.end()) {
    // Read before the old cookie is erased or replaced below.
    persistentChange = persistentChange || !(*same)->isSessionOnly();
    // An expired cookie is how a server asks for deletion, so it removes its match and is not
    // stored itself.
    if (cookie->isExpired(now)) {
      list.erase(same);
    } else {
      // A replaced cookie keeps its place in the send order (its creation time).
      auto replacement = HTTPCookieRef(new HTTPCookie(cookie->properties()));
      replacement->created_ = (*same)->created_;
      replacement->sequence_ = (*same)->sequence_;
      *same = replacement;
    }
  } else if (!cookie->isExpired(now)) {
    list.push_back(cookie);
  } else {
    // Expired and without a match: nothing was stored or removed.
    return false;
  }
  // Expired cookies dropped here do not count as a change, since loadLocked ignores them in the
  // file anyway.
  list.erase(std::remove_if(list.begin(), list.end(), [&](const HTTPCookieRef& c) { return c->isExpired(now); }),
             list.end());
  return persistentChange;
}

void HTTPCookieStorage::setCookies(const std::vector<HTTPCookieRef>& cookies, std::string_view url,
                                   std::string_view mainDocumentURL) {
  (void)url;
  HTTPCookieAcceptPolicy policy = cookieAcceptPolicy();
  if (policy == HTTPCookieAcceptPolicy::Never) return;
  std::string mainHost = mainDocumentURL.empty() ? std::string() : parseURLParts(mainDocumentURL).host;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  loadLocked();
  bool persistentChange = false;
  for (const auto& c : cookies) {
    if (!c) continue;
    // The test compares the main document's host with the cookie's domain: "news.example.com"
    // accepts ".example.com" and turns down ".example.org". Without a main host, every cookie
    // passes.
    if (policy == HTTPCookieAcceptPolicy::OnlyFromMainDocumentDomain && !mainHost.empty() &&
        !domainMatchesHost(mainHost, c->domain())) {
      continue;
    }
    // storeLocked must stay on the left of ||; on the right it would be skipped after the first
    // change and cookies would be lost.
    persistentChange = storeLocked(c) || persistentChange;
  }
  // One write of the jar for the whole batch.
  if (persistentChange) saveLocked();
}

void HTTPCookieStorage::deleteCookie(const HTTPCookieRef& cookie) {
  if (!cookie) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  loadLocked();
  auto& list = state_->cookies;
  // Matched by identity, so the caller's object need not be the stored one. The stored cookie
  // decides below whether the file is rewritten.
  auto it = std::find_if(list.begin(), list.end(), [&](const HTTPCookieRef& o) { return o->sameIdentity(*cookie); });
  if (it == list.end()) return;
  bool persistent = !(*it)->isSessionOnly();
  list.erase(it);
  if (persistent) saveLocked();
}

void HTTPCookieStorage::removeAllCookies() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  loadLocked();
  state_->cookies.clear();
  // Writes an empty list even if the jar was empty already.
  saveLocked();
}

void HTTPCookieStorage::setStorageFile(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  state_->file = path;
  // Forces a read even for the same path. What was in memory is dropped, session cookies included;
  // an empty path returns to the default file.
  state_->loaded = false;
  loadLocked();
}

std::string HTTPCookieStorage::storageFile() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return state_->file.empty() ? defaultFile() : state_->file;
}

void HTTPCookieStorage::resetForTesting() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  state_->cookies.clear();
  // The file and a path that was set are left alone, so the next call reads the cookies from disk
  // again.
  state_->loaded = false;
  state_->policy = HTTPCookieAcceptPolicy::OnlyFromMainDocumentDomain;
}

}  // namespace net

// Back to the first state between tests.
RUXI_RESET_HOOK(SharedCookieStorage, 0) { net::HTTPCookieStorage::shared().resetForTesting(); }
