// Ru_Reachability_rx: the reachability monitor of one host, and the process-wide
// monitor of the API host with the three tests every part of the program asks
// before or after network work. Until the monitor has reported once, every test
// answers YES.
//
// A started monitor posts "NetworkRu_Reachability_rxChangedNotification" (the
// monitor as sender) on the run loop it was started on at every change.
//
// Main thread.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace net {
class Reachability;
}

inline constexpr const char* kRu_Reachability_rxChangedNotification = "NetworkRu_Reachability_rxChangedNotification";

class Ru_Reachability_rx : public fnd::Object {
 public:
  enum NetworkStatus : int { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

  // A monitor of the host name ("host" or "host:port"; the port is ignored).
  static std::shared_ptr<Ru_Reachability_rx> reachabilityWithHostName(const std::string& hostName);
  explicit Ru_Reachability_rx(std::shared_ptr<net::Reachability> monitor);
  ~Ru_Reachability_rx() override;
  RUXI_CLASS(Ru_Reachability_rx, fnd::Object)

  // Starts posting changes on the current run loop; false when already started.
  bool startNotifier();
  void stopNotifier();
  NetworkStatus currentReachabilityStatus() const;

  // ---- The API host ----
  static std::shared_ptr<Ru_Reachability_rx> sharedReachability();
  static bool isReachable();
  static bool isReachableViaWiFi();
  static bool isReachableViaWWAN();
  // Observer of the change notification: the status is known from now on.
  static void reachabilityStatusChanged();
  // Forgets the shared monitor and the "status known" flag (tests).
  static void resetForTesting();

 private:
  std::shared_ptr<net::Reachability> monitor_;
};
