/*
 * Loads one network image at a time into an image view, with a shared memory cache in front. A
 * load cancels the view's previous operation, asks the cache, and otherwise queues a request whose
 * reply is decoded on a global queue and delivered on the main queue. The view holds its current
 * operation, and replies are compared with it before they are shown. The cache pairs a list in
 * order of use with a map from URL to list position; one mutex guards both, and they must change
 * together.
 */
#include "Class/RUXI-Common/Images/UIImageView+JMNetworking.h"

#include "Class/RUXI-Common/Images/UIImage+WebPP.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/HTTPRequestOperation.h"
#include "Platform/UI/ImageView.h"

JMImageCache::JMImageCache() {
  // The handler captures this, so the destructor has to remove the observer before the cache goes
  // away.
  fnd::NotificationCenter::defaultCenter().addObserver(this, fnd::kApplicationDidReceiveMemoryWarningNotification,
                                                       [this](const fnd::Notification&) { removeAllObjects(); });
}

JMImageCache::~JMImageCache() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

ui::ImageRef JMImageCache::cachedImageForRequest(const net::URLRequest& request) const {
  std::lock_guard<std::mutex> hold(mutex_);
  auto found = images_.find(request.url());
  if (found == images_.end()) return nullptr;
  // Splicing moves the node to the front without invalidating iterators, so the map entry stays
  // correct. The list is mutable because even this const lookup changes the order.
  recent_.splice(recent_.begin(), recent_, found->second);
  return found->second->image;
}

void JMImageCache::cacheImageForRequest(const ui::ImageRef& image, const net::URLRequest& request) {
  if (!image) return;
  const size_t cost = costOfImage(*image);
  std::lock_guard<std::mutex> hold(mutex_);
  // The old entry for the URL leaves first, so its cost is not counted twice. It is gone even when
  // the new image is then refused as too large.
  if (auto found = images_.find(request.url()); found != images_.end()) {
    totalCost_ -= found->second->cost;
    recent_.erase(found->second);
    images_.erase(found);
  }
  // Without this check an oversized image would push out all others in trimLocked and finally
  // itself.
  if (cost > totalCostLimit_) return;
  recent_.push_front(Entry{request.url(), image, cost});
  images_[request.url()] = recent_.begin();
  totalCost_ += cost;
  trimLocked();
}

// The caller must already hold mutex_, which is not recursive, so locking here would deadlock.
// Entries leave from the back, the least recently used end, until the total fits.
void JMImageCache::trimLocked() {
  while (totalCost_ > totalCostLimit_ && !recent_.empty()) {
    const Entry& oldest = recent_.back();
    totalCost_ -= oldest.cost;
    // The reference points into the list node, so the map entry must be erased by its URL before
    // pop_back destroys that node.
    images_.erase(oldest.url);
    recent_.pop_back();
  }
}

void JMImageCache::removeAllObjects() {
  std::lock_guard<std::mutex> hold(mutex_);
  images_.clear();
  recent_.clear();
  totalCost_ = 0;
}

size_t JMImageCache::count() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return images_.size();
}

size_t JMImageCache::totalCost() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return totalCost_;
}

size_t JMImageCache::totalCostLimit() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return totalCostLimit_;
}

void JMImageCache::setTotalCostLimit(size_t bytes) {
  std::lock_guard<std::mutex> hold(mutex_);
  totalCostLimit_ = bytes;
  trimLocked();
}

// Four bytes per pixel: a 140 x 140 image costs 19,600 * 4 = 78,400 bytes.
size_t JMImageCache::costOfImage(const ui::Image& image) { return image.pixels().size() * sizeof(uint32_t); }

namespace UIImageViewJMNetworking {

namespace {

std::mutex& jmCacheLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<JMImageCache>& jmCacheSlot() {
  static std::shared_ptr<JMImageCache> cache;
  return cache;
}

}  // namespace

fnd::OperationQueue& jm_sharedImageRequestOperationQueue() {
  // Allocated once and never deleted, so the queue is not torn down by static destruction while
  // operations may still use it.
  static fnd::OperationQueue* queue = new fnd::OperationQueue();
  return *queue;
}

std::shared_ptr<net::HTTPRequestOperation> jm_imageRequestOperation(const ui::ImageView& view) {
  // Gives null when the view has no operation or holds one of another type.
  return std::dynamic_pointer_cast<net::HTTPRequestOperation>(view.networkingOperation());
}

void jm_setImageRequestOperation(ui::ImageView& view, const std::shared_ptr<net::HTTPRequestOperation>& operation) {
  view.setNetworkingOperation(operation);
}

std::shared_ptr<JMImageCache> sharedJMImageCache() {
  std::lock_guard<std::mutex> hold(jmCacheLock());
  auto& slot = jmCacheSlot();
  // The cache is made on first use, so storing null through setSharedJMImageCache means a fresh
  // one at the next call. Callers holding the old pointer keep that cache alive.
  if (!slot) slot = std::make_shared<JMImageCache>();
  return slot;
}

void setSharedJMImageCache(const std::shared_ptr<JMImageCache>& cache) {
  std::lock_guard<std::mutex> hold(jmCacheLock());
  jmCacheSlot() = cache;
}

std::shared_ptr<net::JSONResponseSerializer> jmImageResponseSerializer(const ui::ImageView& view) {
  // The cast is unchecked and relies on the view's decoder being a JSONResponseSerializer, the
  // type the setter below accepts.
  return std::static_pointer_cast<net::JSONResponseSerializer>(view.networkingDecoder());
}

void setJmImageResponseSerializer(ui::ImageView& view, const std::shared_ptr<net::JSONResponseSerializer>& serializer) {
  view.setNetworkingDecoder(serializer);
}

ui::ImageRef imageFromReplyBody(const fnd::Bytes& body, const std::string& mimeType) {
  if (fnd::caseInsensitiveEquals(mimeType, "image/webp")) return UIImageWebPP::imageWithWebPData(body);
  return ui::Image::fromData(body, 1.0);
}

void setJMImageWithURL(ui::ImageView& view, const std::string& url) {
  setJMImageWithURLPlaceholderImage(view, url, nullptr);
}

void setJMImageWithURLPlaceholderImage(ui::ImageView& view, const std::string& url, const ui::ImageRef& placeholder) {
  net::URLRequest request(url);
  request.addValueForHTTPHeaderField("image/*", "Accept");
  setJMImageWithURLRequestPlaceholderImageSuccessFailure(view, request, placeholder, nullptr, nullptr);
}

void cancelJMImageRequestOperation(ui::ImageView& view) {
  if (auto op = jm_imageRequestOperation(view)) op->cancel();
  // Clearing the slot as well as cancelling makes isCurrent false for any callback of the old
  // operation that still arrives.
  jm_setImageRequestOperation(view, nullptr);
}

void setJMImageWithURLRequestPlaceholderImageSuccessFailure(ui::ImageView& view, const net::URLRequest& request,
                                                            const ui::ImageRef& placeholder, Success success,
                                                            Failure failure) {
  // This comes before the cache lookup; otherwise a late reply to the earlier load could replace
  // the cached image just shown.
  cancelJMImageRequestOperation(view);
  if (auto cached = sharedJMImageCache()->cachedImageForRequest(request)) {
    // A success handler takes over showing the image, here and after a download. On a cache hit it
    // gets no request and no response.
    if (success)
      success(std::nullopt, nullptr, cached);
    else
      view.setImage(cached);
    return;
  }
  // Without a placeholder the view keeps its previous image while loading.
  if (placeholder) view.setImage(placeholder);
  auto operation = net::HTTPRequestOperation::make(request);
  operation->setResponseSerializer(jmImageResponseSerializer(view));
  jm_setImageRequestOperation(view, operation);
  // The callbacks hold the view and the operation weakly, so a pending load does not keep either
  // alive. The view itself must be owned by a shared_ptr.
  std::weak_ptr<ui::ImageView> weak = std::static_pointer_cast<ui::ImageView>(view.shared_from_this());
  std::weak_ptr<net::HTTPRequestOperation> weakOperation = operation;
  // Whether the view's current operation still asks for this request's URL.
  auto isCurrent = [weak, url = request.url()] {
    auto v = weak.lock();
    auto current = v ? jm_imageRequestOperation(*v) : nullptr;
    // URLs are compared, not operations, so a reply from an earlier load of the same URL also
    // counts as current.
    return current && current->request().url() == url;
  };
  operation->setCompletionBlockWithSuccessFailure(
      [weak, weakOperation, request, success, isCurrent](net::HTTPRequestOperation& op, const fnd::Value&) {
        auto response = op.response();
        std::string mime = response ? response->MIMEType() : "";
        // The body is copied once into shared storage, since the operation is only borrowed here
        // and the decoding runs later on another queue.
        auto body = std::make_shared<fnd::Bytes>(op.responseData());
        fnd::dispatchGlobal([weak, weakOperation, request, success, isCurrent, response, mime, body] {
          ui::ImageRef image = imageFromReplyBody(*body, mime);
          fnd::dispatchMain([weak, weakOperation, request, success, isCurrent, response, image] {
            auto view = weak.lock();
            // Tested only after decoding, back on the main queue, because the view may have gone
            // or started another load meanwhile.
            if (view && isCurrent()) {
              if (success)
                success(request, response, image);
              else
                view->setImage(image);
              auto finished = weakOperation.lock();
              // Compares the operations themselves, so an older reply for the same URL does not
              // clear the slot of a newer load.
              if (finished && jm_imageRequestOperation(*view) == finished) jm_setImageRequestOperation(*view, nullptr);
            }
            // Outside the test above, so a reply that came too late for its view still serves
            // later loads. An image that failed to decode is null and is not stored.
            sharedJMImageCache()->cacheImageForRequest(image, request);
          });
        });
      },
      [weak, weakOperation, request, failure, isCurrent](net::HTTPRequestOperation& op, const fnd::ErrorRef& error) {
        auto view = weak.lock();
        // A load that was cancelled or replaced ends silently, without calling the failure
        // handler.
        if (!view || !isCurrent()) return;
        if (failure) failure(request, op.response(), error);
        auto finished = weakOperation.lock();
        if (finished && jm_imageRequestOperation(*view) == finished) jm_setImageRequestOperation(*view, nullptr);
      });
  // Queued last, once the view's slot and both callbacks are set, so even a very fast reply finds
  // them in place.
  jm_sharedImageRequestOperationQueue().addOperation(operation);
}

}  // namespace UIImageViewJMNetworking

// The image cache keeps what earlier tests loaded; a new one is made on next use.
RUXI_RESET_HOOK(JMImageCache, 0) { UIImageViewJMNetworking::jmCacheSlot().reset(); }
