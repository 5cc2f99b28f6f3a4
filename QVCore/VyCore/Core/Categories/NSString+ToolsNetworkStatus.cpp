// Kept apart from the other string tools: only this one needs the network stand-in.
#include <memory>

#include "Platform/Net/Reachability.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

namespace NSStringTools {

std::string stringForCurrentNetworkStatus() {
  static const std::shared_ptr<net::Reachability> monitor = net::Reachability::forInternetConnection();
  switch (monitor->currentReachabilityStatus()) {
    case net::NetworkStatus::NotReachable: return "网络不通";
    case net::NetworkStatus::ReachableViaWWAN: return "2G/3G";
    case net::NetworkStatus::ReachableViaWiFi: return "Wi-Fi";
  }
  return "状态未知";
}

}  // namespace NSStringTools
