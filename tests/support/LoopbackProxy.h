// LoopbackProxy: a small HTTP proxy on 127.0.0.1 for tests: CONNECT tunnels
// (https through a proxy) and absolute-form forwarding (http through a proxy),
// to loopback targets only. It may ask for Basic proxy credentials (407).
// Each client connection carries one request (forwarded requests go upstream
// with "Connection: close").
//
// It binds port 0 and serves on threads of its own.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackProxy {
 public:
  LoopbackProxy();
  ~LoopbackProxy();
  LoopbackProxy(const LoopbackProxy&) = delete;
  LoopbackProxy& operator=(const LoopbackProxy&) = delete;

  int port() const { return port_; }
  // From now on, requests without these Basic credentials get 407.
  void requireBasicAuth(const std::string& user, const std::string& password);

  int connectRequests() const { return connects_.load(); }
  int forwardedRequests() const { return forwards_.load(); }
  int refusedRequests() const { return refused_.load(); }
  // Every request head the proxy read, as received.
  std::vector<std::string> requestHeads() const;
  void stop();

 private:
  void acceptLoop();
  void serve(int fd);

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopped_{false};
  std::atomic<int> connects_{0}, forwards_{0}, refused_{0};
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  std::string expectedAuth_;
  std::vector<std::thread> threads_;
  std::vector<int> fds_;
  std::vector<std::string> heads_;
};

}  // namespace testsupport
