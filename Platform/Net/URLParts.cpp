/*
 * Splits an absolute URL into its pieces, working from left to right on views of the input. The
 * parser returns at the first malformed piece and sets ok only in its last step, so a result
 * without ok may still have some fields filled. The port and authority helpers work from the
 * parsed fields alone.
 */
#include "Platform/Net/URLParts.h"

#include <arpa/inet.h>

#include <cctype>

namespace net {

namespace {

std::string lowerASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

int URLParts::effectivePort() const {
  // A written port wins. An unknown scheme gives 0, and the comparison needs the lower-case scheme
  // that the parser stores.
  if (port) return port;
  if (scheme == "https") return 443;
  if (scheme == "http") return 80;
  return 0;
}

std::string URLParts::authority() const {
  std::string out = ipv6 ? "[" + host + "]" : host;
  if (port) out += ":" + std::to_string(port);
  return out;
}

URLParts parseURLParts(std::string_view url) {
  URLParts p;
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return p;
  for (size_t i = 0; i < colon; ++i) {
    char c = url[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return p;
  }
  p.scheme = lowerASCII(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return p;
  rest.remove_prefix(2);
  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    std::string_view info = authority.substr(0, at);
    authority.remove_prefix(at + 1);
    p.hasUserInfo = true;
    // The first ":" splits here, so "u:p:q" gives user "u" and password "p:q".
    size_t c = info.find(':');
    p.user = std::string(info.substr(0, c));
    if (c != std::string_view::npos) p.password = std::string(info.substr(c + 1));
  }
  std::string_view portText;
  // An IPv6 literal has colons of its own, so its port is looked for only after the "]".
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return p;
    p.host = lowerASCII(authority.substr(1, close - 1));
    p.ipv6 = true;
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return p;
      portText = authority.substr(close + 2);
    }
  } else {
    size_t c = authority.rfind(':');
    p.host = lowerASCII(authority.substr(0, c));
    if (c != std::string_view::npos) portText = authority.substr(c + 1);
  }
  if (!portText.empty()) {
    long v = 0;
    for (char c : portText) {
      if (c < '0' || c > '9') return p;
      v = v * 10 + (c - '0');
      // Checking after each digit keeps v far from overflow: "65536" reaches 6553, then 65536, and
      // is refused.
      if (v > 65535) return p;
    }
    p.port = static_cast<int>(v);
  }
  // The fragment goes first, because a "?" behind "#" belongs to it: "/a#b?c" has path "/a" and no
  // query.
  size_t hash = tail.find('#');
  if (hash != std::string_view::npos) tail = tail.substr(0, hash);
  size_t q = tail.find('?');
  p.path = std::string(tail.substr(0, q));
  if (q != std::string_view::npos) p.query = std::string(tail.substr(q + 1));
  if (p.path.empty()) p.path = "/";
  p.ok = !p.host.empty();
  return p;
}

bool isIPAddress(std::string_view host) {
  std::string h(host);
  if (!h.empty() && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  unsigned char buf[16];
  return inet_pton(AF_INET, h.c_str(), buf) == 1 || inet_pton(AF_INET6, h.c_str(), buf) == 1;
}

}  // namespace net
