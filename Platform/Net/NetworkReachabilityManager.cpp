#include "Platform/Net/NetworkReachabilityManager.h"

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/Reachability.h"

namespace net {

std::shared_ptr<NetworkReachabilityManager> NetworkReachabilityManager::sharedManager() {
  static const std::shared_ptr<NetworkReachabilityManager> shared(
      new NetworkReachabilityManager(Reachability::forInternetConnection()));
  return shared;
}

std::shared_ptr<NetworkReachabilityManager> NetworkReachabilityManager::managerForDomain(const std::string& host) {
  return std::shared_ptr<NetworkReachabilityManager>(new NetworkReachabilityManager(Reachability::forHostName(host)));
}

NetworkReachabilityManager::NetworkReachabilityManager(std::shared_ptr<Reachability> monitor)
    : monitor_(std::move(monitor)) {}

NetworkReachabilityManager::~NetworkReachabilityManager() {
  if (monitor_) monitor_->stopNotifier();
}

void NetworkReachabilityManager::startMonitoring() {
  if (!monitor_ || monitor_->isNotifierRunning()) return;
  std::weak_ptr<NetworkReachabilityManager> weak = weak_from_this();
  monitor_->startNotifier(fnd::RunLoop::main(), [weak](Reachability& r) {
    auto self = weak.lock();
    if (!self) return;
    auto reported = r.lastReportedStatus();
    self->status_ = reported ? static_cast<NetworkReachabilityStatus>(static_cast<int>(*reported))
                             : NetworkReachabilityStatus::Unknown;
    if (self->block_) self->block_(self->status_);
  });
}

void NetworkReachabilityManager::stopMonitoring() {
  if (monitor_) monitor_->stopNotifier();
}

bool NetworkReachabilityManager::isMonitoring() const { return monitor_ && monitor_->isNotifierRunning(); }

}  // namespace net

RUXI_STATELESS(SharedReachabilityManager, "follows the reachability stand-in, which its own hook resets");
