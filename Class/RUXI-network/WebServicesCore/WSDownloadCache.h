// WSDownloadCache: the URL-keyed file cache beside the HTTP client's response
// cache. One numbered folder of Caches ("QVCache" + the storage index kept in
// the user default "kCache_StorageIndex", modulo 100) holds two kinds of entry,
// each a body file named by the lower-case hex MD5 of the URL string and a
// "<key>.headers" file:
//   API entries ("QVAPI"): whole second-family replies with their headers;
//   resource entries ("QVResource"): images and raw bytes.
// Nothing is scrambled.
//
// Replies and headers are property lists; a reply that holds a JSON null (which
// property lists cannot carry) is kept in the program's keyed-archive form
// instead, and a JSON file seeded from the bundle is read as JSON, so every
// stored reply reads back. Reads that find a damaged entry remove it.
//
// Threading: every entry operation holds the cache's recursive lock, so the
// main thread and background image loaders may share it. Clearing deletes the
// old folder on a low-priority global queue.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace ui {
class Image;
}

class WSDownloadCache : public QVSingletonObject {
 public:
  static std::shared_ptr<WSDownloadCache> getInstance() { return sharedInstance<WSDownloadCache>(); }
  // Makes the lock, then reset().
  WSDownloadCache();
  RUXI_CLASS(WSDownloadCache, QVSingletonObject)

  static constexpr const char* kStorageIndexKey = "kCache_StorageIndex";

  // The three paths from the storage index; the API and resource folders are
  // made when missing.
  void reset();
  int64_t storageIndex() const;
  // Stores the value modulo 100.
  void setStorageIndex(int64_t index);
  std::string storagePath() const;
  std::string storagePathAPI() const;
  std::string storagePathResource() const;

  std::string cachePathWithUrlResource(const std::string& url, bool resource) const;
  std::string cacheHeaderPathWithUrlResource(const std::string& url, bool resource) const;
  bool cacheDidExistWithUrlResource(const std::string& url, bool resource) const;
  // The headers file, then the body file; errors ignored.
  void removeCacheForUrlResource(const std::string& url, bool resource);

  // ---- API entries ----
  void saveInfoHeadersForUrl(const fnd::Value& info, const fnd::Value& headers, const std::string& url);
  // The stored reply; nil when none, and the entry removed when it is damaged.
  fnd::Value resultForUrl(const std::string& url);
  fnd::Value headersForUrl(const std::string& url);

  // ---- Resource entries ----
  // PNG when the headers' "Content-Type" is "image/png", else JPEG at 0.98.
  void saveImageHeadersForUrl(const std::shared_ptr<ui::Image>& image, const fnd::Value& headers,
                              const std::string& url);
  // Nil when none; bytes that do not decode remove the entry.
  std::shared_ptr<ui::Image> imageWithUrl(const std::string& url);
  // Nothing at all is written for nil data.
  void saveDataHeadersForUrl(const std::optional<fnd::Bytes>& data, const fnd::Value& headers, const std::string& url);
  // Nil (and the entry removed) when no bytes are stored.
  std::optional<fnd::Bytes> dataWithUrl(const std::string& url);

  // Copies the entry's body from the application's resources when it has none:
  // resource kind: the URL path without its leading "/" and extension, of the
  // path's extension; API kind: the key, of type "json". Names reaching outside
  // the resource folder are refused by the bundle.
  void moveItemsFromLocalForUrlResource(const std::string& url, bool resource);

  // Moves to the next numbered folder at once; the old one is deleted in the background.
  void clearAllCache();
  // Deletes the API folder and makes it again.
  void removeAllNonResourceCache();

 private:
  std::string folderFor(bool resource) const;

  mutable std::recursive_mutex accessLock_;
  std::string storagePath_;
  std::string storagePathAPI_;
  std::string storagePathResource_;
};
