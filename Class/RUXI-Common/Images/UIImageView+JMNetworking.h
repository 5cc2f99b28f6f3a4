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

// The library's in-memory image cache, keyed by the request's URL.
class JMImageCache : public fnd::Object {
 public:
  RUXI_CLASS(JMImageCache, fnd::Object)

  JMImageCache();
  ~JMImageCache() override;
  ui::ImageRef cachedImageForRequest(const net::URLRequest& request) const;
  // A nil image is not stored.
  void cacheImageForRequest(const ui::ImageRef& image, const net::URLRequest& request);
  void removeAllObjects();
  size_t count() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, ui::ImageRef> images_;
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
