#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/ResetHooks.h"

#include <cstdlib>
#include <mutex>

namespace {

// The local stand-in of the service, on loopback; a real deployment names its
// host through RUXI_API_HOST or at run time.
constexpr const char* kBuildHost = "127.0.0.1:8317";

std::mutex& hostMutex() {
  static std::mutex m;
  return m;
}

std::string& overrideHost() {
  static std::string host;
  return host;
}

}  // namespace

std::string kWS_URLString_Host() {
  std::lock_guard<std::mutex> hold(hostMutex());
  if (!overrideHost().empty()) return overrideHost();
  const char* env = std::getenv("RUXI_API_HOST");
  return env && *env ? env : kBuildHost;
}

void setWSURLStringHost(const std::string& host) {
  std::lock_guard<std::mutex> hold(hostMutex());
  overrideHost() = host;
}

RUXI_RESET_HOOK(WSURLStringHost, 0) { setWSURLStringHost(""); }
