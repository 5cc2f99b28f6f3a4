/*
 * Copies bundled replies into the session store under the names the cache itself would look for,
 * so that a lookup by URL finds them. The model must be prepared first, since that gives it the
 * URL to check. The share template variant derives the seed's name from that URL and passes it to
 * the general one, which prepares the model again.
 */
#include "Class/RUXI-network/NQ/NQDownloadCache+CompatibleMethods.h"

#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSBaseRequestModel.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"

namespace NQDownloadCacheCompatibleMethods {

std::string cacheFolder() { return NQDownloadCache::sharedCache()->storeFolderForStoragePolicy(NQCacheStorageSession); }

void copyFakeFilesWithFileNamesWithRequestModel(NQDownloadCache& cache, const std::vector<std::string>& fileNames,
                                                WSBaseRequestModel& model) {
  model.prepareSettingsWithCachePolicy(NQCachePolicyOnlyIfNotCached);
  if (!model.url() || cache.cachedFileDidExistWithURL(*model.url())) return;
  std::string folder = cache.storeFolderForStoragePolicy(NQCacheStorageSession);
  if (folder.empty()) return;
  for (const auto& name : fileNames) {
    // The name becomes part of a path, so one that is not a plain path component is passed over.
    if (!fnd::isSafePathComponent(name)) continue;
    for (const char* ext : {"html", "cachedheaders"}) {
      std::string source = fnd::Bundle::main().pathForResource(name, ext);
      if (source.empty()) continue;
      fnd::FileManager::copyItem(source, fnd::appendPathComponent(folder, name + "." + ext));
    }
  }
}

void copyFakeShareTemplateFilesWithRequestModel(NQDownloadCache& cache, WSBaseRequestModel& model) {
  model.prepareSettingsWithCachePolicy(NQCachePolicyOnlyIfNotCached);
  if (!model.url()) return;
  auto key = NQDownloadCache::keyForURL(*model.url());
  if (key) copyFakeFilesWithFileNamesWithRequestModel(cache, {*key}, model);
}

}  // namespace NQDownloadCacheCompatibleMethods
