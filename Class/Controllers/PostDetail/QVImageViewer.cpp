/*
 * Shows one picture over the application window and animates it between two frames the caller
 * gives. The view method stores the URL and frames, builds the views if none exist, starts the
 * load and animates in; close animates back, then drops the views. Both depend on showing(), which
 * asks whether the container is in a window, and close also on closing_, which blocks a second
 * close. A long press works from the stored URL and the download cache, not from the picture on
 * screen.
 */
#include "Class/Controllers/PostDetail/QVImageViewer.h"

#include "Class/Controllers/RUXI-Common/QVAppWindow.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Images/HJImageView.h"
#include "Class/RUXI-Common/Images/QVSavedPhotosAlbumHandler.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/LongPressGestureRecognizer.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {
constexpr const char* kSavedMessage = "已保存至手机相册";
constexpr const char* kSaveFailedMessage = "保存至手机相册失败";
constexpr const char* kStillDownloadingMessage = "正在下载清晰大图";

}  // namespace

std::shared_ptr<QVImageViewer> QVImageViewer::getInstance() {
  auto viewer = sharedInstance<QVImageViewer>();
  // Observed for the viewer's whole life, from its first use on.
  static const bool observing = [&viewer] {
    // The static's initializer runs only once, so later calls add no second observer. The token
    // sits in a member that dropContainer and resetForTesting leave alone, because nothing would
    // register it again.
    viewer->backgroundToken_ = fnd::NotificationCenter::defaultCenter().observe(
        fnd::kApplicationDidEnterBackgroundNotification,
        fnd::guard(viewer, [](QVImageViewer& self, const fnd::Notification&) { self.close(); }));
    return true;
  }();
  (void)observing;
  return viewer;
}

bool QVImageViewer::showing() const { return containerView_ && containerView_->window() != nullptr; }

void QVImageViewer::buildContainer(const ui::Rect& bounds) {
  containerView_ = std::make_shared<ui::View>(bounds);
  containerView_->setBackgroundColor(ui::Color::clearColor());
  containerView_->setTag(kContainerTag);
  UIViewVyTouch::addTargetTapAction(*containerView_, nullptr,
                                    fnd::guard(this, [](QVImageViewer& self, const fnd::ObjectRef&) { self.close(); }),
                                    "close");

  bgView_ = std::make_shared<ui::View>(containerView_->bounds());
  bgView_->setBackgroundColor(ui::Color::blackColor());
  // Backdrop, picture and spinner all refuse touches, so a tap or long press anywhere lands on the
  // container, which handles both.
  bgView_->setUserInteractionEnabled(false);

  imageView_ = std::make_shared<HJImageView>(ui::Rect{});
  imageView_->setAlwaysClearBgColor(true);
  imageView_->setUserInteractionEnabled(false);
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);

  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::WhiteLarge);
  spinner_->setFrame(containerView_->bounds());
  spinner_->setUserInteractionEnabled(false);

  containerView_->addSubview(bgView_);
  containerView_->addSubview(imageView_);
  containerView_->addSubview(spinner_);

  auto longPress = std::make_shared<ui::LongPressGestureRecognizer>();
  // The recognizer owns this callback, so capturing it strongly would form a cycle and neither
  // would be freed.
  std::weak_ptr<ui::LongPressGestureRecognizer> weakPress = longPress;
  longPress->addTarget(nullptr,
                       "longPressed:", fnd::guard(this, [weakPress](QVImageViewer& self, const fnd::ObjectRef&) {
                         auto press = weakPress.lock();
                         // A long press also reports later states, such as its end; acting on
                         // Began alone saves once per press.
                         if (press && press->state() == ui::GestureState::Began) self.longPressed();
                       }));
  containerView_->addGestureRecognizer(longPress);
}

void QVImageViewer::viewFullScreenImageWithImageUrlPlaceHolderImageStartFrameEndFrameAnimated(
    const std::optional<std::string>& imageUrl, const ui::ImageRef&, const ui::Rect& startFrame,
    const ui::Rect& endFrame, bool) {
  fnd::assertMainThread();
  // A closing viewer still counts as showing, since its container stays in the window until the
  // animation completes. A request made during those 0.3 seconds is therefore dropped too.
  if (showing()) return;
  auto window = QVAppWindow::applicationWindow();
  if (!window) return;
  imageUrl_ = imageUrl;
  startFrame_ = startFrame;
  endFrame_ = endFrame;
  closing_ = false;
  if (!containerView_) buildContainer(window->bounds());
  window->addSubview(containerView_);

  bgView_->setAlpha(0);
  imageView_->setFrame(startFrame_);
  const std::string url = imageUrl_.value_or("");
  if (!WSDownloadCache::getInstance()->cacheDidExistWithUrlResource(url, true)) {
    spinner_->startAnimating();
  }
  // The spinner stops on success and failure alike; the completion holds the
  // spinner, not the viewer.
  std::weak_ptr<ui::ActivityIndicatorView> weakSpinner = spinner_;
  auto done = [weakSpinner](HJImageView&, const ui::ImageRef&) {
    if (auto spinner = weakSpinner.lock()) spinner->stopAnimating();
  };
  imageView_->setRestImageViewbeforeLoad(false);
  imageView_->loadImageWithUrlLocalImageReuseCacheBlockSuccessBlockFailedBlock(imageUrl_, false, {}, done, done);

  auto self = std::static_pointer_cast<QVImageViewer>(shared_from_this());
  ui::View::animate(kAnimationDuration, [self] {
    ui::Application::shared().setStatusBarHidden(true);
    self->bgView_->setAlpha(1);
    self->imageView_->setFrame(self->endFrame_);
  });
}

void QVImageViewer::close() {
  if (!showing() || closing_) return;
  closing_ = true;
  auto self = std::static_pointer_cast<QVImageViewer>(shared_from_this());
  // resetForTesting can drop this container mid-animation and a new showing can build another. The
  // pointers then differ, and the late completion leaves the new views alone.
  auto container = containerView_;
  ui::View::animate(
      kAnimationDuration,
      [self] {
        ui::Application::shared().setStatusBarHidden(false);
        self->bgView_->setAlpha(0);
        self->imageView_->setFrame(self->startFrame_);
      },
      [self, container](bool) {
        // Only the container this close began with is dropped.
        if (self->containerView_ == container) self->dropContainer();
      });
}

// The four views go together, so buildContainer can be decided by containerView_ alone. Clearing
// closing_ here lets the next showing be closed.
void QVImageViewer::dropContainer() {
  if (containerView_) containerView_->removeFromSuperview();
  containerView_.reset();
  bgView_.reset();
  imageView_.reset();
  spinner_.reset();
  closing_ = false;
}

void QVImageViewer::longPressed() {
  const std::string url = imageUrl_.value_or("");
  // The cache is asked at the moment of the press. A missing or empty URL skips the lookup and
  // ends in the same "still downloading" alert as a picture not yet cached.
  auto image = url.empty() ? nullptr : WSDownloadCache::getInstance()->imageWithUrl(url);
  if (!image) {
    TZAlertCenter::postAlertWithMessage(kStillDownloadingMessage);
    return;
  }
  const bool saved = QVSavedPhotosAlbumHandler::savePhotoToAlbum(image);
  TZAlertCenter::postAlertWithMessage(saved ? kSavedMessage : kSaveFailedMessage);
}

void QVImageViewer::resetForTesting() {
  dropContainer();
  imageUrl_.reset();
  startFrame_ = {};
  endFrame_ = {};
}

RUXI_RESET_HOOK(QVImageViewer, 20) {
  // A null result means there is nothing to reset. Calling getInstance here instead would also
  // register the background observer.
  if (auto viewer = QVSingletonObject::madeInstance<QVImageViewer>()) viewer->resetForTesting();
}
