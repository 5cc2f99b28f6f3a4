/*
 * Keeps eight process-wide text settings, each a function-local static that pairs a run-time
 * override with an environment variable's name and a built-in text. Getters go through read() and
 * setters through write(), both under one mutex shared by the eight. The composed values, such as
 * the origins, are put together from separate locked reads, so a set on another thread in between
 * can show in one part and not in the other. The session-cookie test compares against the hosts in
 * force at the moment of the call.
 */
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"

#include <cstdlib>
#include <mutex>

#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/Net/URLParts.h"

namespace {

// The two pointers refer to string literals and stay as initialised; only the override changes,
// and it is touched under settingsMutex().
struct Setting {
  const char* environment;
  const char* build;
  std::string override;
};

std::mutex& settingsMutex() {
  static std::mutex m;
  return m;
}

Setting& scheme() {
  static Setting s{"RUXI_API_SCHEME", "http", {}};
  return s;
}
Setting& webDomain() {
  static Setting s{"RUXI_WEB_DOMAIN", "www.ruxi.example", {}};
  return s;
}
Setting& innerNetHost() {
  static Setting s{"RUXI_INNER_API_HOST", "api-internal.ruxi.example", {}};
  return s;
}
Setting& mediaHost() {
  static Setting s{"RUXI_MEDIA_HOST", "media.ruxi.example", {}};
  return s;
}
Setting& staticHost() {
  static Setting s{"RUXI_STATIC_HOST", "static.ruxi.example", {}};
  return s;
}
Setting& staticScheme() {
  static Setting s{"RUXI_STATIC_SCHEME", "https", {}};
  return s;
}
Setting& clientId() {
  static Setting s{"RUXI_OAUTH_CLIENT_ID", "ruxiios2fm", {}};
  return s;
}
Setting& clientSecret() {
  static Setting s{"RUXI_OAUTH_CLIENT_SECRET", "7dbfbf670e4d47572d77166e08855aabe1ac", {}};
  return s;
}

std::string read(Setting& s) {
  std::lock_guard<std::mutex> hold(settingsMutex());
  // The text is copied out while the lock is held, so the caller keeps no reference that a later
  // write() could change.
  if (!s.override.empty()) return s.override;
  const char* env = std::getenv(s.environment);
  // A variable that is set but empty counts as unset: RUXI_MEDIA_HOST="" still gives
  // "media.ruxi.example".
  return env && *env ? env : s.build;
}

void write(Setting& s, const std::string& value) {
  std::lock_guard<std::mutex> hold(settingsMutex());
  s.override = value;
}

}  // namespace

std::string kWS_URLString_Scheme() {
  std::string value = read(scheme());
  // The match is exact and case-sensitive, so "HTTPS" reads as "http".
  return value == "https" ? value : "http";
}
void setWSURLStringScheme(const std::string& value) { write(scheme(), value); }
std::string kWS_URLString_Origin() { return kWS_URLString_Scheme() + "://" + kWS_URLString_Host(); }

std::string kWS_WebDomain() { return read(webDomain()); }
void setWSWebDomain(const std::string& domain) { write(webDomain(), domain); }
std::string kWS_InnerNetHost() { return read(innerNetHost()); }
void setWSInnerNetHost(const std::string& host) { write(innerNetHost(), host); }

std::string kWS_MediaHost() { return read(mediaHost()); }
void setWSMediaHost(const std::string& host) { write(mediaHost(), host); }
std::string kWS_StaticHost() { return read(staticHost()); }
void setWSStaticHost(const std::string& host) { write(staticHost(), host); }
std::string kWS_StaticOrigin() {
  // The fallback is the reverse of the API scheme's: "ftp" gives "https" here and "http" there.
  return (read(staticScheme()) == "http" ? "http" : "https") + std::string("://") + kWS_StaticHost();
}
void setWSStaticScheme(const std::string& scheme) { write(staticScheme(), scheme); }

std::string kWS_OAuthClientId() { return read(clientId()); }
void setWSOAuthClientId(const std::string& value) { write(clientId(), value); }
std::string kWS_OAuthClientSecret() { return read(clientSecret()); }
void setWSOAuthClientSecret(const std::string& value) { write(clientSecret(), value); }

// Hosts and keys set at run time go back to the environment's or the build's.
RUXI_RESET_HOOK(WSServiceSettings, 0) {
  // Clears the overrides directly, because write() would lock the same non-recursive mutex again.
  // A new setting has to join this list, or its override outlives a reset.
  std::lock_guard<std::mutex> hold(settingsMutex());
  for (Setting* s : {&scheme(), &webDomain(), &innerNetHost(), &mediaHost(), &staticHost(), &staticScheme(),
                     &clientId(), &clientSecret()})
    s->override.clear();
}

bool isWSSessionCookie(const net::HTTPCookie& cookie) {
  if (cookie.name() != "p") return false;
  std::string domain = cookie.domain();
  if (!domain.empty() && domain[0] == '.') domain.erase(0, 1);
  for (const std::string& host : {kWS_URLString_Host(), kWS_InnerNetHost(), kWS_WebDomain()}) {
    net::URLParts parts = net::parseURLParts("http://" + host + "/");
    if ((parts.ok ? parts.host : host) == domain) return true;
  }
  return false;
}
