// NQDownloadCache: the HTTP client's response cache. One shared instance keeps,
// per URL, the reply headers (a property list, "<key>.cachedheaders") and the
// body ("<key>.<extension>") of GET replies in a folder of the Caches directory,
// decides under a request's cache policy whether a stored reply stands in for
// the network, and records an expiry per entry. Keys are the upper-case hex MD5
// of the URL (one trailing "/" ignored).
//
// Folders: the cache folder "NQHTTPRequestCache" (or the name kept in the user
// default of that name: "NQHTTPRequestCache" plus 0-99) holds "SessionStore"
// (emptied whenever the storage path is set, so at every start) and
// "PermanentStore". Lookups try the session store first. A full clear switches
// to a freshly named folder at once and deletes the old ones in the background.
//
// A cache whose folders cannot be made runs without storage: every lookup misses
// and nothing is stored. Bodies are stored as received; a WebP reply is stored as
// JPEG. Headers files are written atomically and never hold "Set-Cookie" (the
// session cookie would otherwise sit in a cache file).
//
// Entries can be fetched again, so they are written atomically (temporary file,
// rename) but never flushed to disk. The body is written first and the headers
// last, with the body's length: after a crash an entry whose headers are
// damaged or whose body is not that long is a miss.
//
// A request's reply whose body is in memory is written behind: the request
// queues it (queueResponseForRequest) and has it written once its report is on
// its way (by the network thread while it waits for a server, or by the
// background queue), so the report does not wait for the disk. To any caller of this
// cache it is held from the moment it was queued: the lookups that decide on
// an entry (whether it exists, its headers, whether it may be used) answer from
// a queued reply as its files would, and every other call writes out what is
// queued first. Other readers of the folder see it once it is written.
//
// Threading: requests call it from their exchange threads, screens from the main
// thread; one recursive lock guards the storage path and every path lookup,
// store and clear. Queued replies are written under a second lock, without
// the first, so lookups never wait for the disk.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Class/RUXI-network/NQ/NQCacheDelegate.h"
#include "Platform/Foundation/Lock.h"
#include "Platform/Foundation/URL.h"

class NQDownloadCache : public NQCacheDelegate, public std::enable_shared_from_this<NQDownloadCache> {
 public:
  NQDownloadCache();
  ~NQDownloadCache() override;

  // The one shared cache, opened on the current folder at first use.
  static std::shared_ptr<NQDownloadCache> sharedCache();

  // ---- NQCacheDelegate ----
  int defaultCachePolicy() override;
  // Setting 0 stores NQCachePolicyRevalidateWhenStale.
  void setDefaultCachePolicy(int cachePolicy) override;
  void storeResponseForRequest(NQHTTPRequest& request, double maxAge) override;
  bool queueResponseForRequest(NQHTTPRequest& request, double maxAge) override;
  void writeStoredResponses() override;
  void updateExpiryForRequest(NQHTTPRequest& request, double maxAge) override;
  std::optional<double> expiryDateForRequest(NQHTTPRequest& request, double maxAge) override;
  bool canUseCachedDataForRequest(NQHTTPRequest& request) override;
  bool isCachedDataCurrentForRequest(NQHTTPRequest& request) override;
  std::optional<fnd::Dictionary> cachedResponseHeadersForURL(const fnd::URL& url) override;
  std::optional<fnd::Bytes> cachedResponseDataForURL(const fnd::URL& url) override;
  std::string pathToCachedResponseHeadersForURL(const fnd::URL& url) override;
  std::string pathToCachedResponseDataForURL(const fnd::URL& url) override;
  std::string pathToStoreCachedResponseHeadersForRequest(NQHTTPRequest& request) override;
  std::string pathToStoreCachedResponseDataForRequest(NQHTTPRequest& request) override;
  void removeCachedDataForURL(const fnd::URL& url) override;
  void removeCachedDataForRequest(NQHTTPRequest& request) override;
  void clearCachedResponsesForStoragePolicy(int storagePolicy) override;

  // ---- Storage ----
  // "" means no storage.
  std::string storagePath();
  // Switches folders: makes the cache folder and its two stores when missing and
  // empties the session store. When a folder cannot be made the failure is
  // logged and the cache runs without storage.
  void setStoragePath(const std::string& path);
  bool shouldRespectCacheControlHeaders() const { return shouldRespectCacheControlHeaders_; }
  void setShouldRespectCacheControlHeaders(bool v) { shouldRespectCacheControlHeaders_ = v; }
  // The folder of a store ("" without storage).
  std::string storeFolderForStoragePolicy(int storagePolicy);
  // The file name in the session store when it exists there, else in the
  // permanent store when it exists there, else "".
  std::string pathToFile(const std::string& file);

  // Nil for an empty URL string.
  static std::optional<std::string> keyForURL(const fnd::URL& url);
  // The "Cache-Control" and "Pragma" values, compared whole, allow storing.
  static bool serverAllowsResponseCachingForRequest(NQHTTPRequest& request);
  static const std::set<std::string>& fileExtensionsToHandleAsHTML();
  // The body file's extension for a URL: its path extension when it is a short
  // run of letters and digits and no server-script extension, else "html".
  static std::string fileExtensionForURL(const fnd::URL& url);

  // ---- Folder handling ----
  // The headers file of the URL exists in either store (no lock).
  bool cachedFileDidExistWithURL(const fnd::URL& url);
  // Modification date of the URL's headers file in the permanent store (policy
  // 1) or the session store; nullopt when missing.
  std::optional<double> modifiedDateWithURL(const fnd::URL& url, int storagePolicy);
  // Clears everything: switches to a new folder at once; the old folders are
  // deleted on a low-priority queue, then "NQHTTPRequestCache" is posted on the
  // main queue.
  void removeCachedPath();
  // Picks a new folder name (not the current one, none that exists and none
  // being deleted), uses it and keeps it in the user defaults.
  void setNewCatchPath();

  // ---- Seeding helpers ----
  static std::optional<std::string> keyForURLT(const fnd::URL& url) { return keyForURL(url); }
  std::string pathToFileT(const std::string& file) { return pathToFile(file); }

  static constexpr const char* kFolderName = "NQHTTPRequestCache";
  static constexpr const char* kSessionStoreName = "SessionStore";
  static constexpr const char* kPermanentStoreName = "PermanentStore";
  static constexpr const char* kExpiresHeader = "X-NQHTTPRequest-Expires";
  static constexpr const char* kStatusCodeHeader = "X-NQHTTPRequest-Response-Status-Code";
  // The length of the stored body; an entry whose body differs is torn.
  static constexpr const char* kBodyLengthHeader = "X-NQHTTPRequest-Body-Length";

  // Folder names whose deletion is running (tests).
  std::set<std::string> foldersBeingDeleted();

 private:
  friend struct NQDownloadCacheFolders;
  std::string storeFolder(int storagePolicy) const;  // under the lock
  std::optional<fnd::Dictionary> readHeaders(const std::string& path);
  // The stored headers of the URL's entry when its body is there too, whole.
  std::optional<fnd::Dictionary> usableEntryHeaders(const fnd::URL& url);
  // The headers hold the body's length and it is not bodySize.
  static bool isTorn(const fnd::Dictionary& headers, uint64_t bodySize);
  // The stored entry (its headers given) may stand in for the request's reply.
  bool isEntryCurrent(NQHTTPRequest& request, const fnd::Dictionary& stored) const;
  void deleteInBackground(std::vector<std::string> paths, bool notify);

  // Writes out the replies queued by stores, oldest first. Under the lock.
  void finishWrites();
  // True when the reply was queued rather than written.
  bool store(NQHTTPRequest& request, double maxAge, bool queue);
  // The newest queued reply of the key, else nullptr. Under the lock.
  struct QueuedWrite;
  const QueuedWrite* queuedWrite(const std::string& key) const;
  // pathToFile without writing what is queued. Under the lock.
  std::string pathToFileOnDisk(const std::string& file) const;

  fnd::RecursiveLock accessLock_;
  std::string storagePath_;
  // Replies stored but not yet written, oldest first. Under the lock.
  struct QueuedWrite {
    std::string key, dataName;  // "<key>", "<key>.<extension>"
    bool session = false;       // written to the session store
    std::string dataPath, headerPath;
    // The finished request's body: it is not changed once the request is done.
    std::shared_ptr<const fnd::Bytes> body;
    fnd::Dictionary headers;  // with the body's length
    bool written = false;     // under writingLock_
  };
  // Shared with a writer working without the lock.
  std::deque<std::shared_ptr<QueuedWrite>> queuedWrites_;
  // Held while a queued reply is written; taken after the lock, never before it.
  std::mutex writingLock_;
  void writeQueued(QueuedWrite& queued);  // under writingLock_
  // Headers files read lately, by path, with the identity of the file they were
  // read from (a rewrite renames a new file in): a lookup that finds the same
  // file reuses them instead of parsing again. Under the lock.
  struct ReadHeaders {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified = 0, changed = 0;  // nanoseconds
    fnd::Dictionary headers;
  };
  std::map<std::string, ReadHeaders> readHeaders_;

  // What lookups found per entry ("<key>.<extension>"), kept while the two
  // store folders are watched for changes (inotify): any change to a file of
  // the entry, by anyone, drops it before the next lookup; a lost watch drops
  // everything. Without a watch every lookup asks the file system. Under the lock.
  struct Found {
    std::string dataPath;                    // "" when missing
    std::optional<fnd::Dictionary> headers;  // whole entries only
  };
  const Found& find(const fnd::URL& url);
  void watchStores();
  void applyChanges();
  int watch_ = -1;
  std::map<std::string, Found> found_;
  int defaultCachePolicy_ = NQCachePolicyRevalidateWhenStale;
  bool shouldRespectCacheControlHeaders_ = true;

  std::mutex deletingMutex_;
  std::multiset<std::string> beingDeleted_;
};
