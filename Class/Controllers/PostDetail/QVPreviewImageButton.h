// QVPreviewImageButton: a full-screen picture preview that grows the picture
// out of the view the user tapped, over a black backdrop with the product logo,
// and shrinks it back there on a tap. The whole preview is one button.
//
// The caller makes one per use with its window's bounds, adds it to that
// window and starts it; it keeps it as its preview button while it is shown.
// The button removes itself from the window when the close animation ends and
// is not reused. The picture view keeps what it shows when a new address is
// given, so a small picture stays until the large one replaces it.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class QVRXBaseViewController;
class QVTImageView;
namespace ui {
class ImageView;
}

class QVPreviewImageButton : public ui::Button {
 public:
  static constexpr double kAnimationDuration = 0.3;
  // The logo's top sits this many logo heights above the screen's bottom edge
  // (screens up to 480 points tall, and taller ones).
  static constexpr double kLogoLiftShortScreen = 1.7;
  static constexpr double kLogoLiftTallScreen = 2.2;

  RUXI_CLASS(QVPreviewImageButton, ui::Button)

  // frame: the bounds of the window the caller adds the button to.
  static std::shared_ptr<QVPreviewImageButton> initWithFrame(const ui::Rect& frame);
  explicit QVPreviewImageButton(const ui::Rect& frame);

  // Shows the large picture from the cache when it is there; else the small one
  // from the cache while the large one downloads; else downloads the small one.
  // The caller's left navigation button is disabled until the preview closes.
  void startAnimationWithButtonImageUrlBiggerImageUrlSmallerCaller(
      const std::shared_ptr<ui::View>& button, const std::optional<std::string>& imageUrlBigger,
      const std::optional<std::string>& imageUrlSmaller, const std::shared_ptr<QVRXBaseViewController>& caller);
  // One picture, from the cache or downloaded; the caller's buttons stay as they are.
  void startAnimationWithImageViewImageUrlCaller(const std::shared_ptr<ui::View>& imageView,
                                                 const std::optional<std::string>& imageUrl,
                                                 const std::shared_ptr<QVRXBaseViewController>& caller);
  // The close animation; a tap on the shown preview calls it too.
  void dismissFullscreen();

  // The logo's top for a screen of the given height.
  static double logoTopForScreenHeightLogoHeight(double screenHeight, double logoHeight);

  const std::optional<std::string>& imageUrl() const { return imageUrl_; }
  std::shared_ptr<QVTImageView> previewImageView() const { return previewImageView_.lock(); }
  std::shared_ptr<ui::View> avatarView() const { return avatarView_.lock(); }
  std::shared_ptr<QVRXBaseViewController> viewController() const { return viewController_.lock(); }
  const std::shared_ptr<ui::ImageView>& logoView() const { return logoView_; }
  // Shown and wired to close on a tap (after the show animation).
  bool shown() const { return shown_; }
  bool closing() const { return closing_; }

 private:
  std::shared_ptr<QVPreviewImageButton> selfRef();
  void buildViews();
  void downloadImageWithUrl(const std::string& url);
  bool showCachedImage(const std::optional<std::string>& url);
  void startShowingFromView(const std::shared_ptr<ui::View>& view,
                            const std::shared_ptr<QVRXBaseViewController>& caller);
  ui::Rect tappedViewFrame() const;
  void setCallerLeftButtonEnabled(bool enabled);
  void closeAction(const fnd::ObjectRef& sender);

  std::optional<std::string> imageUrl_;
  std::weak_ptr<QVTImageView> previewImageView_;
  std::weak_ptr<ui::View> avatarView_;
  std::weak_ptr<QVRXBaseViewController> viewController_;
  std::shared_ptr<ui::ImageView> logoView_;
  bool disablesCallerLeftButton_ = false;
  bool shown_ = false;
  bool closing_ = false;
};
