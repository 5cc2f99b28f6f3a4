/*
 * Loads two pictures through one state machine per Picture: idle, loading, loaded, with unload
 * leading back to idle. load picks the source: the file cache through a global queue, or a
 * connection whose callbacks find their Picture by comparing connection pointers. Both ways end in
 * didLoad, which sets the flags and tells the delegate. The generation count guards the cache
 * reads, and dropping the connection pointer guards the downloads.
 */
#include "Class/Controllers/PostDetail/JXGalleryPhoto.h"

#include <utility>

#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/URLRequest.h"
#include "Platform/UI/Application.h"

namespace {
bool isWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }
}  // namespace

std::shared_ptr<JXGalleryPhoto> JXGalleryPhoto::initWithImage(const ui::ImageRef& image) {
  auto photo = std::make_shared<JXGalleryPhoto>();
  for (Picture* picture : {&photo->thumb_, &photo->fullsize_}) {
    picture->image = image;
    // The pictures are there: nothing is left to load.
    picture->loaded = image != nullptr;
  }
  return photo;
}

std::shared_ptr<JXGalleryPhoto> JXGalleryPhoto::initWithThumbnailUrlFullsizeUrlDelegate(
    const std::string& thumbUrl, const std::string& fullsizeUrl, const std::shared_ptr<JXGalleryPhotoDelegate>& d) {
  auto photo = std::make_shared<JXGalleryPhoto>();
  photo->useNetwork_ = true;
  photo->thumb_.url = thumbUrl;
  photo->fullsize_.url = fullsizeUrl;
  photo->delegate_ = d;
  return photo;
}

// With the flag off, load goes straight to loadFromCache, so neither the failure report nor a
// connection is ever set up.
std::shared_ptr<JXGalleryPhoto> JXGalleryPhoto::initWithThumbnailPathFullsizePathDelegate(
    const std::string& thumbPath, const std::string& fullsizePath, const std::shared_ptr<JXGalleryPhotoDelegate>& d) {
  auto photo = initWithThumbnailUrlFullsizeUrlDelegate(thumbPath, fullsizePath, d);
  photo->useNetwork_ = false;
  return photo;
}

// The delayed failure reports are registered under this pointer, so they are withdrawn before the
// object goes.
JXGalleryPhoto::~JXGalleryPhoto() {
  fnd::RunLoop::main().cancelPerforms(this);
  for (Picture* picture : {&thumb_, &fullsize_})
    if (auto connection = std::exchange(picture->connection, nullptr)) connection->cancel();
}

std::shared_ptr<JXGalleryPhoto> JXGalleryPhoto::selfRef() {
  return std::static_pointer_cast<JXGalleryPhoto>(shared_from_this());
}

// Gives null for a connection that unload has already let go, which makes the callbacks below
// ignore its late events.
JXGalleryPhoto::Picture* JXGalleryPhoto::pictureOf(const net::URLConnection& connection) {
  if (thumb_.connection.get() == &connection) return &thumb_;
  if (fullsize_.connection.get() == &connection) return &fullsize_;
  return nullptr;
}

void JXGalleryPhoto::load(Picture& picture) {
  fnd::assertMainThread();
  // A failed download leaves both flags clear, so the same picture can be asked for again; a
  // loaded one must be unloaded first.
  if (picture.loading || picture.loaded) return;
  if (!useNetwork_) {
    loadFromCache(picture);
    return;
  }
  // Scheduled before the cache check, so a cache hit gets the report too. The delegate is looked
  // up when the delay ends: after an unload, which clears it, nobody is told unless a new one was
  // set.
  fnd::RunLoop::main().performAfterDelay(this, kFailReportDelay, fnd::guard(this, [](JXGalleryPhoto& self) {
                                           if (auto d = self.delegate()) d->galleryPhotoFailLoad(self);
                                         }));
  if (WSDownloadCache::getInstance()->cacheDidExistWithUrlResource(picture.url, true)) {
    loadFromCache(picture);
    return;
  }
  if (auto d = delegate()) {
    if (picture.isThumb) {
      d->galleryPhotoWillLoadThumbnailFromUrl(*this, picture.url);
    } else {
      d->galleryPhotoWillLoadFullsizeFromUrl(*this, picture.url);
    }
  }
  // Only web addresses are fetched; anything else waits for the failure report.
  if (!isWebAddress(picture.url)) return;
  // The state is complete before start, so a callback finds the flag, an empty body and a status
  // of 0.
  picture.loading = true;
  picture.data = fnd::Bytes();
  picture.status = 0;
  picture.connection = net::URLConnection::make(net::URLRequest(picture.url), selfRef());
  picture.connection->start();
}

void JXGalleryPhoto::loadFromCache(Picture& picture) {
  if (auto d = delegate()) {
    if (picture.isThumb) {
      d->galleryPhotoWillLoadThumbnailFromPath(*this, picture.url);
    } else {
      d->galleryPhotoWillLoadFullsizeFromPath(*this, picture.url);
    }
  }
  picture.loading = true;
  // The number marks this read. If a load takes 1, an unload makes it 2 and a new load takes 3,
  // the first read comes back while loading is true again, but 1 is not 3 and its picture is
  // dropped.
  const uint64_t generation = ++picture.generation;
  const bool isThumb = picture.isThumb;
  const std::string key = picture.url;
  // Called on the main thread only.
  std::function<void(const ui::ImageRef&)> loaded =
      fnd::guard(this, [isThumb, generation](JXGalleryPhoto& self, const ui::ImageRef& image) {
        Picture& picture = isThumb ? self.thumb_ : self.fullsize_;
        if (picture.generation != generation || !picture.loading) return;
        self.didLoad(picture, image);
      });
  auto cache = WSDownloadCache::getInstance();
  fnd::dispatchGlobal([loaded, cache, key] {
    // Decoded here; the photo itself is only touched on the main thread.
    ui::ImageRef image = cache->imageWithUrl(key);
    fnd::dispatchMain([loaded, image] { loaded(image); });
  });
}

void JXGalleryPhoto::didLoad(Picture& picture, const ui::ImageRef& image) {
  picture.image = image;
  // The flags are settled before the delegate is called, so it sees the finished state from inside
  // its callback.
  picture.loaded = true;
  picture.loading = false;
  auto d = delegate();
  if (!d) return;
  if (picture.isThumb) {
    d->galleryPhotoDidLoadThumbnail(*this, image);
  } else {
    d->galleryPhotoDidLoadFullsize(*this, image);
  }
}

// The delegate is shared by both pictures: unloading one also silences the other until setDelegate
// is called again. The raised generation makes a cache read still under way stale.
void JXGalleryPhoto::unload(Picture& picture) {
  if (auto connection = std::exchange(picture.connection, nullptr)) connection->cancel();
  picture.data.reset();
  picture.loading = false;
  picture.loaded = false;
  picture.image.reset();
  ++picture.generation;
  delegate_.reset();
  updateActivityIndicator();
}

// Looks at both connections, so a finished thumbnail does not put the indicator out while this
// photo's full size is still downloading.
void JXGalleryPhoto::updateActivityIndicator() {
  ui::Application::shared().setNetworkActivityIndicatorVisible(thumb_.connection || fullsize_.connection);
}

void JXGalleryPhoto::connectionDidReceiveResponse(net::URLConnection& connection,
                                                  const net::HTTPURLResponseRef& response) {
  Picture* picture = pictureOf(connection);
  if (!picture) return;
  // A further response on the same connection starts the body afresh, so bytes of two answers
  // never mix. No response counts as status 0, which fails the 2xx test at the end.
  picture->data = fnd::Bytes();
  picture->status = response ? response->statusCode() : 0;
  ui::Application::shared().setNetworkActivityIndicatorVisible(true);
}

void JXGalleryPhoto::connectionDidReceiveData(net::URLConnection& connection, const fnd::Bytes& data) {
  Picture* picture = pictureOf(connection);
  if (!picture || !picture->data) return;
  picture->data->insert(picture->data->end(), data.begin(), data.end());
  ui::Application::shared().setNetworkActivityIndicatorVisible(true);
}

void JXGalleryPhoto::connectionDidFinishLoading(net::URLConnection& connection) {
  Picture* picture = pictureOf(connection);
  if (!picture) return;
  auto self = selfRef();  // the delegate may drop the photo
  fnd::Bytes data = picture->data ? std::move(*picture->data) : fnd::Bytes();
  const bool answered = picture->status >= 200 && picture->status < 300;
  // Let go before the indicator is worked out, or this finished download would still count as
  // running.
  picture->connection.reset();
  picture->data.reset();
  updateActivityIndicator();
  ui::ImageRef image = answered && !data.empty() ? ui::Image::fromData(data) : nullptr;
  if (!image) {
    // An error page or a body that is no picture is not a picture: nothing is
    // stored and the failure report comes as for a lost connection.
    picture->loading = false;
    return;
  }
  // Reached only by bytes that decoded as a picture. They are stored under the address that load
  // checks, so the next load of it can come from the cache.
  WSDownloadCache::getInstance()->saveDataHeadersForUrl(data, fnd::Value(fnd::Dictionary()), picture->url);
  didLoad(*picture, image);
}

// The delegate is not told here; it hears through the report that load scheduled. Clearing loading
// lets the picture be tried again before then.
void JXGalleryPhoto::connectionDidFailWithError(net::URLConnection& connection, const fnd::ErrorRef&) {
  Picture* picture = pictureOf(connection);
  if (!picture) return;
  picture->connection.reset();
  picture->data.reset();
  picture->loading = false;
  updateActivityIndicator();
}
