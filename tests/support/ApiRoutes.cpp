/*
 * Answers requests from a table keyed by upper-cased method and slash-led path. Routes come in one
 * at a time through add(), or in bulk through load(), which hands each parsed entry to add(), so
 * both ways normalise keys alike. answeringFrom() turns the table into a server script: each
 * request goes through replyFor(), and the reply it picks is then held, sent or followed by a
 * close. One mutex guards the routes, the per-route request counts, the fallback and the unmatched
 * list. The faulty-reply helpers only build RouteReply values; counting failures is left to
 * replyFor().
 */
#include "tests/support/ApiRoutes.h"

#include <strings.h>

#include <filesystem>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"

namespace testsupport {
namespace {

// Only ASCII letters change, so "get" becomes "GET" while the any-method key "*" stays as it is.
std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// An empty path becomes "/", so a key's path is never empty.
std::string withSlash(const std::string& path) { return (!path.empty() && path[0] == '/') ? path : "/" + path; }

bool hasField(const RouteReply& reply, const std::string& name) {
  for (const auto& [field, value] : reply.fields) {
    if (upper(field) == upper(name)) return true;
  }
  return false;
}

}  // namespace

std::string ApiRoutes::pathOf(const std::string& target) {
  // With neither "?" nor "#" the search gives npos and substr keeps the whole target.
  // "/v2/timeline?count=20" gives "/v2/timeline", and "?a=1" gives "/".
  std::string path = target.substr(0, target.find_first_of("?#"));
  return withSlash(path);
}

void ApiRoutes::add(const std::string& method, const std::string& path, RouteReply reply) {
  if (!hasField(reply, "Content-Type")) reply.fields.emplace_back("Content-Type", "application/json");
  std::lock_guard<std::mutex> hold(mutex_);
  std::pair<std::string, std::string> key{upper(method), withSlash(path)};
  // Without this, a replaced route would keep the old count and its new failures could already be
  // used up.
  answered_.erase(key);
  routes_[key] = std::move(reply);
}

std::optional<int> ApiRoutes::load(const std::string& tablePath, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<int> {
    if (error) *error = tablePath + ": " + why;
    return std::nullopt;
  };
  std::optional<fnd::Bytes> bytes = fnd::FileManager::readFile(tablePath);
  if (!bytes) return fail("cannot be read");
  fnd::Value table = fnd::parseJson(*bytes);
  if (!table.isArray()) return fail("is not a JSON array of routes");
  std::filesystem::path folder = std::filesystem::path(tablePath).parent_path();

  // Routes are gathered here first, so an error in a later entry returns before any earlier one
  // reaches the table.
  std::vector<std::tuple<std::string, std::string, RouteReply>> parsed;
  size_t index = 0;
  for (const fnd::Value& route : *table.arrayPtr()) {
    std::string where = "route " + std::to_string(index++);
    if (!route.isDict()) return fail(where + " is not an object");
    const fnd::Value& method = route["method"];
    const fnd::Value& path = route["path"];
    if (!method.isString() || !path.isString()) return fail(where + " lacks a method or a path");
    RouteReply reply;
    const fnd::Value& status = route["status"];
    if (!status.isNil()) {
      if (!status.isInteger() || status.int64Value() < 100 || status.int64Value() > 599) {
        return fail(where + " has a bad status");
      }
      reply.status = static_cast<int>(status.int64Value());
    }
    const fnd::Value& fixture = route["fixture"];
    const fnd::Value& body = route["body"];
    // A string fixture wins when a route has both; a fixture of another type is passed over in
    // favour of the body.
    if (fixture.isString()) {
      std::string file = (folder / fixture.string()).string();
      std::optional<fnd::Bytes> recorded = fnd::FileManager::readFile(file);
      if (!recorded) return fail(where + ": fixture " + file + " cannot be read");
      reply.body.assign(recorded->begin(), recorded->end());
    } else if (body.isString()) {
      reply.body = body.string();
    } else if (!body.isNil()) {
      std::optional<std::string> text = fnd::writeJsonPretty(body);
      if (!text) return fail(where + " has a body that is not a JSON object or array");
      reply.body = *text;
    } else {
      return fail(where + " has neither a fixture nor a body");
    }
    parsed.emplace_back(method.string(), path.string(), std::move(reply));
  }
  // Each add() takes the lock by itself, so a request served meanwhile may see part of the table.
  // Two entries with the same key both count in the result, though the later replaces the earlier.
  for (auto& [method, path, reply] : parsed) add(method, path, std::move(reply));
  return static_cast<int>(parsed.size());
}

void ApiRoutes::setFallback(std::optional<RouteReply> reply) {
  if (reply && !hasField(*reply, "Content-Type")) reply->fields.emplace_back("Content-Type", "application/json");
  std::lock_guard<std::mutex> hold(mutex_);
  fallback_ = std::move(reply);
}

RouteReply ApiRoutes::replyFor(const std::string& method, const std::string& target) const {
  std::string path = pathOf(target);
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = routes_.find({upper(method), path});
  // The exact method is tried first, so a "*" route answers only when the path has no route for
  // that method.
  if (it == routes_.end()) it = routes_.find({"*", path});
  if (it != routes_.end()) {
    const RouteReply& reply = it->second;
    // A new count starts at 0 and is compared before it grows: with failures = 3, requests seeing
    // 0, 1 and 2 fail and the fourth gets the reply. The count belongs to the matched key, so
    // methods answered by one "*" route share it.
    if (answered_[it->first]++ < reply.failures) return errorReply(reply.failureStatus);
    return reply;
  }
  unmatched_.push_back(upper(method) + " " + path);
  if (fallback_) return *fallback_;
  RouteReply missing = errorReply(404);
  missing.body = "{\"meta\":{\"status\":404,\"msg\":\"no such route\"},\"response\":{}}";
  return missing;
}

std::vector<std::string> ApiRoutes::unmatched() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return unmatched_;
}

const char* replyFaultName(ReplyFault fault) {
  switch (fault) {
    case ReplyFault::kServerError: return "server error";
    case ReplyFault::kHang: return "hang";
    case ReplyFault::kNotJson: return "not JSON";
    case ReplyFault::kResponseNotObject: return "response not an object";
    case ReplyFault::kEmptyBody: return "empty body";
  }
  return "?";
}

RouteReply errorReply(int status) {
  RouteReply reply;
  reply.status = status;
  reply.body = "{\"meta\":{\"status\":" + std::to_string(status) + ",\"msg\":\"" +
               ScriptedServer::reasonPhrase(status) + "\"},\"response\":{}}";
  reply.fields.emplace_back("Content-Type", "application/json");
  return reply;
}

RouteReply faulty(ReplyFault fault, RouteReply good) {
  RouteReply reply;
  switch (fault) {
    case ReplyFault::kServerError: return errorReply(500);
    // The good reply keeps its status and body; only its sending is delayed.
    case ReplyFault::kHang: good.hold = true; return good;
    case ReplyFault::kNotJson:
      // What a proxy or a captive portal puts in place of the service's reply.
      reply.body = "<html><head><title>502 Bad Gateway</title></head><body>bad gateway</body></html>";
      break;
    case ReplyFault::kResponseNotObject:
      reply.body = "{\"meta\":{\"status\":200,\"msg\":\"OK\"},\"response\":[\"unexpected\"]}";
      break;
    case ReplyFault::kEmptyBody: break;
  }
  // The HTML page and the empty body are labelled as JSON too, with status 200, so only the body
  // reveals the fault.
  reply.fields.emplace_back("Content-Type", "application/json");
  return reply;
}

RouteReply afterFailures(int times, RouteReply then, int status) {
  then.failures = times;
  then.failureStatus = status;
  return then;
}

ScriptedServer::Script answeringFrom(const ApiRoutes& routes) {
  // The routes are captured by reference, so those added after the server starts are answered too.
  return [&routes](ScriptedServer::Connection& c, const ScriptedServer::Request& request) {
    RouteReply r = routes.replyFor(request.method, request.target);
    // replyFor() has already let go of the mutex, so a held reply blocks neither add() nor other
    // requests. When the wait returns false, nothing is sent.
    if (r.hold && !c.waitForRelease()) return;
    c.respond(r.status, r.body, r.fields);
    // A reply that says so ends its connection (a body cut short by the peer going away).
    for (const auto& [name, value] : r.fields) {
      // Checked after respond(), since closing earlier would lose the reply; name and value both
      // match in any letter case.
      if (strcasecmp(name.c_str(), "Connection") == 0 && strcasecmp(value.c_str(), "close") == 0) c.close();
    }
  };
}

}  // namespace testsupport
