/*
 * Starts the shared reachability monitor, then enables the activity indicator; both are settings
 * on shared managers.
 */
#include "Class/RUXI-network/WebServicesCore/WSHJGlobal.h"

#include "Platform/Net/NetworkActivityIndicator.h"
#include "Platform/Net/NetworkReachabilityManager.h"

void WSHJGlobal::globalSettings() {
  net::NetworkReachabilityManager::sharedManager()->startMonitoring();
  net::NetworkActivityIndicatorManager::shared().setEnabled(true);
}
