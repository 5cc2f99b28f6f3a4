// The plain-HTTP listener of the service: connections wait for whole requests
// apart from the workers that answer them.
//
// One thread watches every connection (epoll) and reads what comes: a request's
// head must come whole within the head time, its body within the body time (a
// time that grows with its length), and a kept-alive connection with no
// request is closed after the idle time. Only a request read whole goes to the
// workers, a bounded pool, so clients that send slowly or not at all hold no
// worker: they cost the watcher a buffer each. Workers answer through the HTTP
// library's request handling; writes have a time limit too.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <memory>
#include <string>

namespace devserver {

// What the bytes a connection sent say of the request they begin: whether its
// head is whole (and where it ends), too large or unreadable, the length of
// its body and whether the client waits to be told to send it.
struct RequestHead {
  enum class State { Partial, Whole, TooLarge, Bad, Chunked } state = State::Partial;
  size_t headEnd = 0;  // bytes of the head, blank line included
  size_t contentLength = 0;
  bool expectsContinue = false;
  size_t expectLineStart = 0, expectLineEnd = 0;  // the "Expect" line, CR LF included
};
// Reads a head that begins the bytes (blank lines before it are the caller's to drop).
RequestHead readRequestHead(const std::string& in);
// The most bytes a request's head may take.
constexpr size_t kMaxRequestHeadBytes = 64 * 1024;

struct FrontLimits {
  int workers = 0;          // threads answering requests; 0: the cores it may run on, at least 4
  int headMillis = 10000;   // a request's head comes whole within this
  int idleMillis = 5000;    // a kept-alive connection waits this long for its next request
  int bodyMillis = 30000;   // a body comes within this, and a second more per 64 KiB
  int writeMillis = 30000;  // an answer goes out within this
  size_t maxConnections = 8192;
  size_t maxRequestsPerConnection = 1000;
  size_t bufferBudget = size_t(512) << 20;  // bytes of bodies held at once
};

// Held by a request's handler while it waits for work done elsewhere (a
// program on the media queue): the worker's place in the pool is lent
// meanwhile, another worker answering requests in its stead, so requests that
// wait on programs never take the pool whole. Does nothing on a thread that
// is no front worker (the TLS listener's, a test's).
class FrontWorkerWait {
 public:
  FrontWorkerWait();
  ~FrontWorkerWait();
  FrontWorkerWait(const FrontWorkerWait&) = delete;
  FrontWorkerWait& operator=(const FrontWorkerWait&) = delete;

 private:
  void* front_;
};

// A server that answers requests handed to it in-process, with no socket: a
// whole request's bytes in, the reply's bytes out, through the request handling
// the listener's workers use (parsing, routing, writing). For benches and
// fuzzing; the peer answers as 127.0.0.1:40000, the service as 127.0.0.1:8317.
class InProcessServer : public httplib::Server {
 public:
  // The reply to the first `need` bytes of `in` (all of them unless told);
  // empty when the request line cannot be read.
  std::string answer(const std::string& in, size_t need = std::string::npos);
};

class FrontServer : public httplib::Server {
 public:
  explicit FrontServer(FrontLimits limits);
  ~FrontServer() override;
  FrontServer(const FrontServer&) = delete;
  FrontServer& operator=(const FrontServer&) = delete;

 private:
  // Called on the accepting thread for each connection: hands it to the watcher.
  bool process_and_close_socket(socket_t sock) override;
  friend class FrontWorkerWait;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
