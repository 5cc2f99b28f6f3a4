// WSTableImageLoader: fetches one URL's image data for a table row and hands
// it to its delegate: at once (inside loadImage) when the response cache holds
// the URL, else by a request that may also be answered from the cache, with two
// retries on time-out. Status 200 delivers the body; anything else, and every
// failure, tells the delegate of the failure.
//
// Threading: main thread only; the request calls back on the main thread.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-network/NQ/NQHTTPRequestDelegate.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

class WSTableImageLoader;

class WSTableImageLoaderDelegate {
 public:
  virtual ~WSTableImageLoaderDelegate() = default;
  virtual void imageDidLoadWithCallerImageData(WSTableImageLoader& caller, const fnd::Bytes& imageData) {}
  virtual void imageDidFailWithCaller(WSTableImageLoader& caller) {}
};

class WSTableImageLoader : public fnd::Object, public NQHTTPRequestDelegate {
 public:
  RUXI_CLASS(WSTableImageLoader, fnd::Object)

  WSTableImageLoader() = default;
  ~WSTableImageLoader() override;

  std::shared_ptr<WSTableImageLoaderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<WSTableImageLoaderDelegate>& d) { delegate_ = d; }
  const std::string& imageUrl() const { return imageUrl_; }
  void setImageUrl(const std::string& v) { imageUrl_ = v; }
  // The table row served, as the caller gave it (section, row).
  const fnd::Value& indexPath() const { return indexPath_; }
  void setIndexPath(const fnd::Value& v) { indexPath_ = v; }
  const NQHTTPRequestRef& request() const { return request_; }

  void loadImage();
  void cancelDownload();

  bool respondsToSelector(std::string_view selector) const override;
  void requestFinished(const NQHTTPRequestRef& request) override;
  void requestFailed(const NQHTTPRequestRef& request) override;

 private:
  std::weak_ptr<WSTableImageLoaderDelegate> delegate_;
  std::string imageUrl_;
  fnd::Value indexPath_;
  NQHTTPRequestRef request_;
};
