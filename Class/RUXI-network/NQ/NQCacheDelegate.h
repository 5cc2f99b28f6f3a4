// NQCacheDelegate: what an NQHTTPRequest asks of its response cache.
//
// A request holds its cache without owning it (the default cache lives for the
// process). The request calls the cache from the thread that runs its exchange
// (the network thread, or the caller's thread for a synchronous request), so an
// adopting cache guards its own state. Screens and items may call the lookups
// from the main thread.
//
// Nil answers: an empty path string, nullopt headers or data.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"

namespace fnd {
class URL;
}
class NQHTTPRequest;

// Cache policy of a request: a bit set.
enum NQCachePolicy : int {
  // Replaced by the cache's default policy when the request starts.
  NQCachePolicyUseDefault = 0,
  // A stored reply is never used.
  NQCachePolicyNoRead = 1,
  // The reply is never stored.
  NQCachePolicyNoWrite = 2,
  // A stored reply is used while current; otherwise the server is asked conditionally.
  NQCachePolicyRevalidateWhenStale = 4,
  // The server is asked conditionally; a stored reply still current is used once headers arrive.
  NQCachePolicyRevalidateAlways = 8,
  // Any stored reply is used; the network only when none is stored.
  NQCachePolicyOnlyIfNotCached = 16,
  // The request never loads: it acts as if a stored reply exists.
  NQCachePolicyNoLoad = 32,
  // When the load fails, a stored reply is used.
  NQCachePolicyFallbackToCache = 64,
};

// Where a reply is stored.
enum NQCacheStoragePolicy : int {
  NQCacheStorageSession = 0,
  NQCacheStoragePermanent = 1,
};

class NQCacheDelegate {
 public:
  virtual ~NQCacheDelegate() = default;

  // The policy given to a request whose policy is NQCachePolicyUseDefault.
  virtual int defaultCachePolicy() = 0;
  virtual void setDefaultCachePolicy(int cachePolicy) = 0;

  // Stores the finished request's reply; maxAge 0 takes it from the reply.
  virtual void storeResponseForRequest(NQHTTPRequest& request, double maxAge) = 0;
  // The same, but the cache may leave its files to writeStoredResponses(): every
  // later call on this cache sees the reply at once. A request keeps its reply
  // this way and has it written once its report is on its way. True when
  // writing was left.
  virtual bool queueResponseForRequest(NQHTTPRequest& request, double maxAge) {
    storeResponseForRequest(request, maxAge);
    return false;
  }
  // Writes what queueResponseForRequest left.
  virtual void writeStoredResponses() {}
  // Rewrites the stored expiry of the request's entry.
  virtual void updateExpiryForRequest(NQHTTPRequest& request, double maxAge) = 0;
  // Seconds since 1970, nullopt when no expiry can be worked out.
  virtual std::optional<double> expiryDateForRequest(NQHTTPRequest& request, double maxAge) = 0;
  // Whether a stored reply stands in for the network for this request now.
  virtual bool canUseCachedDataForRequest(NQHTTPRequest& request) = 0;
  // Whether the stored reply for the request's URL is current.
  virtual bool isCachedDataCurrentForRequest(NQHTTPRequest& request) = 0;

  virtual std::optional<fnd::Dictionary> cachedResponseHeadersForURL(const fnd::URL& url) = 0;
  virtual std::optional<fnd::Bytes> cachedResponseDataForURL(const fnd::URL& url) = 0;
  // The existing stored files of the URL ("" when not stored).
  virtual std::string pathToCachedResponseHeadersForURL(const fnd::URL& url) = 0;
  virtual std::string pathToCachedResponseDataForURL(const fnd::URL& url) = 0;
  // Where the request's reply would be stored, whether it exists or not ("" without storage).
  virtual std::string pathToStoreCachedResponseHeadersForRequest(NQHTTPRequest& request) = 0;
  virtual std::string pathToStoreCachedResponseDataForRequest(NQHTTPRequest& request) = 0;

  virtual void removeCachedDataForURL(const fnd::URL& url) = 0;
  virtual void removeCachedDataForRequest(NQHTTPRequest& request) = 0;
  virtual void clearCachedResponsesForStoragePolicy(int storagePolicy) = 0;
};
