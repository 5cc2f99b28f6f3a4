#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"

#include <cstdlib>
#include <mutex>

namespace {

constexpr const char* kBuildHost = "api.ruxi.fm";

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
