// ApiRoutes: what a loopback stand-in of the product API answers, by method and
// path. Replies are set in code or read from a route table of recorded replies
// (tests/fixtures/api/routes.json), so one server answers a whole flow of
// requests the way the service would, and the same table can seed other
// stand-ins of the service.
//
// A route table is a JSON array of routes:
//   {"method": "GET", "path": "/v2/timeline", "status": 200, "fixture": "../items/timeline.json"}
//   {"method": "POST", "path": "/v1/like", "body": {"meta": {...}, "response": {}}}
// "fixture" names a recorded reply body relative to the table's folder; "body"
// gives it inline (an object or array, written back as JSON, or a string sent
// as it is). "status" defaults to 200; replies are "application/json".
//
// A request is matched on its method and its path without the query; a route
// whose method is "*" answers its path for any method no route names. A request
// no route matches gets the fallback reply when one is set, otherwise a 404 in
// the product's error envelope; either way it is listed by unmatched().
//
// Threading: replyFor() runs on the server's threads while the test adds
// routes; every member is safe from any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ScriptedServer.h"

namespace testsupport {

struct RouteReply {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> fields;  // Content-Type added when absent
  bool hold = false;  // answered only once the test releases the server (ScriptedServer::release)
  // A field "Connection: close" ends the connection after the reply (with a
  // larger Content-Length, a body cut in the middle).
};

class ApiRoutes {
 public:
  // Adds or replaces the reply of METHOD ("*" for any) on PATH ("/v2/timeline";
  // a path given without its leading "/" gets one).
  void add(const std::string& method, const std::string& path, RouteReply reply);
  // Reads a route table; answers the number of routes added, or nullopt with
  // *error saying which route or file was wrong (nothing is added then).
  std::optional<int> load(const std::string& tablePath, std::string* error = nullptr);
  // The reply for requests no route matches; nullopt for the 404 envelope.
  void setFallback(std::optional<RouteReply> reply);

  // The reply for a request line's method and target ("/v2/timeline?count=20").
  RouteReply replyFor(const std::string& method, const std::string& target) const;
  // "METHOD /path" of every request no route matched, in arrival order.
  std::vector<std::string> unmatched() const;

  // The path part of a request target: no query, no fragment, a leading "/".
  static std::string pathOf(const std::string& target);

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, RouteReply> routes_;
  std::optional<RouteReply> fallback_;
  mutable std::vector<std::string> unmatched_;
};

// A scripted server's script that answers every request from the routes (which
// must outlive the server), a held reply once the server is released.
ScriptedServer::Script answeringFrom(const ApiRoutes& routes);

}  // namespace testsupport
