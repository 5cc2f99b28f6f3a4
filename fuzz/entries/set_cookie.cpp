// Set-Cookie fields of a response. Input: the request URL, then one field
// value per line. Every cookie made is one the cookie constructor accepts with
// the same properties; the Cookie header of the cookies lists each name=value in
// order; cookies stored for the URL are only sent back to URLs they match.
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Compared field by field, so a difference in any one of these ten properties counts as a changed
// cookie.
bool sameProperties(const net::HTTPCookie::Properties& a, const net::HTTPCookie::Properties& b) {
  return a.name == b.name && a.value == b.value && a.domain == b.domain && a.path == b.path &&
         a.expiresDate == b.expiresDate && a.secure == b.secure && a.httpOnly == b.httpOnly && a.version == b.version &&
         a.originURL == b.originURL && a.comment == b.comment;
}

// Builds the expected Cookie header on its own while checking each cookie, then compares the two
// at the end. An empty list must give an empty header.
void checkCookies(const std::vector<net::HTTPCookieRef>& cookies, std::string_view url) {
  std::string header = net::HTTPCookie::requestHeaderValue(cookies);
  std::string expected;
  for (const auto& c : cookies) {
    FUZZ_CHECK(c != nullptr, "no null cookie");
    FUZZ_CHECK(!c->name().empty() && c->name().find_first_of("=;") == std::string::npos, "name: " + c->name());
    FUZZ_CHECK(c->value().find(';') == std::string::npos, "value without ';'");
    FUZZ_CHECK(!c->domain().empty(), "a cookie has a domain");
    // The cast keeps bytes of 0x80 and up, as in UTF-8 text, from counting as negative and failing
    // the check where char is signed.
    for (char ch : c->name() + c->value())
      FUZZ_CHECK(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f, "no controls");
    auto again = net::HTTPCookie::make(c->properties());
    FUZZ_CHECK(again && sameProperties(again->properties(), c->properties()), "properties make the same cookie");
    // The separator goes before each pair but the first: a=1 and b=2 give "a=1; b=2".
    if (!expected.empty()) expected += "; ";
    expected += c->name() + "=" + c->value();
    (void)c->description();
  }
  FUZZ_CHECK(header == expected, "Cookie header: " + header);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  // Runs once per process, before the first input stores a cookie, so the shared jar uses a file
  // in the fuzzing home.
  static bool ready = [] {
    net::HTTPCookieStorage::shared().setStorageFile(fuzzsupport::homeFile("set-cookie-jar"));
    return true;
  }();
  (void)ready;
  auto lines = fuzzsupport::lines(fuzzsupport::text(data, size), 64);
  if (lines.empty()) return 0;
  std::string url(lines[0]);
  net::HeaderFields fields;
  fnd::Dictionary joined;
  std::string all;
  // Gathers the same values in two shapes: lines "a=1" and "b=2" become two fields, and also one
  // joined "a=1, b=2".
  for (size_t i = 1; i < lines.size(); ++i) {
    fields.emplace_back("Set-Cookie", std::string(lines[i]));
    if (!all.empty()) all += ", ";
    all += lines[i];
  }
  if (!all.empty()) joined.set("Set-Cookie", fnd::Value(all));
  auto cookies = net::HTTPCookie::cookiesWithResponseHeaderFields(fields, url);
  checkCookies(cookies, url);
  // The joined form is checked on its own; its cookies need not equal those of the separate
  // fields.
  checkCookies(net::HTTPCookie::cookiesWithResponseHeaderFields(joined, url), url);

  auto& storage = net::HTTPCookieStorage::shared();
  // The jar outlives an input, so cookies left from an earlier one would make the result depend on
  // run order.
  storage.removeAllCookies();
  storage.setCookies(cookies, url, "");
  // A stored cookie that is not returned is no failure.
  for (const auto& c : storage.cookiesForURL(url)) {
    FUZZ_CHECK(c->matchesURL(url), "a cookie sent to the URL matches it");
  }
  storage.removeAllCookies();
  return 0;
}
