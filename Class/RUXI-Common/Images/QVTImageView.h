// QVTImageView: an image view that shows a server image by URL: from the
// response cache when it holds the URL (at once, "reuse"), otherwise by a
// download through the resource loader's image queue that must arrive whole
// before it is shown, fading in over the placeholder. Loads record statistics
// (type 13 for every finished download, type 10 for one still wanted).
//
// A reply is whole when its status is 2xx, its body is not empty and, when it
// names a "Content-Length" and no content encoding was applied, the body has
// that length; any other reply for the current URL is not shown and its cache
// entries (by URL and by URL before redirects) are removed. Results that arrive
// for a URL the view no longer wants (a download, or a cache read that finishes
// after another load began) are dropped, never painted over the newer image.
//
// Pictures come through the shared picture cache (QVImageMemoryCache): a URL
// whose stored body was decoded before, by this view or another, is not decoded
// again. A URL asked for while its download is under way (a carousel's page and
// its copy, an avatar in a header and on a card) waits for that download
// instead of starting another; the download is cancelled only when every view
// waiting for it has let it go.
//
// Threading: main thread only; cache reads and image decoding run on global
// queues and their results are applied on the main queue.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/ImageView.h"

class NQHTTPRequest;
class QVTImageView;

class QVTImageViewDelegate {
 public:
  virtual ~QVTImageViewDelegate() = default;
  // A downloaded image has finished fading in.
  virtual void imageDidLoadedInView(QVTImageView& view) {}
  // An image was shown straight from the cache.
  virtual void imageDidReuseInView(QVTImageView& view) {}
};

class QVTImageView : public ui::ImageView {
 public:
  RUXI_CLASS(QVTImageView, ui::ImageView)

  explicit QVTImageView(const ui::Rect& frame = {}, bool changeBgColor = true, bool withBorder = false);
  ~QVTImageView() override;

  // ---- Loading ----
  // nil resets the view. Same as loadImageWithImageUrlStartASITask(url, true).
  void loadImageWithImageUrl(const std::optional<std::string>& url);
  // Shows the URL only when the cache holds it; never downloads.
  void loadLocalImageWithImageUrl(const std::optional<std::string>& url);
  void loadImageWithImageUrlStartASITask(const std::optional<std::string>& url, bool startTask);
  void loadImage() { loadImageWithImageUrl(imageUrl_); }
  void resetImageView();
  // Cancels the download, shows the placeholder background and, when asked,
  // downloads the current URL again.
  void loadImageWithImageUrlCtdWithStartASITask(bool startTask);
  // Downloads the URL, or waits for its download already under way.
  void startASIImageTaskWithImageUrl(const std::string& url);
  // Lets the view's download go (cancelled when no other view waits for it).
  void cancelImageDownload();
  void imageDidLoadWithImageDataImageUrl(const std::shared_ptr<fnd::Bytes>& data, const std::string& url);

  // ---- Properties ----
  bool transitionAnimated() const { return transitionAnimated_; }
  void setTransitionAnimated(bool v) { transitionAnimated_ = v; }
  bool imageDidLoad() const { return imageDidLoad_; }
  bool changeBgColor() const { return changeBgColor_; }
  void setChangeBgColor(bool v) { changeBgColor_ = v; }
  bool withBorder() const { return withBorder_; }
  void setWithBorder(bool v) { withBorder_ = v; }
  bool needReset() const { return needReset_; }
  void setNeedReset(bool v) { needReset_ = v; }
  bool replaceImage() const { return replaceImage_; }
  std::shared_ptr<QVTImageViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVTImageViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<NQHTTPRequest>& request() const { return request_; }
  const std::optional<std::string>& imageUrl() const { return imageUrl_; }
  void setImageUrl(const std::optional<std::string>& v) { imageUrl_ = v; }
  const std::optional<std::string>& placeHolderImageUrl() const { return placeHolderImageUrl_; }
  void setPlaceHolderImageUrl(const std::optional<std::string>& v) { placeHolderImageUrl_ = v; }
  const std::string& localPlaceHolderImageFileName() const { return localPlaceHolderImageFileName_; }
  void setLocalPlaceHolderImageFileName(const std::string& v) { localPlaceHolderImageFileName_ = v; }
  const std::optional<std::string>& displayedImageUrl() const { return displayedImageUrl_; }

  // The fade of a downloaded image, in seconds, each way.
  double fadeDuration() const { return transitionAnimated_ ? 0.1 : 0; }

 private:
  // Where a picture will be drawn (its device size), read on the main thread.
  struct Place {
    ui::Rect bounds;
    ui::ContentMode mode;
    double scale;
  };
  Place placeOfPicture() const;
  static void prepare(const ui::ImageRef& image, const Place& place);
  std::weak_ptr<QVTImageView> weakSelf();
  void setPlaceholderBackground();
  void setLoadedBackground();
  // Runs on the main queue when the download of `url` has ended.
  void downloadDidComplete(const std::shared_ptr<NQHTTPRequest>& request, const std::string& url);

  bool transitionAnimated_ = true;
  bool imageDidLoad_ = false;
  bool changeBgColor_ = true;
  bool withBorder_ = false;
  bool needReset_ = true;
  bool replaceImage_ = false;
  std::weak_ptr<QVTImageViewDelegate> delegate_;
  std::shared_ptr<NQHTTPRequest> request_;
  std::optional<std::string> imageUrl_;
  std::optional<std::string> placeHolderImageUrl_;
  std::string localPlaceHolderImageFileName_;
  std::optional<std::string> displayedImageUrl_;
  // Counts loads, so a cache read of an earlier load is recognised when it ends.
  uint64_t loadGeneration_ = 0;
};
