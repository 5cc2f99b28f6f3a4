/*
 * Builds and edits HTTP messages, writes a request's head as text and gives log text with secrets
 * masked. A request can only come from makeRequest(), which checks method, version and URL before
 * storing them, so requestTarget() and serializedHead() can put the URL into the request line
 * unescaped. Both header writers run the same two checks on name and value; the readers then walk
 * one ordered field list and compare names without regard to ASCII case. description() masks
 * secret headers itself and leaves the request URL to redactedURLForLog().
 */
#include "Platform/Net/HTTPMessage.h"

#include <algorithm>

#include "Platform/Foundation/Strings.h"
#include "Platform/Net/AuthenticationObject.h"

namespace net {

namespace {

// Setting bit 0x20 folds upper case onto lower case ('A' 0x41 becomes 'a' 0x61), so one range test
// covers both. '@' and '[' turn into 0x60 and 0x7B, just outside that range, and bytes from 0x80
// up stay above it.
bool isTChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~': return true;
    default: return false;
  }
}

// Folds ASCII letters only and ignores the locale; other bytes have to match exactly.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The explicit length 3 keeps the NUL in the search set, since a plain literal would end before
// it. A CR or LF let through here would end the header line early and start another one in
// serializedHead().
bool validValue(std::string_view v) { return v.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

bool isSecretHeader(std::string_view name) {
  return iequals(name, "Cookie") || iequals(name, "Set-Cookie") || iequals(name, "Authorization") ||
         iequals(name, "Proxy-Authorization");
}

// Scheme, authority and the rest ("/path?query", fragment dropped) of an
// absolute http(s) URL; false when it is not one.
bool splitHTTPURL(std::string_view url, std::string* scheme, std::string* authority, std::string* target) {
  // The outputs are written only once the checks below have passed, so a false return leaves them
  // as they were. A null output is skipped, which lets makeRequest() use the split as a pure test.
  size_t colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  std::string s = fnd::toLower(url.substr(0, colon));
  if (s != "http" && s != "https") return false;
  std::string_view rest = url.substr(colon + 3);
  size_t end = rest.find_first_of("/?#");
  std::string_view auth = rest.substr(0, end);
  if (auth.empty()) return false;
  // Drop user info from the authority.
  size_t at = auth.rfind('@');
  // The last '@' ends the user info, so a raw '@' inside a password does not cut the host short.
  // What remains may be empty or only a port, as in "user@:80", hence the second check.
  if (at != std::string_view::npos) auth = auth.substr(at + 1);
  if (auth.empty() || auth[0] == ':') return false;
  std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  size_t hash = tail.find('#');
  if (hash != std::string_view::npos) tail = tail.substr(0, hash);
  std::string t(tail);
  if (t.empty() || t[0] == '?') t = "/" + t;
  if (scheme) *scheme = s;
  if (authority) *authority = std::string(auth);
  if (target) *target = t;
  return true;
}

}  // namespace

bool isHTTPToken(std::string_view s) {
  // all_of is true for an empty range, so the empty name needs its own refusal.
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return isTChar(static_cast<unsigned char>(c)); });
}

std::shared_ptr<HTTPMessage> HTTPMessage::makeRequest(std::string_view method, std::string_view url,
                                                      std::string_view version) {
  if (!isHTTPToken(method)) return nullptr;
  if (version != kHTTPVersion1_0 && version != kHTTPVersion1_1) return nullptr;
  // The URL goes into the request line as it stands, where a space or a line break would split
  // that line.
  if (!validValue(url) || url.find(' ') != std::string_view::npos) return nullptr;
  if (!splitHTTPURL(url, nullptr, nullptr, nullptr)) return nullptr;
  // The constructor is private, so make_shared cannot be used here.
  std::shared_ptr<HTTPMessage> m(new HTTPMessage());
  m->isRequest_ = true;
  m->method_ = std::string(method);
  m->url_ = std::string(url);
  m->version_ = std::string(version);
  return m;
}

std::shared_ptr<HTTPMessage> HTTPMessage::makeResponse(int statusCode, std::string_view statusLine,
                                                       std::string_view version) {
  std::shared_ptr<HTTPMessage> m(new HTTPMessage());
  m->setStatus(statusCode, statusLine, version);
  return m;
}

void HTTPMessage::setStatus(int statusCode, std::string_view statusLine, std::string_view version) {
  statusCode_ = statusCode;
  statusLine_ = std::string(statusLine);
  version_ = std::string(version);
}

// Values "a" and "b" come back as "a, b". The optional tells an absent field from an empty one.
// For Set-Cookie use headerFieldValues(), since cookie dates hold commas of their own and a joined
// value is hard to split again.
std::optional<std::string> HTTPMessage::headerField(std::string_view name) const {
  std::optional<std::string> out;
  for (const auto& [n, v] : fields_) {
    if (!iequals(n, name)) continue;
    if (out) {
      *out += ", ";
      *out += v;
    } else {
      out = v;
    }
  }
  return out;
}

std::string HTTPMessage::headerFieldValue(std::string_view name) const {
  auto v = headerField(name);
  return v ? *v : std::string();
}

std::vector<std::string> HTTPMessage::headerFieldValues(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& [n, v] : fields_) {
    if (iequals(n, name)) out.push_back(v);
  }
  return out;
}

bool HTTPMessage::hasHeaderField(std::string_view name) const {
  return std::any_of(fields_.begin(), fields_.end(), [&](const HeaderField& f) { return iequals(f.first, name); });
}

// With A:1, B:2, a:3 stored, setting "a" to 9 leaves A:9, B:2: the first match keeps its place and
// spelling, later ones are erased. A refused name or value changes nothing.
bool HTTPMessage::setHeaderField(std::string_view name, std::string_view value) {
  if (!isHTTPToken(name) || !validValue(value)) return false;
  bool placed = false;
  for (auto it = fields_.begin(); it != fields_.end();) {
    if (iequals(it->first, name)) {
      if (!placed) {
        it->second = std::string(value);
        placed = true;
        ++it;
      } else {
        // erase() returns the element after the removed one, so advancing here as well would skip
        // a field.
        it = fields_.erase(it);
      }
    } else {
      ++it;
    }
  }
  if (!placed) fields_.emplace_back(std::string(name), std::string(value));
  return true;
}

bool HTTPMessage::addHeaderField(std::string_view name, std::string_view value) {
  if (!isHTTPToken(name) || !validValue(value)) return false;
  fields_.emplace_back(std::string(name), std::string(value));
  return true;
}

void HTTPMessage::removeHeaderField(std::string_view name) {
  fields_.erase(
      std::remove_if(fields_.begin(), fields_.end(), [&](const HeaderField& f) { return iequals(f.first, name); }),
      fields_.end());
}

fnd::Dictionary HTTPMessage::allHeaderFields() const {
  // Joined in first-seen order; the first spelling of a name is kept.
  std::vector<std::pair<std::string, std::string>> joined;
  for (const auto& field : fields_) {
    const std::string& n = field.first;
    const std::string& v = field.second;
    auto it = std::find_if(joined.begin(), joined.end(), [&](const auto& e) { return iequals(e.first, n); });
    if (it == joined.end()) {
      joined.emplace_back(n, v);
    } else {
      it->second += ", ";
      it->second += v;
    }
  }
  fnd::Dictionary d;
  for (auto& [n, v] : joined) d.set(n, fnd::Value(v));
  return d;
}

std::string HTTPMessage::requestTarget() const {
  std::string target;
  // A response has no URL, so the split fails and the target falls back to "/".
  if (!splitHTTPURL(url_, nullptr, nullptr, &target)) return "/";
  return target;
}

std::string HTTPMessage::serializedHead() const {
  std::string out;
  if (isRequest_) {
    std::string authority;
    splitHTTPURL(url_, nullptr, &authority, nullptr);
    out = method_ + " " + requestTarget() + " " + version_ + "\r\n";
    // The authority keeps a port but has lost its user info, so credentials in the URL do not
    // reach the Host line.
    if (!hasHeaderField("Host")) out += "Host: " + authority + "\r\n";
  } else {
    out = statusLine_ + "\r\n";
  }
  for (const auto& [n, v] : fields_) out += n + ": " + v + "\r\n";
  out += "\r\n";
  return out;
}

std::string HTTPMessage::description() const {
  std::string out = isRequest_ ? method_ + " " + redactedURLForLog(url_) + " " + version_ : statusLine_;
  for (const auto& [n, v] : fields_) {
    out += "\n" + n + ": " + (isSecretHeader(n) ? std::string("<redacted>") : v);
  }
  return out;
}

// Keeps at most one live entry for the proxy and one for the origin server: noting a new origin
// object drops the earlier origin one and leaves the proxy's in place. Expired entries go in the
// same pass. The references are weak, so a message does not keep an authentication object alive.
// auth must not be null, as isProxy() is called on it.
void HTTPMessage::noteAppliedAuthentication(const std::shared_ptr<HTTPAuthentication>& auth) {
  applied_.erase(std::remove_if(applied_.begin(), applied_.end(),
                                [&](const std::weak_ptr<HTTPAuthentication>& w) {
                                  auto s = w.lock();
                                  return !s || s == auth || s->isProxy() == auth->isProxy();
                                }),
                 applied_.end());
  applied_.push_back(auth);
}

std::vector<std::shared_ptr<HTTPAuthentication>> HTTPMessage::appliedAuthentications() const {
  std::vector<std::shared_ptr<HTTPAuthentication>> out;
  for (const auto& w : applied_) {
    if (auto s = w.lock()) out.push_back(s);
  }
  return out;
}

namespace {

// The URL with the password of its user part (user:password@host) redacted.
std::string withoutUserPassword(std::string_view url) {
  size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  size_t start = scheme + 3;
  size_t end = url.find_first_of("/?#", start);
  if (end == std::string_view::npos) end = url.size();
  std::string_view authority = url.substr(start, end - start);
  size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  size_t colon = authority.substr(0, at).find(':');
  if (colon == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, start + colon + 1)) + "<redacted>" + std::string(url.substr(start + at));
}

}  // namespace

std::string redactedURLForLog(std::string_view text) {
  static const char* kSecretNames[] = {"password", "client_secret", "access_token",  "refreshtoken",
                                       "p",        "token",         "refresh_token", "openid"};
  // The views below point into this string, so it has to stay a named local until the function
  // returns.
  const std::string safe = withoutUserPassword(text);
  std::string_view url = safe;
  size_t q = url.find('?');
  if (q == std::string_view::npos) return std::string(url);
  std::string out(url.substr(0, q + 1));
  std::string_view query = url.substr(q + 1);
  std::string_view fragment;
  // The fragment comes off first, or it would count as part of the last parameter's value and
  // vanish when that is masked.
  size_t h = query.find('#');
  if (h != std::string_view::npos) {
    fragment = query.substr(h);
    query = query.substr(0, h);
  }
  bool first = true;
  while (true) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    if (!first) out += '&';
    first = false;
    size_t eq = pair.find('=');
    std::string_view name = pair.substr(0, eq);
    bool secret =
        std::any_of(std::begin(kSecretNames), std::end(kSecretNames), [&](const char* s) { return iequals(name, s); });
    // Names must match as a whole, and a name without "=" has no value to hide:
    // "?p=1&page=2&token" becomes "?p=<redacted>&page=2&token".
    if (secret && eq != std::string_view::npos) {
      out += std::string(name) + "=<redacted>";
    } else {
      out += std::string(pair);
    }
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  out += std::string(fragment);
  return out;
}

}  // namespace net
