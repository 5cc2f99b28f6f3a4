/*
 * Sets the process-wide defaults that HTTP requests start from, the shared cache and a time-out,
 * then has old download cache folders cleared.
 */
#include "Class/RUXI-network/WebServicesCore/WSRXGlobal_rx.h"

#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"

void WSRXGlobal_rx::globalSettings() {
  NQHTTPRequestSettings();
  NQDownloadCacheVyTools::clearOldDownloadCathFolder();
}

void WSRXGlobal_rx::NQHTTPRequestSettings() {
  auto cache = NQDownloadCache::sharedCache();
  cache->setShouldRespectCacheControlHeaders(false);
  // The constant is read once here, so constants stored later do not change this default until the
  // method runs again.
  NQHTTPRequest::setDefaultTimeOutSeconds(
      static_cast<double>(WSQVUserSettings::sharedConstantItem()->clientReadTimeout()));
  NQHTTPRequest::setDefaultCache(cache);
}
