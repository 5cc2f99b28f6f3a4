// JXGalleryPhoto: the loader of one gallery photo's two pictures (a thumbnail
// and the full size). With the network, a picture already in the file cache is
// read from it, any other one is downloaded (http and https only) and stored in
// the file cache under its address; without, the two strings are file-cache
// keys only. Ten seconds after a network load starts the delegate hears that it
// failed, whatever came of it, so a page never spins for ever.
//
// Main thread only; the file-cache reads and decoding run on a global queue and
// their pictures are applied on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/UI/Image.h"

class JXGalleryPhoto;

class JXGalleryPhotoDelegate {
 public:
  virtual ~JXGalleryPhotoDelegate() = default;
  virtual void galleryPhotoDidLoadThumbnail(JXGalleryPhoto& photo, const ui::ImageRef& image) = 0;
  virtual void galleryPhotoDidLoadFullsize(JXGalleryPhoto& photo, const ui::ImageRef& image) = 0;
  virtual void galleryPhotoWillLoadThumbnailFromUrl(JXGalleryPhoto& photo, const std::string& url) {}
  virtual void galleryPhotoWillLoadFullsizeFromUrl(JXGalleryPhoto& photo, const std::string& url) {}
  virtual void galleryPhotoWillLoadThumbnailFromPath(JXGalleryPhoto& photo, const std::string& path) {}
  virtual void galleryPhotoWillLoadFullsizeFromPath(JXGalleryPhoto& photo, const std::string& path) {}
  virtual void galleryPhotoFailLoad(JXGalleryPhoto& photo) {}
};

class JXGalleryPhoto : public fnd::Object, public net::URLConnectionDelegate {
 public:
  static constexpr double kFailReportDelay = 10;

  RUXI_CLASS(JXGalleryPhoto, fnd::Object)

  // Both pictures are the image (counted as loaded); nothing is fetched.
  static std::shared_ptr<JXGalleryPhoto> initWithImage(const ui::ImageRef& image);
  static std::shared_ptr<JXGalleryPhoto> initWithThumbnailUrlFullsizeUrlDelegate(
      const std::string& thumbUrl, const std::string& fullsizeUrl, const std::shared_ptr<JXGalleryPhotoDelegate>& d);
  static std::shared_ptr<JXGalleryPhoto> initWithThumbnailPathFullsizePathDelegate(
      const std::string& thumbPath, const std::string& fullsizePath, const std::shared_ptr<JXGalleryPhotoDelegate>& d);
  JXGalleryPhoto() = default;
  ~JXGalleryPhoto() override;

  void loadThumbnail() { load(thumb_); }
  void loadFullsize() { load(fullsize_); }
  // Cancel the download, drop the picture and the flags, and forget the delegate.
  void unloadThumbnail() { unload(thumb_); }
  void unloadFullsize() { unload(fullsize_); }

  unsigned long tag = 0;
  bool useNetwork() const { return useNetwork_; }
  const std::string& thumbUrl() const { return thumb_.url; }
  const std::string& fullsizeUrl() const { return fullsize_.url; }
  const ui::ImageRef& thumbnail() const { return thumb_.image; }
  const ui::ImageRef& fullsize() const { return fullsize_.image; }
  bool isThumbLoading() const { return thumb_.loading; }
  bool hasThumbLoaded() const { return thumb_.loaded; }
  bool isFullsizeLoading() const { return fullsize_.loading; }
  bool hasFullsizeLoaded() const { return fullsize_.loaded; }
  std::shared_ptr<JXGalleryPhotoDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<JXGalleryPhotoDelegate>& d) { delegate_ = d; }

  // ---- net::URLConnectionDelegate ----
  void connectionDidReceiveResponse(net::URLConnection& connection, const net::HTTPURLResponseRef& response) override;
  void connectionDidReceiveData(net::URLConnection& connection, const fnd::Bytes& data) override;
  void connectionDidFinishLoading(net::URLConnection& connection) override;
  void connectionDidFailWithError(net::URLConnection& connection, const fnd::ErrorRef& error) override;

 private:
  struct Picture {
    bool isThumb = false;
    std::string url{};
    ui::ImageRef image{};
    bool loading = false;
    bool loaded = false;
    // Bumped by every load and unload: a late cache read of an older load is dropped.
    uint64_t generation = 0;
    int status = 0;
    std::optional<fnd::Bytes> data{};
    std::shared_ptr<net::URLConnection> connection{};
  };
  std::shared_ptr<JXGalleryPhoto> selfRef();
  Picture* pictureOf(const net::URLConnection& connection);
  void load(Picture& picture);
  void loadFromCache(Picture& picture);
  void unload(Picture& picture);
  void didLoad(Picture& picture, const ui::ImageRef& image);
  void updateActivityIndicator();

  bool useNetwork_ = false;
  Picture thumb_{.isThumb = true};
  Picture fullsize_;
  std::weak_ptr<JXGalleryPhotoDelegate> delegate_;
};
