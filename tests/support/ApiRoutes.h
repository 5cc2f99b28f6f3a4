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
// Faulty replies, for tables of the ways a reply a screen waits for can go
// wrong (each row: a fault, the screen, what it must show):
//
//   for (ReplyFault fault : kReplyFaults) {
//     SCOPED_TRACE(replyFaultName(fault));
//     api.routes.add("GET", "/api/v1/search", faulty(fault, goodPage));
//     ...  // kHang: the reply waits for server().release() (or the client's time-out)
//   }
//   api.routes.add("GET", "/api/v2/timeline", afterFailures(3, goodPage));  // 500, 500, 500, then goodPage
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
  int failures = 0;         // the route's first `failures` requests get failureStatus instead
  int failureStatus = 500;  // (the product's error envelope, never held)
};

// The ways a reply can go wrong, as the screens meet them.
enum class ReplyFault {
  kServerError,        // 500 with the product's error envelope
  kHang,               // the good reply held until the server is released (or the client gives up)
  kNotJson,            // 200 whose body is not JSON (a proxy's page)
  kResponseNotObject,  // 200, JSON whose "response" is not an object (an array)
  kEmptyBody,          // 200 with an empty body
};
inline constexpr ReplyFault kReplyFaults[] = {ReplyFault::kServerError, ReplyFault::kHang, ReplyFault::kNotJson,
                                              ReplyFault::kResponseNotObject, ReplyFault::kEmptyBody};
// "server error", "hang", "not JSON", "response not an object", "empty body".
const char* replyFaultName(ReplyFault fault);
// The reply showing the fault; `good` is what a held reply answers once released.
RouteReply faulty(ReplyFault fault, RouteReply good = {});
// The product's error envelope with this status: {"meta":{"status":N,"msg":...},"response":{}}.
RouteReply errorReply(int status);
// `then`, after the route's first `times` requests got `status` (error envelope).
RouteReply afterFailures(int times, RouteReply then, int status = 500);

class ApiRoutes {
 public:
  // Adds or replaces the reply of METHOD ("*" for any) on PATH ("/v2/timeline";
  // a path given without its leading "/" gets one); its failures count from now.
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
  mutable std::map<std::pair<std::string, std::string>, int> answered_;  // requests per route since add()
  std::optional<RouteReply> fallback_;
  mutable std::vector<std::string> unmatched_;
};

// A scripted server's script that answers every request from the routes (which
// must outlive the server), a held reply once the server is released.
ScriptedServer::Script answeringFrom(const ApiRoutes& routes);

}  // namespace testsupport
