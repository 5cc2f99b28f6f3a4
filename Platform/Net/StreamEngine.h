// StreamEngine: the transfer engine of one run loop (internal to the stream).
//
// One libcurl multi handle per loop that has streams. The engine is one of its
// loop's sources: curl tells it which sockets to watch (its socket callback,
// brought up to date after every perform) and how long it may wait (its
// timeout); the loop's one poll watches them beside everything else the loop
// waits on, and after a wait in which a socket was ready, curl's time came or
// a transfer is open, the engine lets curl move bytes and queues the stream
// events as loop work.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Foundation/RunLoopSources.h"
#include "Platform/Net/HTTPReadStream.h"

typedef void CURLM;

namespace net {

class StreamEngine : public std::enable_shared_from_this<StreamEngine> {
 public:
  // The loop's engine, made (and added to the loop's sources) on first use.
  // Call on the loop's own thread.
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
  // Wakes the engine's loop (a transfer attached or unpaused from another thread).
  void wake();
  // The sockets curl watches now (tests).
  size_t watchedSockets() const { return sockets_.size(); }

  // True when a stream with this connection key ran on this loop before (and
  // records it): a new key opens a new connection.
  bool noteConnectionKey(const std::string& key);
  void addConnectionsOpened(uint64_t n) { connections_ += n; }
  uint64_t connectionsOpened() const { return connections_.load(); }

 private:
  void finishPerform();

  class LoopSource;
  static int onSocket(void* easy, int socket, int what, void* engine, void* socketData);
  // The loop source's halves.
  double prepareWait(std::vector<fnd::WaitDescriptor>& fds);
  void afterWait(const fnd::WaitDescriptor* fds, size_t count);

  CURLM* multi_ = nullptr;
  fnd::RunLoop* loop_;
  // Socket -> the poll events curl wants on it.
  std::map<int, short> sockets_;
  // When curl's own timeout runs out (seconds on the real clock; < 0: none).
  double curlDeadline_ = -1;
  std::vector<std::shared_ptr<HTTPReadStream::Transfer>> transfers_;
  std::set<std::string> seenKeys_;
  std::atomic<uint64_t> connections_{0};
  bool inPerform_ = false;
  std::atomic<bool> attachedSincePerform_{false};
};

}  // namespace net
