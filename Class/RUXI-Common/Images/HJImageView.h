// HJImageView: an image view of the second screen family over two caches: the
// networking extension's in-memory image cache and the URL-keyed file cache
// (WSDownloadCache). A load shows the placeholder, answers from memory at once,
// shows the file copy while the network reply is on its way, and writes every
// downloaded image into the file cache. While a load runs, a load of the same
// URL (or, without restImageViewbeforeLoad, of any URL) is refused.
//
// Results for a URL the view no longer shows are dropped: network replies and,
// as well, reads of the file cache that finish after another load began.
//
// Threading: main thread; decoding and file-cache work on global queues.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Net/URLRequest.h"
#include "Platform/UI/ImageView.h"

class HJImageView : public ui::ImageView {
 public:
  RUXI_CLASS(HJImageView, ui::ImageView)

  using ImageBlock = std::function<void(HJImageView& view, const ui::ImageRef& image)>;

  explicit HJImageView(const ui::Rect& frame = {},
                       const std::optional<std::string>& placeHolderImageName = std::nullopt);

  void loadImageWithUrl(const std::optional<std::string>& url) { loadImageWithUrlLocalImage(url, false); }
  void loadImageWithUrlLocalImage(const std::optional<std::string>& url, bool localImage);
  // The Boolean has no effect.
  void loadImageWithUrlLocalImageReuseCacheBlockSuccessBlockFailedBlock(const std::optional<std::string>& url,
                                                                        bool localImage, ImageBlock reuseCacheBlock,
                                                                        ImageBlock successBlock,
                                                                        ImageBlock failedBlock);
  void resetImageView();
  void setLocalImage(const ui::ImageRef& image);
  ui::ColorRef defaultBgColor() const;

  bool restImageViewbeforeLoad() const { return restImageViewbeforeLoad_; }
  void setRestImageViewbeforeLoad(bool v) { restImageViewbeforeLoad_ = v; }
  bool alwaysClearBgColor() const { return alwaysClearBgColor_; }
  void setAlwaysClearBgColor(bool v);
  bool gif() const { return gif_; }
  void setGif(bool v) { gif_ = v; }
  bool loading() const { return loading_; }
  const std::optional<std::string>& imageUrl() const { return imageUrl_; }
  const ui::ImageRef& placeHolderImage() const { return placeHolderImage_; }
  void setPlaceHolderImage(const ui::ImageRef& v) { placeHolderImage_ = v; }
  const std::shared_ptr<ui::ImageView>& maskImageView() const { return maskImageView_; }
  void setMaskImageView(const std::shared_ptr<ui::ImageView>& view);
  void addMaskImageViewWithImageName(const std::string& name);
  const ImageBlock& successBlock() const { return successBlock_; }
  const ImageBlock& failedBlock() const { return failedBlock_; }
  const std::optional<std::string>& placeholderImageName() const { return placeholderImageName_; }
  void setPlaceholderImageName(const std::optional<std::string>& v) { placeholderImageName_ = v; }

 private:
  std::weak_ptr<HJImageView> weakSelf();
  void handleSuccess(const std::optional<net::URLRequest>& request,
                     const std::shared_ptr<net::HTTPURLResponse>& response, const ui::ImageRef& image);
  void handleFailure();

  bool restImageViewbeforeLoad_ = true;
  bool alwaysClearBgColor_ = false;
  bool gif_ = false;
  bool loading_ = false;
  std::optional<std::string> imageUrl_;
  ui::ImageRef placeHolderImage_;
  std::shared_ptr<ui::ImageView> maskImageView_;
  ImageBlock successBlock_;
  ImageBlock failedBlock_;
  std::optional<std::string> placeholderImageName_;
  // Counts loads; the load a network reply last answered. A file-cache read is
  // shown only for the load it was made for and only before its reply.
  uint64_t loadGeneration_ = 0;
  uint64_t answeredGeneration_ = 0;
};
