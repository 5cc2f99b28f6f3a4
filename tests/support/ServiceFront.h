// ServiceFront: a loopback front of a running service (the local service on
// its port) for tests of answers lost on their way back. Every request goes on
// to the service and its reply comes back as the service gave it, except on a
// path given a fault, which is how a reply the client waits for goes missing
// after the service did (or did not) act on the request:
//
//   testsupport::ServiceFront front(service.httpPort());
//   front.setFault("POST", "/api/v2/gift/send", testsupport::ServiceFront::Fault::kHeldAfterService);
//   setWSURLStringHost(front.host());
//   ...                                      // the client sends
//   ASSERT_TRUE(front.waitForServed("/api/v2/gift/send", 1));   // the service has acted
//   time.clock().advanceBy(20);              // the client gives up waiting
//
// A path may instead get a reply of the front's own (the service never sees
// the request). Held requests wait until release(), which lets every hold go,
// now and later. The front answers on threads of its own; waitForServed blocks
// the calling thread on their signal (real time, bounded), so the client's run
// loop need not turn for the service to act. Each request read and each served
// also posts an empty task to the main queue, so a main loop waiting on
// received() or served() looks again.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "tests/support/ApiRoutes.h"
#include "tests/support/ScriptedServer.h"

namespace testsupport {

class ServiceFront {
 public:
  enum class Fault {
    kNone,
    kHeld,                 // held before the service sees it until release(), then served as
                           // the service answers (a slow reply, to order it after another)
    kHeldAfterService,     // the service acts; its reply is held until release(), then dropped
    kHeldBeforeService,    // held before the service sees it (a paused service); acted on once
                           // released, its reply dropped
    kResetAfterService,    // the service acts; the connection is reset instead of the reply
    kResetBeforeService,   // the connection is reset; the service never sees the request
    kNotJsonAfterService,  // the service acts; the reply is a 200 whose body is not JSON
  };

  explicit ServiceFront(int servicePort);
  ~ServiceFront();
  ServiceFront(const ServiceFront&) = delete;
  ServiceFront& operator=(const ServiceFront&) = delete;

  // "127.0.0.1:<port>" of the front, for the client's API host.
  std::string host() const;
  int port() const { return server_.port(); }
  // METHOD on PATH ("/api/v2/gift/send", no query) meets this fault from now on.
  void setFault(const std::string& method, const std::string& path, Fault fault);
  // METHOD on PATH is answered by the front with this reply from now on.
  void setReply(const std::string& method, const std::string& path, RouteReply reply);
  // METHOD on PATH goes on to the service again.
  void clearReply(const std::string& method, const std::string& path);
  // Blocks until `count` requests on PATH have been acted on by the service
  // (its reply read back by the front), at most `seconds` of real time.
  bool waitForServed(const std::string& path, int count, double seconds = 60);
  int served(const std::string& path) const;
  // Requests on PATH the front has read so far (served or not).
  int received(const std::string& path) const;
  void release() { server_.release(); }
  ScriptedServer& server() { return server_; }

 private:
  void serve(ScriptedServer::Connection& c, const ScriptedServer::Request& request);
  // The service's reply to the request: status, body and fields; status 0 when it could not be reached.
  struct Reply {
    int status = 0;
    std::string body;
    ScriptedServer::Fields fields;
  };
  Reply forward(const ScriptedServer::Request& request);

  int servicePort_;
  mutable std::mutex mutex_;
  std::condition_variable servedCv_;
  std::map<std::pair<std::string, std::string>, Fault> faults_;
  std::map<std::pair<std::string, std::string>, RouteReply> replies_;
  std::map<std::string, int> served_;
  ScriptedServer server_;  // last: its threads use the members above
};

}  // namespace testsupport
