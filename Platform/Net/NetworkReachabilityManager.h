// NetworkReachabilityManager: the HTTP session client's reachability monitor of
// a host (or of the internet at large), with a status that stays Unknown until
// the first report and a block told of every change.
//
// Threading: main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace net {

class Reachability;

enum class NetworkReachabilityStatus : int {
  Unknown = -1,
  NotReachable = 0,
  ReachableViaWWAN = 1,
  ReachableViaWiFi = 2,
};

class NetworkReachabilityManager : public std::enable_shared_from_this<NetworkReachabilityManager> {
 public:
  using StatusBlock = std::function<void(NetworkReachabilityStatus status)>;

  // The process's monitor of the internet connection.
  static std::shared_ptr<NetworkReachabilityManager> sharedManager();
  static std::shared_ptr<NetworkReachabilityManager> managerForDomain(const std::string& host);
  ~NetworkReachabilityManager();

  NetworkReachabilityStatus networkReachabilityStatus() const { return status_; }
  bool isReachable() const { return isReachableViaWWAN() || isReachableViaWiFi(); }
  bool isReachableViaWWAN() const { return status_ == NetworkReachabilityStatus::ReachableViaWWAN; }
  bool isReachableViaWiFi() const { return status_ == NetworkReachabilityStatus::ReachableViaWiFi; }

  // Reports on the main loop from now on; starting twice does nothing.
  void startMonitoring();
  void stopMonitoring();
  bool isMonitoring() const;
  void setReachabilityStatusChangeBlock(StatusBlock block) { block_ = std::move(block); }

 private:
  explicit NetworkReachabilityManager(std::shared_ptr<Reachability> monitor);
  std::shared_ptr<Reachability> monitor_;
  NetworkReachabilityStatus status_ = NetworkReachabilityStatus::Unknown;
  StatusBlock block_;
};

}  // namespace net
