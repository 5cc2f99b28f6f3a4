// URLParts: the pieces of an absolute URL that the network stand-ins need
// (scheme, user information, host, port, path, query). Internal to Platform/Net.
#pragma once

#include <string>
#include <string_view>

namespace net {

struct URLParts {
  std::string scheme;  // lower case
  std::string user;    // as written (percent escapes kept)
  std::string password;
  bool hasUserInfo = false;
  std::string host;  // lower case; an IPv6 literal without brackets
  bool ipv6 = false;
  int port = 0;       // 0 when the URL names none
  std::string path;   // raw, "/" when empty
  std::string query;  // without "?"
  bool ok = false;    // scheme and host present

  // The port the scheme implies when none is written.
  int effectivePort() const;
  // "host" or "[v6]" and ":port" when written.
  std::string authority() const;
};

URLParts parseURLParts(std::string_view url);
// True for a dotted IPv4 address or an IPv6 literal.
bool isIPAddress(std::string_view host);

}  // namespace net
