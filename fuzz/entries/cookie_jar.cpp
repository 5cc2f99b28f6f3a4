// The cookie jar file. Whatever the file holds, the cookies read from it are
// valid cookies; saved and read again they come back with the same properties
// in the same order.
#include <sys/stat.h>

#include <fstream>

#include "Platform/Foundation/Clock.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string describe(const net::HTTPCookie::Properties& p) {
  return p.name + " " + p.domain + " " + p.path + " " + (p.expiresDate ? std::to_string(*p.expiresDate) : "-");
}

bool sameProperties(const net::HTTPCookie::Properties& a, const net::HTTPCookie::Properties& b) {
  return a.name == b.name && a.value == b.value && a.domain == b.domain && a.path == b.path &&
         a.expiresDate == b.expiresDate && a.secure == b.secure && a.httpOnly == b.httpOnly && a.version == b.version &&
         a.originURL == b.originURL && a.comment == b.comment;
}

void writeJar(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  chmod(path.c_str(), 0600);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 15) return 0;
  auto& storage = net::HTTPCookieStorage::shared();
  std::string path = fuzzsupport::homeFile("cookie-jar");
  writeJar(path, data, size);
  storage.resetForTesting();
  storage.setStorageFile(path);
  auto first = storage.cookies();
  for (const auto& c : first) {
    FUZZ_CHECK(c && !c->isSessionOnly(), "only cookies with an expiry are kept in the file");
    auto again = net::HTTPCookie::make(c->properties());
    FUZZ_CHECK(again && sameProperties(again->properties(), c->properties()),
               "a valid cookie: " + describe(c->properties()));
    (void)storage.cookieHeaderForURL("http://" + (c->domain()[0] == '.' ? c->domain().substr(1) : c->domain()) +
                                     c->path());
  }
  if (first.empty()) return 0;
  // A cookie about to expire may go between the two reads: compare only when none is near.
  double soon = fnd::now() + 600;
  for (const auto& c : first)
    if (*c->expiresDate() < soon) return 0;
  // Storing one again saves the whole jar.
  storage.setCookie(first.front());
  storage.resetForTesting();
  storage.setStorageFile(path);
  auto second = storage.cookies();
  FUZZ_CHECK(second.size() == first.size(),
             "the jar keeps every cookie: " + std::to_string(first.size()) + " -> " + std::to_string(second.size()));
  for (size_t i = 0; i < first.size(); ++i) {
    FUZZ_CHECK(sameProperties(first[i]->properties(), second[i]->properties()),
               describe(first[i]->properties()) + " vs " + describe(second[i]->properties()));
  }
  return 0;
}
