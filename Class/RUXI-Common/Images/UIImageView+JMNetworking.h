// UIImageView(JMNetworking): one network image per image view over the HTTP
// client library's request operations. The reply arrives as raw bytes and is
// decoded on a global queue: WebP when its MIME type is "image/webp" (in any
// letter case), otherwise as an ordinary image file at scale 1. Decoded images
// go into a shared in-memory cache keyed by the request's URL (emptied on memory
// warnings), which answers later loads at once.
//
// A reply for a request that is no longer the view's current one is not shown
// (but still cached). Threading: main thread; decoding on global queues.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Net/URLRequest.h"
#include "Platform/UI/Image.h"

namespace fnd {
class OperationQueue;
}
namespace net {
class HTTPRequestOperation;
class JSONResponseSerializer;
}  // namespace net
namespace ui {
class ImageView;
}

// The library's in-memory image cache, keyed by the request's URL. It holds
// decoded images up to a total of pixel bytes, letting the least recently used
// go first when a new one would pass it, and empties on memory warnings.
class JMImageCache : public fnd::Object {
 public:
  RUXI_CLASS(JMImageCache, fnd::Object)

  // 32 MiB of pixels: about eleven full-screen pictures of a 640 x 1136 screen,
  // or four hundred 140 x 140 thumbnails.
  static constexpr size_t kDefaultTotalCostLimit = size_t{32} << 20;

  JMImageCache();
  ~JMImageCache() override;
  // A hit counts as a use.
  ui::ImageRef cachedImageForRequest(const net::URLRequest& request) const;
  // A nil image, or one larger than the whole limit, is not stored.
  void cacheImageForRequest(const ui::ImageRef& image, const net::URLRequest& request);
  void removeAllObjects();
  size_t count() const;
  // The pixel bytes held, and the most the cache holds (a smaller limit lets
  // images go at once).
  size_t totalCost() const;
  size_t totalCostLimit() const;
  void setTotalCostLimit(size_t bytes);
  // What an image costs: its pixel bytes.
  static size_t costOfImage(const ui::Image& image);

 private:
  struct Entry {
    std::string url;
    ui::ImageRef image;
    size_t cost = 0;
  };
  void trimLocked();

  mutable std::mutex mutex_;
  mutable std::list<Entry> recent_;  // the most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> images_;
  size_t totalCost_ = 0;
  size_t totalCostLimit_ = kDefaultTotalCostLimit;
};

namespace UIImageViewJMNetworking {

using Success = std::function<void(const std::optional<net::URLRequest>& request,
                                   const std::shared_ptr<net::HTTPURLResponse>& response, const ui::ImageRef& image)>;
using Failure = std::function<void(const std::optional<net::URLRequest>& request,
                                   const std::shared_ptr<net::HTTPURLResponse>& response, const fnd::ErrorRef& error)>;

fnd::OperationQueue& jm_sharedImageRequestOperationQueue();
std::shared_ptr<net::HTTPRequestOperation> jm_imageRequestOperation(const ui::ImageView& view);
void jm_setImageRequestOperation(ui::ImageView& view, const std::shared_ptr<net::HTTPRequestOperation>& operation);
std::shared_ptr<JMImageCache> sharedJMImageCache();
void setSharedJMImageCache(const std::shared_ptr<JMImageCache>& cache);
// nil: raw bytes (the default).
std::shared_ptr<net::JSONResponseSerializer> jmImageResponseSerializer(const ui::ImageView& view);
void setJmImageResponseSerializer(ui::ImageView& view, const std::shared_ptr<net::JSONResponseSerializer>& serializer);

void setJMImageWithURL(ui::ImageView& view, const std::string& url);
// Sends "Accept: image/*".
void setJMImageWithURLPlaceholderImage(ui::ImageView& view, const std::string& url, const ui::ImageRef& placeholder);
void setJMImageWithURLRequestPlaceholderImageSuccessFailure(ui::ImageView& view, const net::URLRequest& request,
                                                            const ui::ImageRef& placeholder, Success success,
                                                            Failure failure);
void cancelJMImageRequestOperation(ui::ImageView& view);

// The decoder of a reply body: WebP for "image/webp" (any case), else any image file.
ui::ImageRef imageFromReplyBody(const fnd::Bytes& body, const std::string& mimeType);

}  // namespace UIImageViewJMNetworking
