/*
 * Playing a URL runs up to three steps under one key: prepare for it, try the file cache, then
 * download. Both the cache and the download paths end by setting the data, recording the key and
 * starting the animation. The next call compares its own key with the recorded one to decide
 * whether to do nothing, restart or clear the view first.
 */
#include "Class/RUXI-Common/Images/QVGIFImageView.h"

#include "Class/RUXI-Common/Images/HJImageView.h"
#include "Class/RUXI-Common/Images/UIImageView+JMNetworking.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Platform/Net/HTTPRequestOperation.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyNetwork.h"

QVGIFImageView::QVGIFImageView(const ui::Rect& frame)
    : ui::GIFImageView(frame), downloadImageView_(std::make_shared<HJImageView>(ui::Rect{})) {}

std::string QVGIFImageView::gifPathWithImageUrl(const std::string& url) { return "GIF|" + url; }

bool QVGIFImageView::prepare(const std::string& key) {
  if (gifImageUrl_ == key && isGIFPlaying()) return false;
  // The same key with a stopped GIF keeps its data and still goes on to be started again.
  if (gifImageUrl_ != key) setGIFData(nullptr);
  return true;
}

bool QVGIFImageView::playFromCache(const std::string& key) {
  auto cache = WSDownloadCache::getInstance();
  if (!cache->cacheDidExistWithUrlResource(key, true)) return false;
  auto data = cache->dataWithUrl(key);
  // A stored entry that yields no data counts as a miss, so a caller that may download goes on to
  // do so.
  if (!data) return false;
  setGIFData(std::make_shared<const std::vector<uint8_t>>(std::move(*data)));
  gifImageUrl_ = key;
  startGIF();
  return true;
}

void QVGIFImageView::download(const std::string& url, const std::string& key) {
  auto network = NSStringVyNetwork::networkURL(url);
  // The raw string is requested when no network URL can be made from it. The cache key comes from
  // the raw string either way.
  net::URLRequest request(network ? network->absoluteString() : url);
  // Needs the view to be owned by a shared pointer. The weak reference keeps a pending download
  // from holding the view alive.
  std::weak_ptr<QVGIFImageView> weak = std::static_pointer_cast<QVGIFImageView>(shared_from_this());
  UIImageViewJMNetworking::setJMImageWithURLRequestPlaceholderImageSuccessFailure(
      *downloadImageView_, request, nullptr,
      [weak, key](const std::optional<net::URLRequest>&, const std::shared_ptr<net::HTTPURLResponse>& response,
                  const ui::ImageRef&) {
        auto self = weak.lock();
        if (!self) return;
        auto operation = UIImageViewJMNetworking::jm_imageRequestOperation(*self->downloadImageView_);
        if (!operation) return;
        fnd::Bytes body = operation->responseData();
        fnd::Value headers = response ? fnd::Value(response->allHeaderFields()) : fnd::Value();
        WSDownloadCache::getInstance()->saveDataHeadersForUrl(body, headers, key);
        // The body is moved away here, so it has to be saved to the cache first.
        self->setGIFData(std::make_shared<const std::vector<uint8_t>>(std::move(body)));
        self->gifImageUrl_ = key;
        self->startGIF();
      },
      nullptr);
}

void QVGIFImageView::playWithImageUrl(const std::string& url) {
  const std::string key = gifPathWithImageUrl(url);
  if (!prepare(key)) return;
  if (playFromCache(key)) return;
  download(url, key);
}

void QVGIFImageView::playWithImageUrlLocal(const std::string& url, bool local) {
  const std::string key = gifPathWithImageUrl(url);
  if (!prepare(key)) return;
  // Either way a GIF already in the file cache plays from there.
  if (playFromCache(key) || local) return;
  download(url, key);
}
