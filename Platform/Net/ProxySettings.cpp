#include "Platform/Net/ProxySettings.h"

#include <cstdlib>
#include <mutex>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/URLParts.h"

namespace net {

namespace {

std::mutex gMutex;
std::optional<SystemProxySettings> gForced;

std::string env(const char* lower, const char* upper) {
  const char* v = std::getenv(lower);
  if (!v || !*v) v = std::getenv(upper);
  return v ? std::string(v) : std::string();
}

bool bypassed(const URLParts& u, const std::vector<std::string>& noProxy) {
  for (std::string entry : noProxy) {
    entry = fnd::toLower(fnd::trimWhitespace(entry));
    if (entry.empty()) continue;
    if (entry == "*") return true;
    int port = 0;
    if (entry.front() != '[') {
      size_t colon = entry.rfind(':');
      if (colon != std::string::npos && entry.find(':') == colon) {
        port = std::atoi(entry.c_str() + colon + 1);
        entry.resize(colon);
      }
    } else if (entry.back() == ']') {
      entry = entry.substr(1, entry.size() - 2);
    }
    if (entry.front() == '.') entry = entry.substr(1);
    if (port && port != u.effectivePort()) continue;
    if (u.host == entry) return true;
    if (!isIPAddress(u.host) && u.host.size() > entry.size() &&
        u.host.compare(u.host.size() - entry.size(), entry.size(), entry) == 0 &&
        u.host[u.host.size() - entry.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

// "http://user:pass@host:port", "socks5://host", "host:port".
std::optional<ProxyEntry> proxyEntry(const std::string& text, bool forHTTPS) {
  std::string t = fnd::trimWhitespace(text);
  if (t.empty()) return std::nullopt;
  if (t.find("://") == std::string::npos) t = "http://" + t;
  URLParts p = parseURLParts(t);
  if (!p.ok) return std::nullopt;
  ProxyEntry e;
  bool socks = fnd::hasPrefix(p.scheme, "socks");
  if (!socks && p.scheme != "http" && p.scheme != "https") return std::nullopt;
  e.type = socks ? kProxyTypeSOCKS : (forHTTPS ? kProxyTypeHTTPS : kProxyTypeHTTP);
  e.host = p.host;
  e.port = p.port ? p.port : (socks ? 1080 : (p.scheme == "https" ? 443 : 80));
  e.username = p.user;
  e.password = p.password;
  return e;
}

}  // namespace

SystemProxySettings systemProxySettings() {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gForced) return *gForced;
  }
  SystemProxySettings s;
  s.httpProxy = env("http_proxy", "HTTP_PROXY");
  s.httpsProxy = env("https_proxy", "HTTPS_PROXY");
  s.allProxy = env("all_proxy", "ALL_PROXY");
  for (auto& part : fnd::split(env("no_proxy", "NO_PROXY"), ",")) {
    std::string p = fnd::trimWhitespace(part);
    if (!p.empty()) s.noProxy.push_back(p);
  }
  return s;
}

void setSystemProxySettingsForTesting(std::optional<SystemProxySettings> settings) {
  std::lock_guard<std::mutex> lock(gMutex);
  gForced = std::move(settings);
}

std::optional<std::vector<ProxyEntry>> proxiesForURL(std::string_view url, const SystemProxySettings& settings,
                                                     fnd::ErrorRef* error) {
  URLParts u = parseURLParts(url);
  if (!u.ok) {
    if (error) {
      *error = fnd::Error::make(fnd::kCFNetworkErrorDomain, -1000,
                                fnd::Dictionary{{fnd::kLocalizedDescriptionKey, fnd::Value("The URL is not valid.")}});
    }
    return std::nullopt;
  }
  std::vector<ProxyEntry> out;
  if (!settings.autoConfigurationURL.empty()) {
    ProxyEntry pac;
    pac.type = kProxyTypeAutoConfigurationURL;
    pac.autoConfigurationURL = settings.autoConfigurationURL;
    out.push_back(pac);
  }
  bool https = u.scheme == "https";
  if ((u.scheme == "http" || https) && !bypassed(u, settings.noProxy)) {
    const std::string& specific = https ? settings.httpsProxy : settings.httpProxy;
    auto e = proxyEntry(specific.empty() ? settings.allProxy : specific, https);
    if (e) out.push_back(*e);
  }
  out.push_back(ProxyEntry{});  // a direct connection is always the last resort
  return out;
}

std::string proxyAutoConfigurationText(const fnd::Bytes& file) {
  std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  if (fnd::isValidUtf8(bytes)) return std::string(bytes);
  std::string text;
  text.reserve(file.size() * 2);
  for (uint8_t byte : file) {
    if (byte < 0x80) {
      text += static_cast<char>(byte);
    } else {
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

std::optional<std::vector<ProxyEntry>> proxiesForAutoConfigurationScript(std::string_view, std::string_view,
                                                                         fnd::ErrorRef* error) {
  if (error) {
    *error = fnd::Error::make(
        fnd::kCFNetworkErrorDomain, 1,
        fnd::Dictionary{{fnd::kLocalizedDescriptionKey, fnd::Value("Proxy auto-configuration scripts are not run.")}});
  }
  return std::nullopt;
}

}  // namespace net

RUXI_RESET_HOOK(ForcedProxySettings, 0) { net::setSystemProxySettingsForTesting(std::nullopt); }
