/*
 * Relays HTTP requests from a loopback listener to a local service and, for chosen method and path
 * pairs, loses, delays or replaces the answer. The listener calls serve() on a connection's thread
 * for each request; it looks up the pair, then answers by itself or calls forward(), which asks
 * the service and counts the exchange. The test fills the two maps and waits on the counts from
 * its own thread, so mutex_ guards all three.
 */
#include "tests/support/ServiceFront.h"

#include <httplib.h>
#include <strings.h>

#include <chrono>

#include "Platform/Foundation/Dispatch.h"

namespace testsupport {

namespace {

bool iequals(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Fields that belong to one hop, set again by whoever sends the next.
bool hopField(const std::string& name) {
  // Bodies are framed afresh on each side: the request arrives de-chunked, and respond() adds a
  // Content-Length only when the fields name none, so a copied length could contradict the bytes
  // sent.
  return iequals(name, "Connection") || iequals(name, "Keep-Alive") || iequals(name, "Content-Length") ||
         iequals(name, "Transfer-Encoding") || iequals(name, "Host") || iequals(name, "Accept-Encoding") ||
         iequals(name, "Content-Encoding");
}

}  // namespace

ServiceFront::ServiceFront(int servicePort)
    : servicePort_(servicePort),
      server_([this](ScriptedServer::Connection& c, const ScriptedServer::Request& request) { serve(c, request); }) {}

// Stopping here, while the maps and mutex still exist, also ends pending holds: waitForRelease()
// returns false and serve() finishes.
ServiceFront::~ServiceFront() { server_.stop(); }

std::string ServiceFront::host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

void ServiceFront::setFault(const std::string& method, const std::string& path, Fault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces an earlier fault for the pair; kNone restores plain forwarding. serve() looks this up
  // once per request, so a request already held keeps the fault it met.
  faults_[{method, ApiRoutes::pathOf(path)}] = fault;
}

void ServiceFront::setReply(const std::string& method, const std::string& path, RouteReply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  replies_[{method, ApiRoutes::pathOf(path)}] = std::move(reply);
}

void ServiceFront::clearReply(const std::string& method, const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  replies_.erase({method, ApiRoutes::pathOf(path)});
}

int ServiceFront::served(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = served_.find(ApiRoutes::pathOf(path));
  return it == served_.end() ? 0 : it->second;
}

bool ServiceFront::waitForServed(const std::string& path, int count, double seconds) {
  const std::string key = ApiRoutes::pathOf(path);
  std::unique_lock<std::mutex> lock(mutex_);
  return servedCv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
    auto it = served_.find(key);
    return it != served_.end() && it->second >= count;
  });
}

// A reply of any status counts as served, and the count rises before serve() passes anything on,
// so waitForServed() can return while the client still waits.
ServiceFront::Reply ServiceFront::forward(const ScriptedServer::Request& request) {
  httplib::Client client("127.0.0.1", servicePort_);
  client.set_connection_timeout(30);
  client.set_read_timeout(120);
  client.set_keep_alive(false);
  client.set_url_encode(false);  // the target goes on as the client wrote it
  httplib::Headers headers;
  std::string contentType;
  for (const auto& [name, value] : request.headers) {
    if (hopField(name)) continue;
    if (iequals(name, "Content-Type")) {
      contentType = value;
      continue;
    }
    headers.emplace(name, value);
  }
  httplib::Request out;
  out.method = request.method;
  out.path = request.target;
  out.headers = headers;
  out.body = request.body;
  if (!contentType.empty()) out.set_header("Content-Type", contentType);
  Reply reply;
  auto result = client.send(out);
  if (!result) return reply;
  reply.status = result->status;
  reply.body = result->body;
  for (const auto& [name, value] : result->headers)
    if (!hopField(name)) reply.fields.emplace_back(name, value);
  const std::string path = ApiRoutes::pathOf(request.target);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++served_[path];
  }
  servedCv_.notify_all();
  // The main loop looks again at what it waits for.
  fnd::mainQueue().async([] {});
  return reply;
}

int ServiceFront::received(const std::string& path) const {
  const std::string key = ApiRoutes::pathOf(path);
  int n = 0;
  for (const auto& request : server_.requests())
    if (ApiRoutes::pathOf(request.target) == key) ++n;
  return n;
}

void ServiceFront::serve(ScriptedServer::Connection& c, const ScriptedServer::Request& request) {
  fnd::mainQueue().async([] {});
  const auto key = std::make_pair(request.method, ApiRoutes::pathOf(request.target));
  Fault fault = Fault::kNone;
  std::optional<RouteReply> own;
  {
    // Copies the decision out and drops the lock before any hold; a held request would otherwise
    // block setReply(), served() and the count in forward().
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = faults_.find(key); it != faults_.end()) fault = it->second;
    if (auto it = replies_.find(key); it != replies_.end()) own = it->second;
  }
  // A reply of the front's own wins over a fault set on the same pair.
  if (own) {
    if (own->hold && !c.waitForRelease()) return;
    c.respond(own->status, own->body, own->fields);
    return;
  }
  switch (fault) {
    case Fault::kNone:
    case Fault::kHeld: {
      if (fault == Fault::kHeld && !c.waitForRelease()) return;
      Reply r = forward(request);
      // With no reply to pass on, the client sees a lost connection, not an invented status.
      if (r.status == 0) {
        c.reset();
        return;
      }
      c.respond(r.status, r.body, r.fields);
      return;
    }
    case Fault::kHeldAfterService:
      forward(request);
      // Release and stop both lead to the reset, so the result is not needed.
      c.waitForRelease();
      c.reset();
      return;
    case Fault::kHeldBeforeService:
      if (!c.waitForRelease()) return;
      // The reset comes first, so the client's failure does not show that the service has acted;
      // waitForServed() does.
      c.reset();
      forward(request);
      return;
    case Fault::kResetAfterService:
      forward(request);
      c.reset();
      return;
    case Fault::kResetBeforeService: c.reset(); return;
    case Fault::kNotJsonAfterService:
      forward(request);
      c.respond(200, "<html><body>502 Bad Gateway</body></html>", {{"Content-Type", "text/html"}});
      return;
  }
}

}  // namespace testsupport
