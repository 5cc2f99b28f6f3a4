/*
 * Wraps a platform reachability monitor and answers, for the API host, whether network work is
 * worth starting. The first question asked creates one shared monitor, starts it and then
 * registers an observer for the change notification. A platform callback becomes that
 * notification, and the observer sets a process-wide flag. The three tests look at the monitor's
 * status only once the flag is set.
 */
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"

#include <atomic>

#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/Reachability.h"
#include "Platform/Foundation/ResetHooks.h"

namespace {

std::shared_ptr<Ru_Reachability_rx>& sharedMonitor() {
  static std::shared_ptr<Ru_Reachability_rx> monitor;
  return monitor;
}

std::atomic<bool>& statusKnown() {
  static std::atomic<bool> known{false};
  return known;
}

// The observer registration of the shared monitor.
fnd::NotificationCenter::Token& observation() {
  static fnd::NotificationCenter::Token token;
  return token;
}

std::string hostWithoutPort(const std::string& host) {
  // A bracketed IPv6 host loses its brackets and whatever follows them: "[::1]:8080" has its
  // closing bracket at 4, so three characters from 1 give "::1".
  if (!host.empty() && host.front() == '[') {
    auto close = host.find(']');
    return close == std::string::npos ? host : host.substr(1, close - 1);
  }
  auto colon = host.rfind(':');
  // Only a single colon marks a port: "host:8080" becomes "host", while a bare "::1" has two
  // colons and stays whole.
  return colon != std::string::npos && host.find(':') == colon ? host.substr(0, colon) : host;
}

}  // namespace

std::shared_ptr<Ru_Reachability_rx> Ru_Reachability_rx::reachabilityWithHostName(const std::string& hostName) {
  return std::make_shared<Ru_Reachability_rx>(net::Reachability::forHostName(hostWithoutPort(hostName)));
}

Ru_Reachability_rx::Ru_Reachability_rx(std::shared_ptr<net::Reachability> monitor) : monitor_(std::move(monitor)) {}

Ru_Reachability_rx::~Ru_Reachability_rx() {
  if (monitor_) monitor_->stopNotifier();
}

bool Ru_Reachability_rx::startNotifier() {
  return monitor_->startNotifier(
      fnd::RunLoop::current(), fnd::guard(this, [](Ru_Reachability_rx& self, net::Reachability&) {
        // shared_from_this needs a shared_ptr owner, which reachabilityWithHostName provides.
        fnd::NotificationCenter::defaultCenter().post(kRu_Reachability_rxChangedNotification, self.shared_from_this());
      }));
}

void Ru_Reachability_rx::stopNotifier() { monitor_->stopNotifier(); }

Ru_Reachability_rx::NetworkStatus Ru_Reachability_rx::currentReachabilityStatus() const {
  // The plain cast relies on the platform enum using the same numbers as NetworkStatus: 0, 1 and
  // 2.
  return static_cast<NetworkStatus>(static_cast<int>(monitor_->currentReachabilityStatus()));
}

std::shared_ptr<Ru_Reachability_rx> Ru_Reachability_rx::sharedReachability() {
  auto& monitor = sharedMonitor();
  if (!monitor) {
    monitor = reachabilityWithHostName(kWS_URLString_Host());
    monitor->startNotifier();
    observation() = fnd::NotificationCenter::defaultCenter().observe(
        kRu_Reachability_rxChangedNotification, [](const fnd::Notification&) { reachabilityStatusChanged(); });
  }
  return monitor;
}

void Ru_Reachability_rx::reachabilityStatusChanged() { statusKnown() = true; }

bool Ru_Reachability_rx::isReachable() {
  auto monitor = sharedReachability();
  return !statusKnown() || monitor->currentReachabilityStatus() != NotReachable;
}

bool Ru_Reachability_rx::isReachableViaWiFi() {
  auto monitor = sharedReachability();
  return !statusKnown() || monitor->currentReachabilityStatus() == ReachableViaWiFi;
}

bool Ru_Reachability_rx::isReachableViaWWAN() {
  auto monitor = sharedReachability();
  return !statusKnown() || monitor->currentReachabilityStatus() == ReachableViaWWAN;
}

void Ru_Reachability_rx::resetForTesting() {
  // All three statics are reset together; a flag left true would make the next monitor's status
  // count before its first report.
  observation().reset();
  sharedMonitor().reset();
  statusKnown() = false;
}

// Back to the first state between tests.
RUXI_RESET_HOOK(Ru_Reachability_rx, 0) { Ru_Reachability_rx::resetForTesting(); }
