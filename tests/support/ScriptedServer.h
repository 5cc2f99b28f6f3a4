// ScriptedServer: a raw-socket HTTP/1.1 server on 127.0.0.1 for what a server
// library will not do: truncated bodies, resets mid-body, garbage status
// lines, huge headers, a kept-alive connection closed before the reply, slow
// replies. It counts connections, so tests can see keep-alive reuse.
//
// The server binds port 0 and reports the port; it accepts on its own thread
// and serves each connection on a thread of its own, calling the script once
// per request read. The script writes whatever bytes it likes and may close or
// reset the connection; a connection left open is read for the next request.
// Nothing here runs on the test's thread, so the test drives its run loop
// while the server works.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class ScriptedServer {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  struct Request {
    std::string method;
    std::string target;
    std::string version;
    Fields headers;
    std::string body;           // de-chunked
    int connection = 0;         // 1 for the first connection accepted
    int indexOnConnection = 0;  // 1 for the first request on its connection
    // The value of a field (case-insensitive), "" when absent.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
  };

  class Connection {
   public:
    int number() const { return number_; }
    // Writes bytes as they are; false once the peer is gone.
    bool send(std::string_view bytes);
    // A whole reply framed by Content-Length (unless the fields name one).
    bool respond(int status, std::string_view body, const Fields& fields = {});
    // A chunked reply, one chunk per piece.
    bool respondChunked(int status, const std::vector<std::string>& chunks, const Fields& fields = {});
    // Orderly close after what was sent.
    void close();
    // Abortive close: the peer sees a reset.
    void reset();
    bool isClosed() const;
    // Blocks this connection's thread until the test has called
    // ScriptedServer::release() (before or after) or the server stops; true
    // when released.
    bool waitForRelease();
    // Blocks this connection's thread for real time (slow replies).
    void pause(double seconds);

   private:
    friend class ScriptedServer;
    ScriptedServer* server_ = nullptr;
    int fd_ = -1;
    int number_ = 0;
    mutable std::mutex mutex_;
  };

  using Script = std::function<void(Connection& connection, const Request& request)>;

  explicit ScriptedServer(Script script);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port><path>"
  std::string url(const std::string& path = "/") const;
  int connectionsAccepted() const { return connections_.load(); }
  int requestsReceived() const;
  // Runs the main loop until the server has read `count` requests (at most
  // `timeout` seconds of the clock) and returns whether it read exactly that
  // many. The count grows on the server's threads, so while it is short the
  // wait holds an fnd::Activity that the server ends as it reads the last one:
  // a virtual clock cannot jump to the deadline while a request is still on
  // its way, however the threads are scheduled.
  bool runMainLoopUntilRequests(int count, double timeout = 60);
  std::vector<Request> requests() const;
  // Lets every script waiting in waitForRelease() go on, now and later.
  void release();
  void stop();

  static std::string reasonPhrase(int status);

 private:
  void acceptLoop();
  void serve(std::shared_ptr<Connection> connection);

  Script script_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopped_{false};
  std::atomic<int> connections_{0};
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  std::condition_variable releaseCv_;
  bool released_ = false;
  std::vector<std::thread> threads_;
  std::vector<std::shared_ptr<Connection>> open_;
  std::vector<Request> requests_;
  int awaitedRequests_ = 0;  // > 0 while a wait holds an Activity for them
};

}  // namespace testsupport
