/*
 * Keeps the header fields of requests and responses as a list of name and value pairs and reads
 * them without regard to case. Both classes look fields up through findField, which joins repeated
 * names into one value. The content type, charset and length are parsed from that joined value on
 * each call. The descriptions redact the URL, and the response's also hides the values of secret
 * fields.
 */
#include "Platform/Net/URLRequest.h"

#include <algorithm>
#include <cstdlib>

#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"

namespace net {

namespace {

bool sameName(std::string_view a, std::string_view b) { return fnd::caseInsensitiveEquals(a, b); }

// Fields "a" and "b" of the same name read as "a, b". A field that is present but empty gives "",
// which differs from nullopt for one that is absent.
std::optional<std::string> findField(const HeaderFields& fields, std::string_view name) {
  std::optional<std::string> out;
  for (const auto& [n, v] : fields) {
    if (!sameName(n, name)) continue;
    out = out ? *out + ", " + v : v;
  }
  return out;
}

bool isSecretField(std::string_view name) {
  return sameName(name, "Cookie") || sameName(name, "Set-Cookie") || sameName(name, "Authorization") ||
         sameName(name, "Proxy-Authorization");
}

// The value of a "; name=value" parameter of a header value, lower case.
std::string headerParameter(const std::string& value, std::string_view name) {
  // The media type has no "=" and is skipped like other pieces without one, so "text/html;
  // Charset="UTF-8"" asked for "charset" gives "utf-8". The first parameter that matches wins.
  for (const std::string& piece : fnd::split(value, ";")) {
    std::string p = fnd::trimWhitespace(piece);
    size_t eq = p.find('=');
    if (eq == std::string::npos) continue;
    if (!sameName(fnd::trimWhitespace(p.substr(0, eq)), name)) continue;
    std::string v = fnd::trimWhitespace(p.substr(eq + 1));
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return fnd::toLower(v);
  }
  return {};
}

}  // namespace

URLRequest::URLRequest(std::string url, URLRequestCachePolicy cachePolicy, double timeoutInterval)
    : url_(std::move(url)), cachePolicy_(cachePolicy), timeoutInterval_(timeoutInterval) {}

std::optional<std::string> URLRequest::valueForHTTPHeaderField(std::string_view name) const {
  return findField(fields_, name);
}

void URLRequest::setValueForHTTPHeaderField(const std::optional<std::string>& value, std::string_view name) {
  auto first =
      std::find_if(fields_.begin(), fields_.end(), [&](const HeaderField& f) { return sameName(f.first, name); });
  if (!value) {
    fields_.erase(
        std::remove_if(fields_.begin(), fields_.end(), [&](const HeaderField& f) { return sameName(f.first, name); }),
        fields_.end());
    return;
  }
  if (first == fields_.end()) {
    fields_.emplace_back(std::string(name), *value);
    return;
  }
  // The first match keeps its place in the list and its spelling of the name. Later duplicates are
  // erased, so a lookup after this returns just the new value.
  first->second = *value;
  fields_.erase(std::remove_if(first + 1, fields_.end(), [&](const HeaderField& f) { return sameName(f.first, name); }),
                fields_.end());
}

void URLRequest::addValueForHTTPHeaderField(const std::string& value, std::string_view name) {
  auto current = valueForHTTPHeaderField(name);
  // Reading the joined value and setting it again keeps one entry for the name. Adding "b" to "a"
  // gives "a,b"; with no field yet, the value is set as it is.
  setValueForHTTPHeaderField(current ? *current + "," + value : value, name);
}

std::string URLRequest::description() const { return method_ + " " + redactedURLForLog(url_); }

std::shared_ptr<HTTPURLResponse> HTTPURLResponse::make(std::string url, int statusCode, HeaderFields fields) {
  std::shared_ptr<HTTPURLResponse> r(new HTTPURLResponse());
  r->url_ = std::move(url);
  r->statusCode_ = statusCode;
  r->fields_ = std::move(fields);
  return r;
}

fnd::Dictionary HTTPURLResponse::allHeaderFields() const {
  fnd::Dictionary out;
  for (const auto& [n, v] : fields_) {
    // The spelling met first becomes the key, so "Set-Cookie: a" followed by "set-cookie: b" gives
    // "Set-Cookie" with "a, b".
    std::string key = n;
    for (const std::string& existing : out.keys()) {
      if (sameName(existing, n)) key = existing;
    }
    const fnd::Value& before = out.get(key);
    // The new value is built in full before set() changes the dictionary, so the reference
    // "before" is not read after the change.
    out.set(key, fnd::Value(before.isString() ? before.string() + ", " + v : v));
  }
  return out;
}

std::optional<std::string> HTTPURLResponse::valueForHTTPHeaderField(std::string_view name) const {
  return findField(fields_, name);
}

std::string HTTPURLResponse::MIMEType() const {
  auto type = valueForHTTPHeaderField("Content-Type");
  if (!type) return {};
  // Without a ";" the find gives npos and substr takes the whole value.
  return fnd::toLower(fnd::trimWhitespace(type->substr(0, type->find(';'))));
}

std::string HTTPURLResponse::textEncodingName() const {
  auto type = valueForHTTPHeaderField("Content-Type");
  return type ? headerParameter(*type, "charset") : std::string();
}

int64_t HTTPURLResponse::expectedContentLength() const {
  auto length = valueForHTTPHeaderField("Content-Length");
  if (!length || length->empty()) return -1;
  char* end = nullptr;
  long long n = std::strtoll(length->c_str(), &end, 10);
  // The whole text must be a number that is not negative. A repeated field joined to "5, 5" stops
  // at the comma and so gives -1.
  if (end == length->c_str() || *end != '\0' || n < 0) return -1;
  return n;
}

std::string HTTPURLResponse::description() const {
  std::string out = fnd::format("%d %@", statusCode_, redactedURLForLog(url_));
  for (const auto& [n, v] : fields_) out += "\n" + n + ": " + (isSecretField(n) ? std::string("<redacted>") : v);
  return out;
}

}  // namespace net
