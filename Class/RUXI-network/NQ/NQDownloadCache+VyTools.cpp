/*
 * Forwards lookups and removals to the shared cache, so that callers need no instance; a string
 * that does not parse as a URL counts as not stored. The launch clean-up lists the caches folder,
 * picks the cache folders other than the one named in the user defaults and gives them to the
 * cache's own background deletion, which records them until the removal has run.
 */
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"

#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/UserDefaults.h"

// Private access for the launch clean-up, which shares the cache's record of
// folders being deleted.
struct NQDownloadCacheFolders {
  static void deleteInBackground(NQDownloadCache& cache, std::vector<std::string> names) {
    // With false, no notification is posted when the deletion ends.
    cache.deleteInBackground(std::move(names), false);
  }
};

namespace NQDownloadCacheVyTools {

bool cachedFileDidExistWithURL(const std::optional<fnd::URL>& url) {
  return url && NQDownloadCache::sharedCache()->cachedFileDidExistWithURL(*url);
}

bool cachedFileDidExistWithURLString(const std::string& urlString) {
  return cachedFileDidExistWithURL(fnd::URL::parse(urlString));
}

std::optional<double> modifiedDateWithURL(const fnd::URL& url, int storagePolicy) {
  return NQDownloadCache::sharedCache()->modifiedDateWithURL(url, storagePolicy);
}

std::string pathToCachedResponseDataForURL(const fnd::URL& url) {
  return NQDownloadCache::sharedCache()->pathToCachedResponseDataForURL(url);
}

std::optional<fnd::Dictionary> cachedResponseHeadersForURLString(const std::string& urlString) {
  auto url = fnd::URL::parse(urlString);
  if (!url) return std::nullopt;
  return NQDownloadCache::sharedCache()->cachedResponseHeadersForURL(*url);
}

void removeCachedDataForURL(const fnd::URL& url) { NQDownloadCache::sharedCache()->removeCachedDataForURL(url); }

void clearOldDownloadCathFolder() {
  fnd::Value current = fnd::UserDefaults::standard().objectForKey(NQDownloadCache::kFolderName);
  // Without a kept name there is nothing to compare the folders with, so none is deleted.
  if (!current.isString()) return;
  auto cache = NQDownloadCache::sharedCache();
  std::vector<std::string> old;
  for (const auto& name :
       fnd::FileManager::contentsOfDirectory(fnd::AppHome::cachesPath()).value_or(std::vector<std::string>{})) {
    // A substring test, so that names with a number after the base name match too.
    if (fnd::contains(name, NQDownloadCache::kFolderName) && name != current.string()) old.push_back(name);
  }
  if (!old.empty()) NQDownloadCacheFolders::deleteInBackground(*cache, std::move(old));
}

}  // namespace NQDownloadCacheVyTools
