/*
 * Turns Set-Cookie headers into immutable-looking cookie objects and decides which URLs they are
 * sent to. Header fields, split first when they arrive joined in a dictionary, go one by one
 * through parseSetCookie, which settles expiry, domain and path from the attributes and the
 * response URL. Its result passes through HTTPCookie::make, which has the last word on what is
 * accepted. A leading dot on the stored domain marks a cookie shared with subdomains, while a bare
 * host means an exact match, and matchesURL relies on that form.
 */
#include "Platform/Net/HTTPCookie.h"

#include <libpsl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/URLParts.h"

namespace net {

namespace {

// Atomic, so cookies made on several threads at once still get distinct numbers.
std::atomic<uint64_t> gSequence{0};

// The unsigned cast matters: tolower is undefined for the negative values a plain char can hold.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string trimWSP(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// Tab counts as a control character here, so callers trim outer blanks first. The unsigned cast
// keeps bytes from 0x80 up, such as UTF-8, from looking negative and being refused.
bool hasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and the leap
  // day falls at its end. For 1970-01-01: y is 1969, era 4, yoe 369, doy 306, doe 135080, and 4 *
  // 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The colon (0x3A) is left out, so "08:49:37" stays one token, while '-' is included, so
// "06-Nov-1994" splits into three.
bool isDelimiter(unsigned char c) {
  return c == 0x09 || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

// Leading digits of a token: count and value.
bool leadingDigits(std::string_view t, size_t minDigits, size_t maxDigits, int* value) {
  size_t n = 0;
  int v = 0;
  while (n < t.size() && std::isdigit(static_cast<unsigned char>(t[n]))) {
    v = v * 10 + (t[n] - '0');
    ++n;
    // Too many digits is a failure, not a cut: "1994" asked for as a day of at most 2 digits is
    // refused and stays free to be the year.
    if (n > maxDigits) return false;
  }
  if (n < minDigits) return false;
  *value = v;
  return true;
}

}  // namespace

// RFC 6265 section 5.1.1.
std::optional<double> parseCookieDate(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isDelimiter(static_cast<unsigned char>(text[i]))) ++i;
    size_t b = i;
    while (i < text.size() && !isDelimiter(static_cast<unsigned char>(text[i]))) ++i;
    if (i > b) tokens.push_back(text.substr(b, i - b));
  }
  bool haveTime = false, haveDay = false, haveMonth = false, haveYear = false;
  int hour = 0, minute = 0, second = 0, day = 0, month = 0, year = 0;
  static const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  for (std::string_view t : tokens) {
    // Time must be tried before the day, or "08:49:37" would be taken as day 8 from its leading
    // digits.
    if (!haveTime) {
      // hms-time = time-field ":" time-field ":" time-field, then non-digits.
      int parts[3];
      size_t p = 0;
      bool ok = true;
      for (int k = 0; k < 3 && ok; ++k) {
        size_t n = 0;
        int v = 0;
        // Reads up to three digits so that a field of three is seen and refused below.
        while (p < t.size() && n < 3 && std::isdigit(static_cast<unsigned char>(t[p]))) {
          v = v * 10 + (t[p] - '0');
          ++p;
          ++n;
        }
        if (n < 1 || n > 2) ok = false;
        parts[k] = v;
        if (k < 2) {
          if (p < t.size() && t[p] == ':')
            ++p;
          else
            ok = false;
        }
      }
      if (ok && (p == t.size() || !std::isdigit(static_cast<unsigned char>(t[p])))) {
        haveTime = true;
        hour = parts[0];
        minute = parts[1];
        second = parts[2];
        continue;
      }
    }
    int v;
    if (!haveDay && leadingDigits(t, 1, 2, &v)) {
      haveDay = true;
      day = v;
      continue;
    }
    if (!haveMonth && t.size() >= 3) {
      // Only the first three letters count, so "November" works as well as "Nov".
      std::string m = lower(t.substr(0, 3));
      auto it = std::find_if(std::begin(kMonths), std::end(kMonths), [&](const char* x) { return m == x; });
      if (it != std::end(kMonths)) {
        haveMonth = true;
        month = static_cast<int>(it - std::begin(kMonths)) + 1;
        continue;
      }
    }
    if (!haveYear && leadingDigits(t, 2, 4, &v)) {
      haveYear = true;
      year = v;
      continue;
    }
  }
  // Two-digit years: 94 becomes 1994 and 21 becomes 2021. A year such as 101 is left alone and
  // fails the 1601 limit below.
  if (haveYear && year >= 70 && year <= 99) year += 1900;
  if (haveYear && year >= 0 && year <= 69) year += 2000;
  if (!haveTime || !haveDay || !haveMonth || !haveYear) return std::nullopt;
  if (day < 1 || day > 31 || year < 1601 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year and 1900 is not, so 29 Feb is accepted for the first and refused for the
  // second.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int maxDay = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > maxDay) return std::nullopt;
  int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second);
}

namespace {

// RFC 6265 section 5.1.4.
std::string defaultPath(const std::string& uriPath) {
  if (uriPath.empty() || uriPath[0] != '/') return "/";
  size_t last = uriPath.rfind('/');
  if (last == 0) return "/";
  return uriPath.substr(0, last);
}

// A fully qualified name written with its final dot names the same host as
// without it: "host." and "host" share cookies, and a suffix like "co.uk." is
// as public as "co.uk".
std::string withoutFinalDot(std::string name) {
  while (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

size_t finalDots(std::string_view name) {
  size_t n = 0;
  while (n < name.size() && name[name.size() - 1 - n] == '.') ++n;
  return n;
}

bool domainMatches(const std::string& host, const std::string& domain) {
  if (host == domain) return true;
  if (isIPAddress(host)) return false;
  return host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
         host[host.size() - domain.size() - 1] == '.';
}

// "/foo" covers "/foo" and "/foo/bar" but not "/foobar": after the prefix must come a slash,
// unless the cookie path already ends in one.
bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
  if (requestPath == cookiePath) return true;
  if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0) return false;
  return (!cookiePath.empty() && cookiePath.back() == '/') ||
         (requestPath.size() > cookiePath.size() && requestPath[cookiePath.size()] == '/');
}

bool isPublicSuffix(const std::string& domain) {
  static const psl_ctx_t* psl = psl_builtin();
  // libpsl can be built without its list; then only names of a single label count as public.
  if (!psl) return domain.find('.') == std::string::npos;
  return psl_is_public_suffix(psl, domain.c_str()) != 0;
}

// Returns null when the cookie must be ignored. The url gives the host and default path, and now
// is the base for Max-Age.
HTTPCookieRef parseSetCookie(std::string_view line, const URLParts& url, const std::string& originURL, double now) {
  size_t semi = line.find(';');
  std::string_view pair = line.substr(0, semi);
  std::string_view attrs = semi == std::string_view::npos ? std::string_view() : line.substr(semi + 1);
  // Splits at the first '=' only, so "a=b=c" is the name "a" with the value "b=c".
  size_t eq = pair.find('=');
  if (eq == std::string_view::npos) return nullptr;
  HTTPCookie::Properties p;
  p.name = trimWSP(pair.substr(0, eq));
  p.value = trimWSP(pair.substr(eq + 1));
  if (p.name.empty()) return nullptr;
  std::optional<double> expires, maxAgeExpiry;
  std::string domainAttr;
  bool haveDomain = false;
  size_t domainFinalDots = 0;  // of the last Domain attribute
  std::string pathAttr;
  while (!attrs.empty()) {
    size_t next = attrs.find(';');
    std::string_view av = attrs.substr(0, next);
    attrs = next == std::string_view::npos ? std::string_view() : attrs.substr(next + 1);
    size_t e = av.find('=');
    std::string name = lower(trimWSP(av.substr(0, e)));
    std::string value = e == std::string_view::npos ? std::string() : trimWSP(av.substr(e + 1));
    if (name == "expires") {
      // A date that does not parse leaves an earlier Expires in force.
      if (auto d = parseCookieDate(value)) expires = d;
    } else if (name == "max-age") {
      if (value.empty() || !(std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '-')) continue;
      if (!std::all_of(value.begin() + 1, value.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        continue;
      // A lone "-" gets through the digit check above, because nothing follows the sign.
      if (value == "-") continue;
      double delta = std::strtod(value.c_str(), nullptr);
      // Zero or negative gives time 0, which isExpired reports as past, so such a cookie can
      // delete a stored one. The cap keeps the sum finite even when the digits overflow strtod to
      // infinity.
      maxAgeExpiry = delta <= 0 ? 0.0 : now + std::min(delta, 1e11);
    } else if (name == "domain") {
      if (value.empty()) continue;
      // One leading dot is dropped, so ".Example.ORG" and "example.org" mean the same. The final
      // dots are counted separately because the stripped name no longer shows them.
      if (value[0] == '.') value = value.substr(1);
      domainAttr = withoutFinalDot(lower(value));
      domainFinalDots = finalDots(value);
      haveDomain = true;
    } else if (name == "path") {
      // The last Path attribute wins; one that is empty or relative means the
      // default path.
      pathAttr = !value.empty() && value[0] == '/' ? value : std::string();
    } else if (name == "secure") {
      p.secure = true;
    } else if (name == "httponly") {
      p.httpOnly = true;
    } else if (name == "version") {
      p.version = std::atoi(value.c_str());
    } else if (name == "comment") {
      p.comment = value;
    }
  }
  // Max-Age beats Expires whichever comes first. With neither, the cookie has no expiry and is a
  // session cookie.
  p.expiresDate = maxAgeExpiry ? maxAgeExpiry : expires;
  const std::string host = withoutFinalDot(url.host);
  // A Domain written with a final dot names the host only as the host itself
  // is written: "home.example.org." (or "..") set by "home.example.org" is
  // ignored, as browsers do.
  if (haveDomain && domainFinalDots > 0 && domainFinalDots != finalDots(url.host)) return nullptr;
  // Section 5.3 steps 5 and 6: the domain.
  if (haveDomain && !domainAttr.empty()) {
    // "co.uk" set by "shop.co.uk" is refused, as it would reach every site under that suffix.
    if (isPublicSuffix(domainAttr)) {
      if (domainAttr != host) return nullptr;
      haveDomain = false;  // a host-only cookie for that very host
    }
  }
  if (haveDomain && !domainAttr.empty()) {
    if (!domainMatches(host, domainAttr)) return nullptr;
    // The dot added here is what tells a subdomain cookie from a host-only one. An IP address gets
    // none, as it has no subdomains.
    p.domain = isIPAddress(domainAttr) ? domainAttr : "." + domainAttr;
  } else {
    p.domain = host;
  }
  p.path = pathAttr.empty() ? defaultPath(url.path) : pathAttr;
  p.originURL = originURL;
  return HTTPCookie::make(std::move(p));
}

// The Set-Cookie values of a platform-style joined field: split at commas that
// start a new "name=" and are not the comma of an Expires date.
std::vector<std::string> splitJoinedSetCookie(const std::string& joined) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < joined.size(); ++i) {
    if (joined[i] != ',') continue;
    std::string before = lower(joined.substr(start, i - start));
    size_t ex = before.rfind("expires=");
    if (ex != std::string::npos && before.find(';', ex) == std::string::npos) {
      std::string date = trimWSP(before.substr(ex + 8));
      // In "a=1; expires=Wed, 09 Jun 2021 10:18:14 GMT, b=2" the text after "expires=" at the
      // first comma is "wed", so that comma belongs to the date. At the second it is the whole
      // date, too long for a weekday, so a split is possible. Nine is the length of "wednesday".
      if (date.size() <= 9 && date.find(' ') == std::string::npos) continue;  // "Wed," or "Wednesday,"
    }
    size_t j = i + 1;
    while (j < joined.size() && (joined[j] == ' ' || joined[j] == '\t')) ++j;
    size_t k = j;
    while (k < joined.size() && joined[k] != '=' && joined[k] != ';' && joined[k] != ',' && joined[k] != ' ') ++k;
    // A comma inside a value, as in "a=1,2; path=/", does not split: the scan from "2" stops at
    // ';' before reaching an '='.
    if (k < joined.size() && joined[k] == '=' && k > j) {
      out.push_back(joined.substr(start, i - start));
      start = j;
      // The loop's increment then lands on the first character of the new cookie.
      i = j - 1;
    }
  }
  out.push_back(joined.substr(start));
  return out;
}

}  // namespace

// The creation time and sequence number are fixed here, so a replacement cookie counts as newer
// than the one it replaces.
HTTPCookie::HTTPCookie(Properties p) : p_(std::move(p)), created_(fnd::now()), sequence_(++gSequence) {}

// The one place cookies are built in this code, both for parsed headers and for direct callers. A
// bad name, value or domain gives null, while a path that is missing or relative is replaced by
// "/".
HTTPCookieRef HTTPCookie::make(Properties p) {
  p.name = trimWSP(p.name);
  p.value = trimWSP(p.value);
  if (p.name.empty() || p.name.find_first_of("=;") != std::string::npos || hasControl(p.name)) return nullptr;
  // requestHeaderValue joins pairs with ';' and does no escaping, so a ';' in a value would read
  // as the start of another cookie.
  if (p.value.find(';') != std::string::npos || hasControl(p.value)) return nullptr;
  if (p.domain.empty() && !p.originURL.empty()) p.domain = parseURLParts(p.originURL).host;
  p.domain = lower(p.domain);
  if (p.domain.empty() || hasControl(p.domain) || p.domain.find_first_of(" ;,") != std::string::npos) return nullptr;
  if (p.path.empty() || p.path[0] != '/') p.path = "/";
  if (hasControl(p.path) || p.path.find(';') != std::string::npos) return nullptr;
  // An infinite or NaN expiry is dropped, which makes it a session cookie.
  if (p.expiresDate && !std::isfinite(*p.expiresDate)) p.expiresDate.reset();
  return HTTPCookieRef(new HTTPCookie(std::move(p)));
}

std::vector<HTTPCookieRef> HTTPCookie::cookiesWithResponseHeaderFields(const HeaderFields& fields,
                                                                       std::string_view url) {
  std::vector<HTTPCookieRef> out;
  URLParts u = parseURLParts(url);
  if (!u.ok) return out;
  // Read once, so every Max-Age in the response counts from the same moment.
  double now = fnd::now();
  for (const auto& [name, value] : fields) {
    if (!fnd::caseInsensitiveEquals(name, "Set-Cookie")) continue;
    if (auto c = parseSetCookie(value, u, std::string(url), now)) out.push_back(c);
  }
  return out;
}

// A dictionary holds one string per field name, so several cookies may be joined in it by commas.
// They are split into separate fields and handed to the overload above.
std::vector<HTTPCookieRef> HTTPCookie::cookiesWithResponseHeaderFields(const fnd::Dictionary& fields,
                                                                       std::string_view url) {
  HeaderFields list;
  for (const auto& [name, value] : fields) {
    if (!fnd::caseInsensitiveEquals(name, "Set-Cookie") || !value.isString()) continue;
    for (auto& part : splitJoinedSetCookie(value.string())) list.emplace_back(name, part);
  }
  return cookiesWithResponseHeaderFields(list, url);
}

// Gives "a=1; b=2" in the order received. Expiry and URL are not checked here; the caller must
// pass cookies already chosen.
std::string HTTPCookie::requestHeaderValue(const std::vector<HTTPCookieRef>& cookies) {
  std::string out;
  for (const auto& c : cookies) {
    if (!c) continue;
    if (!out.empty()) out += "; ";
    out += c->name() + "=" + c->value();
  }
  return out;
}

// A cookie expires at the very second of its date, not after it; one without a date never does.
bool HTTPCookie::isExpired(double now) const { return p_.expiresDate && *p_.expiresDate <= now; }

// Tests secure, domain and path but not expiry. Final dots are dropped on both sides, so "host."
// gets the cookies of "host".
bool HTTPCookie::matchesURL(std::string_view url) const {
  URLParts u = parseURLParts(url);
  if (!u.ok) return false;
  if (p_.secure && u.scheme != "https") return false;
  const std::string host = withoutFinalDot(u.host);
  if (isHostOnly()) {
    if (host != withoutFinalDot(p_.domain)) return false;
  } else if (!domainMatches(host, withoutFinalDot(p_.domain.substr(1)))) {
    return false;
  }
  return pathMatches(u.path, p_.path);
}

// Names and paths compare by exact case; domains were lowercased in make. ".example.org" and
// "example.org" differ, so a domain cookie and a host-only one can exist side by side.
bool HTTPCookie::sameIdentity(const HTTPCookie& other) const {
  return p_.name == other.p_.name && p_.domain == other.p_.domain && p_.path == other.p_.path;
}

// The value is left out, since it may be a session token and descriptions tend to end up in logs.
std::string HTTPCookie::description() const {
  std::string out = "<HTTPCookie " + p_.name + "=<redacted> domain=" + p_.domain + " path=" + p_.path;
  if (p_.expiresDate) out += " expires=" + std::to_string(static_cast<int64_t>(*p_.expiresDate));
  if (p_.secure) out += " secure";
  if (p_.httpOnly) out += " httpOnly";
  return out + ">";
}

}  // namespace net

RUXI_STATELESS(HTTPCookieSequence, "a counter that only orders cookies made one after the other");
