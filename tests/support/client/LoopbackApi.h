// LoopbackApi: the product API on loopback for one test, held as a member:
//
//   testsupport::TempAppHome home;   // first: the cache lives in the home
//   testsupport::VirtualTime time;
//   testsupport::LoopbackApi api;    // routes, server, API host, reachability, caches
//
// While it lives, the client's API host (plain HTTP) is a scripted server that
// answers by method and path from `routes` (set by the test, read from the
// recorded route tables of tests/fixtures/api, a fallback for the rest, else a
// 404 in the product's error envelope), reachability is forced to Wi-Fi, and
// the HTTP client's response cache is the shared cache kept in the test's home
// (replies revalidated when stale, cache-control headers not obeyed, as the
// request-model suites have always run). Its end puts every one of these back.
//
// Main thread only (the server answers on threads of its own).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/ApiRoutes.h"
#include "tests/support/ScriptedServer.h"

class NQDownloadCache;

namespace testsupport {

class LoopbackApi {
 public:
  LoopbackApi();
  ~LoopbackApi();
  LoopbackApi(const LoopbackApi&) = delete;
  LoopbackApi& operator=(const LoopbackApi&) = delete;

  // ---- What it answers ---------------------------------------------------------------
  ApiRoutes routes;
  // The reply to METHOD on PATH ("/api/v2/timeline/recommend", query ignored).
  void route(const std::string& method, const std::string& path, const std::string& body, int status = 200);
  // The same with a recorded reply body, a file of the source tree ("bench/fixtures/feed20.json").
  void routeFile(const std::string& method, const std::string& path, const std::string& sourceFile, int status = 200);
  // Adds the routes of a recorded route table of tests/fixtures/api; false (with
  // the reason in *error) when the table is wrong.
  bool loadRoutes(const std::string& table, std::string* error = nullptr);
  // The reply to every request no route matches (else the 404 envelope).
  void fallback(const std::string& body, int status = 200, ScriptedServer::Fields fields = {});

  // ---- What it was asked ---------------------------------------------------------------
  ScriptedServer& server() { return server_; }
  std::string host() const;  // "127.0.0.1:<port>"
  std::vector<ScriptedServer::Request> requests() const { return server_.requests(); }
  // Requests whose path (without the query) is this one.
  size_t requestsTo(const std::string& path) const;
  // Runs the main loop until the server has read `count` requests to `path`, whatever
  // other requests come beside them (a counters' reload), each awaited as
  // ScriptedServer::runMainLoopUntilRequests awaits one; answers whether it read exactly
  // that many to the path (false when no request came within `timeout` seconds of the clock).
  bool runMainLoopUntilRequestsTo(const std::string& path, size_t count, double timeout = 60);
  const std::shared_ptr<NQDownloadCache>& cache() const { return cache_; }

 private:
  ScriptedServer server_;
  std::shared_ptr<NQDownloadCache> cache_;
};

// The contents of a file of the source tree (a recorded reply); "" when unreadable.
std::string sourceFileText(const std::string& sourceFile);

}  // namespace testsupport
