/*
 * Points the client's process-wide network settings at a scripted server inside the test program,
 * and clears them again at the end. The constructor starts the server over the route table, then
 * sets host, scheme, reachability and default request cache; the route functions fill that table,
 * and the counting functions read the server's request log. Because the settings are global, two
 * of these alive at once would overwrite each other's.
 */
#include "tests/support/client/LoopbackApi.h"

#include <gtest/gtest.h>

#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Net/Reachability.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

std::string sourceFileText(const std::string& sourceFile) {
  auto bytes = fnd::FileManager::readFile(sourceDir() + "/" + sourceFile);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// routes is declared before server_, so the table is built before the server that answers from it
// and destroyed after it.
LoopbackApi::LoopbackApi() : server_(answeringFrom(routes)) {
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
  setWSURLStringHost(host());
  setWSURLStringScheme("http");
  // The shared cache answers the request bases' class-level lookups too.
  cache_ = NQDownloadCache::sharedCache();
  cache_->setStoragePath(fnd::AppHome::cachesPath() + "/NQHTTPRequestCache");
  cache_->setShouldRespectCacheControlHeaders(false);
  cache_->setDefaultCachePolicy(NQCachePolicyRevalidateWhenStale);
  NQHTTPRequest::setDefaultCache(cache_);
}

LoopbackApi::~LoopbackApi() {
  NQHTTPRequest::setDefaultCache(nullptr);
  setWSURLStringHost("");
  setWSURLStringScheme("");
  net::Reachability::forceStatusForTesting(std::nullopt);
}

void LoopbackApi::route(const std::string& method, const std::string& path, const std::string& body, int status) {
  routes.add(method, path, RouteReply{status, body, {}});
}

void LoopbackApi::routeFile(const std::string& method, const std::string& path, const std::string& sourceFile,
                            int status) {
  std::string body = sourceFileText(sourceFile);
  // An unreadable file and an empty one both arrive here as "". The check is non-fatal: the test
  // is marked failed but goes on, with the route added all the same.
  EXPECT_FALSE(body.empty()) << "no recorded reply at " << sourceFile;
  route(method, path, body, status);
}

bool LoopbackApi::loadRoutes(const std::string& table, std::string* error) {
  return routes.load(sourceDir() + "/tests/fixtures/api/" + table, error).has_value();
}

void LoopbackApi::fallback(const std::string& body, int status, ScriptedServer::Fields fields) {
  routes.setFallback(RouteReply{status, body, std::move(fields)});
}

std::string LoopbackApi::host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

size_t LoopbackApi::requestsTo(const std::string& path) const {
  size_t n = 0;
  for (const auto& r : server_.requests()) n += ApiRoutes::pathOf(r.target) == path;
  return n;
}

bool LoopbackApi::runMainLoopUntilRequestsTo(const std::string& path, size_t count, double timeout) {
  while (requestsTo(path) < count) {
    const size_t read = server_.requests().size();
    // Waits for one request more than the log holds now, to whatever path, then counts again. The
    // timeout therefore bounds each wait and not the whole call.
    server_.runMainLoopUntilRequests(static_cast<int>(read) + 1, timeout);
    if (server_.requests().size() == read) return false;
  }
  // With count 2 and three requests already logged, the loop is skipped and the answer is false.
  return requestsTo(path) == count;
}

}  // namespace testsupport
