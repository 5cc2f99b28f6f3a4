// Reachability: whether a host (or the internet at large) can be reached now,
// and over which kind of link.
//
// On Linux the answer comes from the interface state (an interface that is up
// and has an address other than loopback; wwan*, ppp* and wwp* count as mobile
// data, anything else as Wi-Fi) and, for a host name, from name resolution
// (done off the loop thread). Loopback names (localhost, 127.x, ::1) are
// reachable over Wi-Fi whenever the loopback interface is up.
//
// A started notifier reports the first status soon after starting and every
// change afterwards, through its callback, on the loop it was started on. A
// test may force a status for every monitor; a forced change is reported at once.
//
// Threading: create and start on the loop's thread; currentReachabilityStatus()
// may be called from any thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fnd {
class RunLoop;
}

namespace net {

enum class NetworkStatus : int {
  NotReachable = 0,
  ReachableViaWWAN = 1,
  ReachableViaWiFi = 2,
};

class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  using ChangeCallback = std::function<void(Reachability& reachability)>;

  static std::shared_ptr<Reachability> forHostName(std::string hostName);
  static std::shared_ptr<Reachability> forInternetConnection();
  ~Reachability();

  const std::string& hostName() const { return host_; }
  // The status now: the interface state, and for a host name the last
  // resolution (a host never resolved yet counts as reachable when an interface is).
  NetworkStatus currentReachabilityStatus() const;
  // The status of the last report; nullopt before the first one.
  std::optional<NetworkStatus> lastReportedStatus() const;

  // Starts reporting on the loop in the default mode. False when already started.
  bool startNotifier(fnd::RunLoop& loop, ChangeCallback callback);
  void stopNotifier();
  bool isNotifierRunning() const;

  // Tests: every monitor reports this status (nullopt: back to the real state).
  static void forceStatusForTesting(std::optional<NetworkStatus> status);

  struct State;  // internal

 private:
  Reachability() = default;
  std::shared_ptr<State> state_;
  std::string host_;
};

using ReachabilityRef = std::shared_ptr<Reachability>;

}  // namespace net
