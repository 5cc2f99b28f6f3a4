// StreamEngine: the transfer engine of one run loop (internal to the stream).
//
// One libcurl multi handle per loop that has streams. The engine installs a
// waiter on its loop that sleeps in curl_multi_poll, woken through an event
// counter (an eventfd the poll also watches) when work is posted or the virtual
// clock moves; after each wait it lets curl
// move bytes and queues stream events as loop work.
#pragma once

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Net/HTTPReadStream.h"

typedef void CURLM;

namespace net {

class StreamEngine : public std::enable_shared_from_this<StreamEngine> {
 public:
  // The loop's engine, made (and its waiter installed) on first use. Call on
  // the loop's own thread.
  static std::shared_ptr<StreamEngine> forLoop(fnd::RunLoop& loop);
  // The loop's engine when it has one.
  static std::shared_ptr<StreamEngine> existing(const fnd::RunLoop& loop);

  explicit StreamEngine(fnd::RunLoop& loop);
  ~StreamEngine();

  CURLM* multi() const { return multi_; }
  fnd::RunLoop& loop() const { return *loop_; }
  bool inPerform() const { return inPerform_; }

  void attach(const std::shared_ptr<HTTPReadStream::Transfer>& transfer);
  // Lets curl move bytes now and queues the events that follow.
  void performNow();
  // performNow() when a transfer was attached since curl last ran (a busy turn
  // of the loop starts what it opened; otherwise the next wait moves bytes).
  void performIfAttached();
  // The waiter's body: sleeps up to timeout seconds (< 0: long) in curl, then performs.
  void pollAndPerform(double timeoutSeconds);
  void wake();

  // True when a stream with this connection key ran on this loop before (and
  // records it): a new key opens a new connection.
  bool noteConnectionKey(const std::string& key);
  void addConnectionsOpened(uint64_t n) { connections_ += n; }
  uint64_t connectionsOpened() const { return connections_.load(); }

 private:
  void finishPerform();

  CURLM* multi_ = nullptr;
  // Written by wake(), watched beside curl's sockets; -1 when it could not be
  // made (curl's own wake-up is used then).
  int wakeFd_ = -1;
  // Whether the loop sleeps in its poll (only then does a wake write the
  // eventfd) or was woken since it last looked at its work.
  static constexpr uint32_t kAwake = 0;
  static constexpr uint32_t kWoken = 1;
  static constexpr uint32_t kPolling = 2;
  std::atomic<uint32_t> pollState_{kAwake};
  // The eventfd write that ended the last poll, read before the next one.
  bool wakeToSpend_ = false;
  fnd::RunLoop* loop_;
  std::vector<std::shared_ptr<HTTPReadStream::Transfer>> transfers_;
  std::set<std::string> seenKeys_;
  std::atomic<uint64_t> connections_{0};
  bool inPerform_ = false;
  std::atomic<bool> attachedSincePerform_{false};
};

}  // namespace net
