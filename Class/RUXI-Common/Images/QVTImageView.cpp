#include "Class/RUXI-Common/Images/QVTImageView.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "Class/RUXI-Common/Images/QVImageMemoryCache.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Screen.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"

namespace {

std::string qvtNetworkWord() { return Ru_Reachability_rx::isReachableViaWiFi() ? "wifi" : "notwifi"; }

// A reply is whole: 2xx, a body, and the body as long as "Content-Length" says
// when the header is there and no content encoding changed the body's length.
bool qvtReplyIsWhole(const NQHTTPRequest& request, size_t bodyLength) {
  int status = request.responseStatusCode();
  if (status < 200 || status > 299 || bodyLength == 0) return false;
  const auto& headers = request.responseHeaders();
  std::string length = NQHTTPRequest::headerValue(headers, "Content-Length");
  std::string encoding = NQHTTPRequest::headerValue(headers, "Content-Encoding");
  bool encoded = !encoding.empty() && !fnd::caseInsensitiveEquals(encoding, "identity");
  if (length.empty() || encoded) return true;
  char* end = nullptr;
  unsigned long long declared = std::strtoull(length.c_str(), &end, 10);
  if (end == length.c_str() || *end != '\0') return false;
  return declared == bodyLength;
}

// The downloads under way, by URL, with the views waiting for each (main
// thread only).
struct SharedDownload {
  std::shared_ptr<NQHTTPRequest> request;
  std::vector<std::weak_ptr<QVTImageView>> waiters;
};

std::unordered_map<std::string, SharedDownload>& downloadsUnderWay() {
  static auto* downloads = new std::unordered_map<std::string, SharedDownload>();
  return *downloads;
}

// A download listed under way that was not cancelled is one whose views are
// still to hear from it: one that finished has its completion on its way to
// the main thread (which takes it off the list), so a view asking again meanwhile
// waits for that completion instead of cancelling it and downloading again.
bool qvtDownloadIsLive(const NQHTTPRequest& request) { return !request.isCancelled(); }

// Downloads that ended, numbered in the order they ended, with the URLs of
// the latest ones (main thread only). A cache read that began before a
// download of its URL ended may have missed the body that download stored.
struct EndedDownloads {
  static constexpr size_t kKept = 512;
  uint64_t count = 0;
  std::unordered_map<std::string, uint64_t> latest;  // URL -> its last download's number
};

EndedDownloads& endedDownloads() {
  static auto* ended = new EndedDownloads();
  return *ended;
}

void noteDownloadEnded(const std::string& url) {
  auto& ended = endedDownloads();
  ended.latest[url] = ++ended.count;
  if (ended.latest.size() > 2 * EndedDownloads::kKept)
    std::erase_if(ended.latest, [&](const auto& e) { return e.second + EndedDownloads::kKept < ended.count; });
}

// Whether a download of the URL ended after the `since`th one ended.
bool downloadEndedSince(const std::string& url, uint64_t since) {
  const auto& ended = endedDownloads();
  const auto it = ended.latest.find(url);
  return it != ended.latest.end() && it->second > since;
}

}  // namespace

QVTImageView::QVTImageView(const ui::Rect& frame, bool changeBgColor, bool withBorder)
    : ui::ImageView(frame), changeBgColor_(changeBgColor), withBorder_(withBorder) {
  setClipsToBounds(true);
  setContentMode(ui::ContentMode::ScaleAspectFit);
  setPlaceholderBackground();
}

QVTImageView::~QVTImageView() {
  cancelImageDownload();
  delegate_.reset();
}

void QVTImageView::cancelImageDownload() {
  auto request = std::exchange(request_, nullptr);
  if (!request) return;
  auto& downloads = downloadsUnderWay();
  for (auto it = downloads.begin(); it != downloads.end(); ++it) {
    if (it->second.request != request) continue;
    std::erase_if(it->second.waiters, [this](const std::weak_ptr<QVTImageView>& w) {
      auto view = w.lock();
      return !view || view.get() == this;
    });
    // Others still wait for it: it goes on.
    if (!it->second.waiters.empty()) return;
    // Nobody waits now. One already asked of the service goes on to its end
    // (its picture kept in the cache): a row laid out again, a screen shown
    // again, asks for the same picture soon and waits for it instead of
    // asking a second time. One still queued is dropped.
    if (request->isExecuting()) return;
    downloads.erase(it);
    break;
  }
  request->clearDelegatesAndCancel();
}

std::weak_ptr<QVTImageView> QVTImageView::weakSelf() {
  return std::static_pointer_cast<QVTImageView>(shared_from_this());
}

void QVTImageView::setPlaceholderBackground() {
  setBackgroundColor(changeBgColor_ ? UIColorTheme::imagePlaceholderColor() : ui::Color::clearColor());
}

void QVTImageView::setLoadedBackground() {
  setBackgroundColor(changeBgColor_ ? UIColorTheme::imageDidLoadColor() : ui::Color::clearColor());
}

void QVTImageView::loadImageWithImageUrl(const std::optional<std::string>& url) {
  loadImageWithImageUrlStartASITask(url, true);
}

void QVTImageView::loadLocalImageWithImageUrl(const std::optional<std::string>& url) {
  loadImageWithImageUrlStartASITask(url, false);
}

void QVTImageView::loadImageWithImageUrlStartASITask(const std::optional<std::string>& url, bool startTask) {
  fnd::assertMainThread();
  if (!url) {
    resetImageView();
    return;
  }
  if (url != imageUrl_ && needReset_) resetImageView();
  // A download of another URL is let go; one of this URL goes on.
  if (request_) {
    const auto& downloads = downloadsUnderWay();
    const auto same = downloads.find(*url);
    if (same == downloads.end() || same->second.request != request_) cancelImageDownload();
  }
  // The URL the view already shows (a carousel asks for its pages' URLs on
  // every turn): nothing is read or decoded again; the reuse is told as a
  // cache hit tells it, on a later turn.
  const bool shown = imageDidLoad_ && image() && url == imageUrl_ && url == displayedImageUrl_;
  imageUrl_ = url;
  const uint64_t generation = ++loadGeneration_;
  if (shown) {
    std::weak_ptr<QVTImageView> weak = weakSelf();
    const std::string wanted = *url;
    fnd::dispatchMain([weak, wanted, generation] {
      auto self = weak.lock();
      if (!self || generation != self->loadGeneration_ || self->imageUrl_ != wanted) return;
      self->setLoadedBackground();
      if (auto d = self->delegate()) d->imageDidReuseInView(*self);
      self->imageDidLoad_ = true;
    });
    return;
  }
  const std::string wanted = *url;
  const std::optional<std::string> placeholderUrl = placeHolderImageUrl_;
  auto weak = weakSelf();
  const Place place = placeOfPicture();
  const uint64_t endedBefore = endedDownloads().count;
  fnd::dispatchGlobal([weak, wanted, placeholderUrl, startTask, generation, place, endedBefore] {
    // Off the main thread: only locals are computed here (the picture cache
    // is safe on any thread).
    auto& pictures = QVImageMemoryCache::shared();
    const auto cached = pictures.pictureForURL(wanted);
    ui::ImageRef image = cached.image;
    prepare(image, place);
    ui::ImageRef placeholder;
    if (!cached.stored && placeholderUrl) placeholder = pictures.pictureForURL(*placeholderUrl).image;
    bool hit = cached.stored;
    bool placeholderHit = placeholder != nullptr;
    fnd::dispatchMain(
        [weak, wanted, placeholderUrl, startTask, generation, hit, image, placeholderHit, placeholder, endedBefore] {
          auto self = weak.lock();
          // A read for a load that was followed by another one is dropped.
          if (!self || generation != self->loadGeneration_ || self->imageUrl_ != wanted) return;
          // Missed while a download of the URL ended (this view's own, asked
          // again by a list's reload, or another view's): the body is in the
          // cache now, so it is read again rather than downloaded again.
          if (!hit && startTask && downloadEndedSince(wanted, endedBefore)) {
            self->loadImageWithImageUrlStartASITask(wanted, startTask);
            return;
          }
          if (hit) {
            self->setImage(image);
            self->displayedImageUrl_ = wanted;
            self->setLoadedBackground();
            self->setNeedsDisplay();
            if (auto d = self->delegate()) d->imageDidReuseInView(*self);
            self->imageDidLoad_ = true;
            return;
          }
          if (placeholderHit) {
            self->setImage(placeholder);
            self->displayedImageUrl_ = placeholderUrl;
            self->replaceImage_ = true;
          }
          if (!startTask) self->cancelImageDownload();
          self->setPlaceholderBackground();
          if (startTask && self->imageUrl_) self->startASIImageTaskWithImageUrl(*self->imageUrl_);
        });
  });
}

QVTImageView::Place QVTImageView::placeOfPicture() const {
  return {bounds(), contentMode(), ui::Screen::main().scale()};
}

void QVTImageView::prepare(const ui::ImageRef& image, const Place& place) {
  // Off the main thread: the picture resized to its place before it is shown.
  if (image && !place.bounds.isEmpty())
    ui::prepareImageForDrawing(*image, ui::contentModeRect(place.mode, image->size(), place.bounds), place.scale);
}

void QVTImageView::resetImageView() {
  fnd::assertMainThread();
  setImage(localPlaceHolderImageFileName_.empty() ? nullptr : ui::Image::imageNamed(localPlaceHolderImageFileName_));
  imageUrl_.reset();
  displayedImageUrl_.reset();
  setPlaceholderBackground();
  imageDidLoad_ = false;
  setNeedsDisplay();
}

void QVTImageView::loadImageWithImageUrlCtdWithStartASITask(bool startTask) {
  fnd::assertMainThread();
  cancelImageDownload();
  setPlaceholderBackground();
  if (startTask && imageUrl_) startASIImageTaskWithImageUrl(*imageUrl_);
}

void QVTImageView::startASIImageTaskWithImageUrl(const std::string& urlString) {
  fnd::assertMainThread();
  auto& downloads = downloadsUnderWay();
  auto under = downloads.find(urlString);
  // Already waiting for this URL's download.
  if (request_ && under != downloads.end() && under->second.request == request_ && qvtDownloadIsLive(*request_)) return;
  cancelImageDownload();
  under = downloads.find(urlString);
  if (under != downloads.end() && under->second.request && qvtDownloadIsLive(*under->second.request)) {
    under->second.waiters.push_back(weakSelf());
    request_ = under->second.request;
    return;
  }
  auto url = fnd::URL::parse(urlString);
  if (!url) return;
  auto request = NQHTTPRequest::requestWithURL(*url);
  request->setMediumType(1);
  request->setTimeOutSeconds(60);
  request->setCachePolicy(NQCachePolicyNoRead);
  request->setCacheStoragePolicy(NQCacheStoragePermanent);
  std::weak_ptr<NQHTTPRequest> weakRequest = request;
  // The views waiting for the download when it ends, and its entry gone.
  auto takeWaiters = [weakRequest, urlString] {
    noteDownloadEnded(urlString);
    std::vector<std::weak_ptr<QVTImageView>> waiters;
    auto finished = weakRequest.lock();
    auto& downloads = downloadsUnderWay();
    auto it = downloads.find(urlString);
    if (finished && it != downloads.end() && it->second.request == finished) {
      waiters = std::move(it->second.waiters);
      downloads.erase(it);
    }
    return waiters;
  };
  request->setCompletionBlock([weakRequest, urlString, takeWaiters] {
    auto finished = weakRequest.lock();
    if (!finished) return;
    // Data usage is recorded for every download that completed.
    auto body = finished->responseData();
    double time = finished->timeSpent();
    float size = static_cast<float>(body ? body->size() : 0) / 1024.0f;
    FWStat::getInstance()->addStatObjectForType(
        fnd::Value::dict({{"type", "image" + qvtNetworkWord()}, {"time", time}, {"size", size}}), 13);
    for (const auto& waiter : takeWaiters())
      if (auto self = waiter.lock()) self->downloadDidComplete(finished, urlString);
  });
  // A failed download leaves the placeholder and records nothing.
  request->setFailedBlock([takeWaiters] { takeWaiters(); });
  request_ = request;
  downloads[urlString] = SharedDownload{request, {weakSelf()}};
  QVResourceLoader::loadImageRequest(request);
}

void QVTImageView::downloadDidComplete(const std::shared_ptr<NQHTTPRequest>& request, const std::string& urlString) {
  fnd::assertMainThread();
  fnd::URL original = request->originalURL().value_or(request->url());
  if (!imageUrl_ || original.absoluteString() != *imageUrl_) return;
  FWStat::getInstance()->addStatObjectForType(fnd::Value::dict({{"mediaType", "image"},
                                                                {"network", qvtNetworkWord()},
                                                                {"failed", false},
                                                                {"timeSpent", request->timeSpent()}}),
                                              10);
  auto body = request->responseData();
  if (qvtReplyIsWhole(*request, body ? body->size() : 0)) {
    imageDidLoadWithImageDataImageUrl(body, urlString);
    return;
  }
  // Never shown later from the cache either.
  NQDownloadCacheVyTools::removeCachedDataForURL(request->url());
  NQDownloadCacheVyTools::removeCachedDataForURL(original);
}

void QVTImageView::imageDidLoadWithImageDataImageUrl(const std::shared_ptr<fnd::Bytes>& data,
                                                     const std::string& urlString) {
  fnd::assertMainThread();
  if (!data || imageUrl_ != urlString) return;
  if (image() && displayedImageUrl_ == urlString) return;
  auto weak = weakSelf();
  const Place place = placeOfPicture();
  fnd::dispatchGlobal([weak, urlString, place] {
    // The cached copy is what gets shown: the cache stores WebP replies as JPEG.
    const auto cached = QVImageMemoryCache::shared().pictureForURL(urlString);
    if (!cached.stored) return;
    ui::ImageRef image = cached.image;
    prepare(image, place);
    fnd::dispatchMain([weak, urlString, image] {
      auto self = weak.lock();
      if (!self || self->imageUrl_ != urlString) return;
      std::shared_ptr<ui::ImageView> cover;
      if (self->replaceImage_) {
        // The new image covers the placeholder URL's image at once.
        if (auto parent = self->superview()) {
          cover = std::make_shared<ui::ImageView>(self->convertRectToView(self->bounds(), parent.get()));
          cover->setContentMode(self->contentMode());
          cover->setImage(image);
          parent->insertSubviewAbove(cover, self);
        }
        self->replaceImage_ = false;
      }
      const double d = self->fadeDuration();
      const bool throughZero = self->needReset_;
      ui::View::animate(
          d, [self, throughZero] { self->setAlpha(throughZero ? 0 : 1); },
          [weak, urlString, image, cover, d](bool) {
            auto view = weak.lock();
            if (!view) return;
            view->setImage(image);
            view->displayedImageUrl_ = urlString;
            view->imageDidLoad_ = true;
            ui::View::animate(
                d, [view] { view->setAlpha(1); },
                [weak, cover](bool) {
                  auto shown = weak.lock();
                  if (shown) {
                    shown->setLoadedBackground();
                    if (auto delegate = shown->delegate()) delegate->imageDidLoadedInView(*shown);
                    shown->setNeedsDisplay();
                  }
                  if (cover) cover->removeFromSuperview();
                });
          });
    });
  });
}

// Every test starts with no download under way.
RUXI_RESET_HOOK(QVTImageViewDownloads, 0) {
  endedDownloads() = EndedDownloads();
  auto downloads = std::move(downloadsUnderWay());
  downloadsUnderWay().clear();
  for (auto& [url, download] : downloads)
    if (download.request) download.request->clearDelegatesAndCancel();
}
