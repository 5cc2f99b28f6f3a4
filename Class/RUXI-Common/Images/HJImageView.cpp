/*
 * Loads an image for a URL from up to two sources that race each other. Each accepted load stores
 * its URL, takes a new generation number and sends a request through the networking extension; if
 * the image is in the file cache but not in memory, it also starts a file read on a global queue.
 * Both report to handleSuccess(), where a missing request marks the file copy. The generation
 * numbers decide whether a late file read may still be shown. Callbacks hold the view weakly, so a
 * running load does not keep it alive.
 */
#include "Class/RUXI-Common/Images/HJImageView.h"

#include "Class/RUXI-Common/Images/UIImageView+JMNetworking.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Platform/Foundation/Dispatch.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyNetwork.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"

namespace {

// The request URL a view's URL string becomes.
std::string hjRequestURL(const std::string& url) {
  // The same conversion serves the outgoing request and the check in handleSuccess(), so a reply
  // is matched in the form in which it was sent. A string that gives no network URL is used
  // unchanged.
  auto network = NSStringVyNetwork::networkURL(url);
  return network ? network->absoluteString() : url;
}

}  // namespace

HJImageView::HJImageView(const ui::Rect& frame, const std::optional<std::string>& placeHolderImageName)
    : ui::ImageView(frame), placeholderImageName_(placeHolderImageName) {
  setContentMode(ui::ContentMode::ScaleToFill);
  setBackgroundColor(ui::Color::clearColor());
}

std::weak_ptr<HJImageView> HJImageView::weakSelf() { return std::static_pointer_cast<HJImageView>(shared_from_this()); }

ui::ColorRef HJImageView::defaultBgColor() const {
  return alwaysClearBgColor_ ? ui::Color::clearColor() : UIColorJX::JXImageBgColor();
}

void HJImageView::setAlwaysClearBgColor(bool v) {
  // Switching this off does not recolour the view at once; defaultBgColor() is next applied by a
  // load without a file copy or by a failure.
  alwaysClearBgColor_ = v;
  if (v) setBackgroundColor(ui::Color::clearColor());
}

void HJImageView::setMaskImageView(const std::shared_ptr<ui::ImageView>& view) {
  if (view == maskImageView_) return;
  maskImageView_ = view;
  if (!view) return;
  // The mask lies over the whole image view, so it must not take the touches meant for what is
  // below it.
  view->setUserInteractionEnabled(false);
  addSubview(view);
  UIViewVyAutoresizing::fullfillPrarentView(*view);
}

void HJImageView::addMaskImageViewWithImageName(const std::string& name) {
  auto mask = std::make_shared<ui::ImageView>(bounds());
  mask->setContentMode(ui::ContentMode::ScaleAspectFill);
  mask->setImage(ui::Image::imageNamed(name));
  setMaskImageView(mask);
}

void HJImageView::resetImageView() {
  successBlock_ = nullptr;
  failedBlock_ = nullptr;
  setImage(nullptr);
  setBackgroundColor(ui::Color::clearColor());
}

void HJImageView::setLocalImage(const ui::ImageRef& image) {
  setImage(image);
  loading_ = false;
  // With no URL stored, a late network image or file read for the earlier URL fails its comparison
  // and cannot replace the local image.
  imageUrl_.reset();
  setBackgroundColor(ui::Color::clearColor());
}

void HJImageView::loadImageWithUrlLocalImage(const std::optional<std::string>& url, bool localImage) {
  loadImageWithUrlLocalImageReuseCacheBlockSuccessBlockFailedBlock(url, localImage, nullptr, nullptr, nullptr);
}

void HJImageView::loadImageWithUrlLocalImageReuseCacheBlockSuccessBlockFailedBlock(
    const std::optional<std::string>& url, bool, ImageBlock reuseCacheBlock, ImageBlock successBlock,
    ImageBlock failedBlock) {
  if (!url) {
    resetImageView();
    return;
  }
  // The blocks are stored before the check for a running load. A call refused below has therefore
  // already replaced them, and the running load reports to the newer caller.
  successBlock_ = std::move(successBlock);
  failedBlock_ = std::move(failedBlock);
  // With the reset flag on, a different URL goes ahead even during a load. The same URL is refused
  // while loading and loaded again otherwise.
  if (url != imageUrl_ && restImageViewbeforeLoad_) {
    // The reset also drops the blocks just stored: they are not told of this load.
    resetImageView();
  } else if (loading_) {
    return;
  }
  imageUrl_ = url;
  // Comparing URLs alone is not enough: after loads of A, B and A again, the first read of A
  // matches the URL, but its generation 1 differs from the current 3.
  const uint64_t generation = ++loadGeneration_;
  net::URLRequest request(hjRequestURL(*url));
  auto memoryImage = UIImageViewJMNetworking::sharedJMImageCache()->cachedImageForRequest(request);
  auto fileCache = WSDownloadCache::getInstance();
  bool fileCached = fileCache->cacheDidExistWithUrlResource(*url, true);
  // Runs before this call returns. The image is null when only the file cache has the picture.
  if (fileCached && reuseCacheBlock) reuseCacheBlock(*this, memoryImage);
  ui::ImageRef placeholder = placeholderImageName_ ? ui::Image::imageNamed(*placeholderImageName_) : placeHolderImage_;
  loading_ = true;
  auto weak = weakSelf();
  // Three cases: with no file copy the default background shows during the wait, with a file copy
  // only the file is read, and with both copies no read is started.
  if (!fileCached) {
    setBackgroundColor(defaultBgColor());
  } else if (!memoryImage) {
    const std::string wanted = *url;
    fnd::dispatchGlobal([weak, wanted, fileCache, generation] {
      ui::ImageRef image = fileCache->imageWithUrl(wanted);
      fnd::dispatchMain([weak, wanted, image, generation] {
        auto self = weak.lock();
        // A file read for a URL the view no longer shows, or one that ends after
        // the network reply was shown, is dropped.
        if (!self || self->imageUrl_ != wanted || generation != self->loadGeneration_ ||
            self->answeredGeneration_ == generation)
          return;
        // Passing no request skips the URL check and the write back to the file cache. It also
        // leaves answeredGeneration_ alone, so the network reply can still replace this image and
        // run the success block again.
        self->handleSuccess(std::nullopt, nullptr, image);
      });
    });
  }
  UIImageViewJMNetworking::setJMImageWithURLRequestPlaceholderImageSuccessFailure(
      *this, request, placeholder,
      [weak](const std::optional<net::URLRequest>& r, const std::shared_ptr<net::HTTPURLResponse>& response,
             const ui::ImageRef& image) {
        if (auto self = weak.lock()) self->handleSuccess(r, response, image);
      },
      [weak](const std::optional<net::URLRequest>&, const std::shared_ptr<net::HTTPURLResponse>&,
             const fnd::ErrorRef&) {
        if (auto self = weak.lock()) self->handleFailure();
      });
}

void HJImageView::handleSuccess(const std::optional<net::URLRequest>& request,
                                const std::shared_ptr<net::HTTPURLResponse>& response, const ui::ImageRef& image) {
  loading_ = false;
  if (request) {
    if (!imageUrl_ || request->url() != hjRequestURL(*imageUrl_)) return;
    // Marks this load as answered. If load 3 gets its reply first, its file read later finds 3
    // here and is dropped, so the older copy does not cover the newer one.
    answeredGeneration_ = loadGeneration_;
    fnd::Value headers = response ? fnd::Value(response->allHeaderFields()) : fnd::Value();
    auto fileCache = WSDownloadCache::getInstance();
    std::string key = request->url();
    fnd::dispatchGlobal([fileCache, image, headers, key] { fileCache->saveImageHeadersForUrl(image, headers, key); });
  }
  setImage(image);
  setBackgroundColor(ui::Color::clearColor());
  if (successBlock_) {
    // A copy is called because the block may start another load or reset the view, which would
    // replace the stored function while it runs.
    auto block = successBlock_;
    block(*this, image);
  }
}

void HJImageView::handleFailure() {
  loading_ = false;
  setBackgroundColor(defaultBgColor());
  if (failedBlock_) {
    auto block = failedBlock_;
    // Failure is reported with a null image, again through a copy of the block.
    block(*this, nullptr);
  }
}
