// Class-level lookups of the shared response cache for request models, images
// and data items, and the launch clean-up of old cache folders.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"

namespace NQDownloadCacheVyTools {

// NO for nil.
bool cachedFileDidExistWithURL(const std::optional<fnd::URL>& url);
bool cachedFileDidExistWithURLString(const std::string& urlString);
std::optional<double> modifiedDateWithURL(const fnd::URL& url, int storagePolicy);
std::string pathToCachedResponseDataForURL(const fnd::URL& url);
std::optional<fnd::Dictionary> cachedResponseHeadersForURLString(const std::string& urlString);
void removeCachedDataForURL(const fnd::URL& url);
// At launch: deletes, in the background, every cache folder other than the
// current one, when a current name is kept in the user defaults.
void clearOldDownloadCathFolder();

}  // namespace NQDownloadCacheVyTools
