// Seeding the response cache from files among the application's resources, so
// that a request model's local load finds a stored reply before the service has
// ever been asked. A seed is "<key>.html" (the body) and "<key>.cachedheaders"
// (the headers plist), the key being that of the model's request URL.
#pragma once

#include <string>
#include <vector>

class NQDownloadCache;
class WSBaseRequestModel;

namespace NQDownloadCacheCompatibleMethods {

// The shared cache's session store folder.
std::string cacheFolder();
// Builds the model's URL (as for a local load); unless the cache already holds
// its headers, copies each named seed's two files into the session store.
// Missing resources and existing targets are skipped.
void copyFakeFilesWithFileNamesWithRequestModel(NQDownloadCache& cache, const std::vector<std::string>& fileNames,
                                                WSBaseRequestModel& model);
// Seeds the one entry named by the key of the model's URL.
void copyFakeShareTemplateFilesWithRequestModel(NQDownloadCache& cache, WSBaseRequestModel& model);
// Channels have no seed.
inline void copyFakeChannelFilesWithRequestModel(NQDownloadCache&, WSBaseRequestModel&) {}

}  // namespace NQDownloadCacheCompatibleMethods
