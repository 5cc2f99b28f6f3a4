// The system's proxy settings and the proxies to use for a URL.
//
// On Linux the settings come from the environment: http_proxy, https_proxy,
// all_proxy (also upper case; all_proxy may be socks5://, socks4:// or
// socks://) and no_proxy (comma-separated host suffixes, "*" for all; ports
// and leading dots allowed). Proxy auto-configuration scripts are not
// evaluated.
//
// Threading: safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

namespace net {

inline constexpr const char* kProxyTypeNone = "kCFProxyTypeNone";
inline constexpr const char* kProxyTypeHTTP = "kCFProxyTypeHTTP";
inline constexpr const char* kProxyTypeHTTPS = "kCFProxyTypeHTTPS";
inline constexpr const char* kProxyTypeSOCKS = "kCFProxyTypeSOCKS";
inline constexpr const char* kProxyTypeAutoConfigurationURL = "kCFProxyTypeAutoConfigurationURL";

struct ProxyEntry {
  std::string type = kProxyTypeNone;
  std::string host;
  int port = 0;
  std::string autoConfigurationURL;  // for kProxyTypeAutoConfigurationURL
  // Credentials written in the proxy URL ("http://user:pass@host:port").
  std::string username;
  std::string password;
};

struct SystemProxySettings {
  std::string httpProxy;  // a URL or host[:port]; "" for none
  std::string httpsProxy;
  std::string allProxy;
  std::vector<std::string> noProxy;
  std::string autoConfigurationURL;  // never set from the environment
};

// The settings now (from the environment, or what a test forced).
SystemProxySettings systemProxySettings();
// Tests: force settings (nullopt goes back to the environment).
void setSystemProxySettingsForTesting(std::optional<SystemProxySettings> settings);

// The proxies for a URL under the settings, best first; a direct connection is
// one entry of kProxyTypeNone. nullopt when the URL cannot be read (no scheme or
// host), with *error set.
std::optional<std::vector<ProxyEntry>> proxiesForURL(std::string_view url, const SystemProxySettings& settings,
                                                     fnd::ErrorRef* error = nullptr);

// The text of a proxy auto-configuration file: its bytes when they are valid
// UTF-8, else the bytes read as ISO-8859-1 (every byte one character).
std::string proxyAutoConfigurationText(const fnd::Bytes& file);

// Proxy auto-configuration scripts are not run: always nullopt with an error
// (kCFErrorDomainCFNetwork, code 1 "unsupported"), so callers go without a PAC proxy.
std::optional<std::vector<ProxyEntry>> proxiesForAutoConfigurationScript(std::string_view script, std::string_view url,
                                                                         fnd::ErrorRef* error = nullptr);

}  // namespace net
