/*
 * Animates a picture between the frame of a tapped view and a centred square as wide as the
 * button, taking the picture from the cache or a download. Both start methods choose the picture,
 * set whether the caller's left bar button gets disabled, and then meet in startShowingFromView.
 * The button should already be in its window by then, because the tapped view's frame is converted
 * to the button's coordinates. closing_ is never cleared once set, so an instance closes only
 * once.
 */
#include "Class/Controllers/PostDetail/QVPreviewImageButton.h"

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Class/RUXI-network/WebServicesCore/UIImage+WebService.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {
constexpr const char* kLogoImageName = "feeddetail_viewimage_ruxilogo";
constexpr const char* kCloseActionName = "dismissFullscreen";
}  // namespace

// Use this rather than the constructor alone: the animations use logoView_ without a null check,
// and only buildViews sets it.
std::shared_ptr<QVPreviewImageButton> QVPreviewImageButton::initWithFrame(const ui::Rect& frame) {
  auto button = std::make_shared<QVPreviewImageButton>(frame);
  button->buildViews();
  return button;
}

QVPreviewImageButton::QVPreviewImageButton(const ui::Rect& frame) : ui::Button(frame) {
  setBackgroundColor(ui::Color::blackColor());
  // Starts invisible, so adding the button to the window shows nothing until the show animation
  // raises the alpha to 1.
  setAlpha(0);
}

std::shared_ptr<QVPreviewImageButton> QVPreviewImageButton::selfRef() {
  return std::static_pointer_cast<QVPreviewImageButton>(shared_from_this());
}

// A height of exactly 480 counts as short. With a logo 40 points high, a 480-point screen gives
// 480 - 1.7 * 40 = 412, and a 568-point screen gives 568 - 2.2 * 40 = 480.
double QVPreviewImageButton::logoTopForScreenHeightLogoHeight(double screenHeight, double logoHeight) {
  const double lift = screenHeight <= 480 ? kLogoLiftShortScreen : kLogoLiftTallScreen;
  return screenHeight - lift * logoHeight;
}

void QVPreviewImageButton::buildViews() {
  // The picture keeps what it shows until a new one arrives: a small picture
  // stays visible until the large one replaces it.
  auto picture = std::make_shared<QVTImageView>(ui::Rect{});
  picture->setNeedReset(false);
  picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  // The picture and the logo ignore touches, so a tap on either one counts as a tap on the button.
  picture->setUserInteractionEnabled(false);
  // This member is weak. The local pointer keeps the picture alive until addSubview below hands it
  // to the view tree.
  previewImageView_ = picture;

  auto logoImage = ui::Image::imageNamed(kLogoImageName);
  logoView_ = std::make_shared<ui::ImageView>(logoImage);
  logoView_->setContentMode(ui::ContentMode::Center);
  logoView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  logoView_->setAlpha(0);
  logoView_->setUserInteractionEnabled(false);
  // Without a logo image the size is zero and the logo view stays empty, but it still exists for
  // the animations.
  const ui::Size logoSize = logoImage ? logoImage->size() : ui::Size{};
  const double top = logoTopForScreenHeightLogoHeight(UIDeviceTools::screenHeight(), logoSize.height);
  logoView_->setFrame({(bounds().width() - logoSize.width) / 2, top, logoSize.width, logoSize.height});

  // The logo goes in first, so the picture is drawn over it where the two overlap.
  addSubview(logoView_);
  addSubview(picture);
}

// Returns true only when an image was found to show. A cached file that yields no image counts as
// a miss, so the caller goes on to download.
bool QVPreviewImageButton::showCachedImage(const std::optional<std::string>& url) {
  if (!url || url->empty()) return false;
  if (!NQDownloadCacheVyTools::cachedFileDidExistWithURLString(*url)) return false;
  auto image = UIImageWebService::imageWithImageUrl(*url);
  if (!image) return false;
  if (auto picture = previewImageView()) picture->setImage(image);
  return true;
}

void QVPreviewImageButton::downloadImageWithUrl(const std::string& url) {
  // Only downloads are recorded here; a picture shown from the cache leaves imageUrl_ as it was.
  imageUrl_ = url;
  if (auto picture = previewImageView()) picture->loadImageWithImageUrl(url);
}

void QVPreviewImageButton::startAnimationWithButtonImageUrlBiggerImageUrlSmallerCaller(
    const std::shared_ptr<ui::View>& button, const std::optional<std::string>& imageUrlBigger,
    const std::optional<std::string>& imageUrlSmaller, const std::shared_ptr<QVRXBaseViewController>& caller) {
  // If neither picture is cached and both addresses are given, only the small one is fetched. With
  // no address at all, the preview still opens, without a picture.
  if (!showCachedImage(imageUrlBigger)) {
    if (showCachedImage(imageUrlSmaller)) {
      if (imageUrlBigger && !imageUrlBigger->empty()) downloadImageWithUrl(*imageUrlBigger);
    } else if (imageUrlSmaller && !imageUrlSmaller->empty()) {
      downloadImageWithUrl(*imageUrlSmaller);
    } else if (imageUrlBigger && !imageUrlBigger->empty()) {
      // Only a large address is known: it is the one to fetch.
      downloadImageWithUrl(*imageUrlBigger);
    }
  }
  // Must be set before startShowingFromView, which reads it when it disables the button.
  disablesCallerLeftButton_ = true;
  startShowingFromView(button, caller);
}

void QVPreviewImageButton::startAnimationWithImageViewImageUrlCaller(
    const std::shared_ptr<ui::View>& imageView, const std::optional<std::string>& imageUrl,
    const std::shared_ptr<QVRXBaseViewController>& caller) {
  if (!showCachedImage(imageUrl) && imageUrl && !imageUrl->empty()) downloadImageWithUrl(*imageUrl);
  disablesCallerLeftButton_ = false;
  startShowingFromView(imageView, caller);
}

// A frame is expressed in the superview's coordinates, so the superview converts it; a view
// without one converts its own bounds. If the tapped view is gone, the result is an empty
// rectangle at the origin.
ui::Rect QVPreviewImageButton::tappedViewFrame() const {
  auto view = avatarView();
  if (!view) return {};
  return view->superview() ? view->superview()->convertRectToView(view->frame(), this)
                           : view->convertRectToView(view->bounds(), this);
}

void QVPreviewImageButton::setCallerLeftButtonEnabled(bool enabled) {
  // Guards enabling as well as disabling: a preview that left the button alone must not enable it
  // on closing, since the caller may have disabled it for its own reasons.
  if (!disablesCallerLeftButton_) return;
  auto caller = viewController();
  if (!caller) return;
  if (auto item = caller->navigationItem()->leftBarButtonItem()) item->setEnabled(enabled);
}

void QVPreviewImageButton::startShowingFromView(const std::shared_ptr<ui::View>& view,
                                                const std::shared_ptr<QVRXBaseViewController>& caller) {
  // avatarView_ must be set before tappedViewFrame, and viewController_ before
  // setCallerLeftButtonEnabled, because each call reads that member.
  avatarView_ = view;
  if (auto picture = previewImageView()) picture->setFrame(tappedViewFrame());
  viewController_ = caller;
  setCallerLeftButtonEnabled(false);

  ui::View::animate(kAnimationDuration,
                    fnd::guard(this,
                               [](QVPreviewImageButton& self) {
                                 ui::Application::shared().setStatusBarHidden(true);
                                 self.setAlpha(1);
                                 self.logoView_->setAlpha(1);
                                 // In bounds of 320 by 568 the square's top is 284 - 160 = 124,
                                 // which gives the frame {0, 124, 320, 320}.
                                 const double w = self.bounds().width();
                                 if (auto picture = self.previewImageView())
                                   picture->setFrame({0, self.bounds().height() / 2 - w / 2, w, w});
                               }),
                    fnd::guard(this, [](QVPreviewImageButton& self, bool) {
                      // A dismissal during the show animation has already set closing_; without
                      // this check the closing preview would be marked as shown and wired for taps
                      // again.
                      if (self.closing_) return;
                      self.shown_ = true;
                      self.addTarget(self.selfRef(), &QVPreviewImageButton::closeAction,
                                     ui::ControlEvent::TouchUpInside, kCloseActionName);
                    }));
}

void QVPreviewImageButton::closeAction(const fnd::ObjectRef&) { dismissFullscreen(); }

void QVPreviewImageButton::dismissFullscreen() {
  // A second call while closing would start another close animation and run its completion again.
  if (closing_) return;
  closing_ = true;
  shown_ = false;
  removeTarget(this, kCloseActionName, ui::ControlEvent::TouchUpInside);
  // The button keeps itself alive until it has left the window.
  auto self = selfRef();
  ui::View::animate(
      kAnimationDuration,
      [self] {
        ui::Application::shared().setStatusBarHidden(false);
        self->setAlpha(0);
        self->logoView_->setAlpha(0);
        // The frame is worked out again here, so the picture shrinks to where the tapped view is
        // now, even if it has moved since the preview opened.
        if (auto picture = self->previewImageView()) picture->setFrame(self->tappedViewFrame());
      },
      [self](bool) {
        // The caller is held weakly, so this does nothing if its screen has gone in the meantime.
        self->setCallerLeftButtonEnabled(true);
        self->removeFromSuperview();
      });
}
