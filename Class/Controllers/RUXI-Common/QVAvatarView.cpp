/*
 * Builds its layers in the constructor, back to front in the order of the addSubview calls, and
 * afterwards changes just the marker. The marker's type and its visibility are separate:
 * setVerifiedMarkerType picks the image and the position, showVerifiedMarker reveals it. A type
 * given at construction therefore stays out of sight until the owner calls
 * showVerifiedMarker(true).
 */
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVAvatarView::QVAvatarView(const ui::Rect& frame, const std::optional<std::string>& shadowMaskImageViewTheme,
                           ui::Point avatarOffset, double avatarSide, unsigned verifiedMarker)
    : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
  ui::Rect pictureFrame{avatarOffset.x, avatarOffset.y, avatarSide, avatarSide - 0.2};
  avatarImageView_ = std::make_shared<QVTImageView>(pictureFrame);
  backgroundView_ = std::make_shared<ui::View>(pictureFrame);
  backgroundView_->setBackgroundColor(UIColorTheme::imagePlaceholderColor());
  addSubview(backgroundView_);
  addSubview(avatarImageView_);
  if (shadowMaskImageViewTheme) {
    shadowMaskImageView_ = std::make_shared<ui::ImageView>(bounds());
    UIImageViewTheme::setThemeUIType(*shadowMaskImageView_, *shadowMaskImageViewTheme);
    shadowMaskImageView_->setBackgroundColor(ui::Color::clearColor());
    addSubview(shadowMaskImageView_);
  }
  verifiedMarkerImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  // Needs the marker view, and the mask if there is one, to exist already: the setter writes to
  // the first and placeMarker measures from the second. Type 0 equals the field's start value and
  // returns at once.
  setVerifiedMarkerType(verifiedMarker);
  addSubview(verifiedMarkerImageView_);
  verifiedMarkerImageView_->setHidden(true);
}

QVAvatarView::QVAvatarView(const ui::Rect& frame, double avatarSide)
    : QVAvatarView(frame, std::nullopt, {0, 0}, avatarSide, 0) {}

std::shared_ptr<QVAvatarView> QVAvatarView::avatarWithVerifiedIcon(const ui::Rect& frame, double avatarSide) {
  return std::make_shared<QVAvatarView>(frame, std::nullopt, ui::Point{0, 0}, avatarSide, 1);
}

void QVAvatarView::setVerifiedMarkerType(unsigned type) {
  if (type == verifiedMarkerType_) return;
  verifiedMarkerType_ = type;
  if (type == 0) {
    verifiedMarkerImageView_->setHidden(true);
    return;
  }
  if (type == 1)
    UIImageViewTheme::setThemeUIType(*verifiedMarkerImageView_, "|Root|Avatar|AvatarVerifiedMarkerImageViewMiddle");
  if (type == 2)
    UIImageViewTheme::setThemeUIType(*verifiedMarkerImageView_, "|Root|Avatar|AvatarSVerifiedMarkerImageView");
  // Comes after the theme, because the marker takes its size from the image it holds by now.
  placeMarker();
}

// Puts the marker's right and bottom edges `margin` points outside the mask, or outside the
// picture without one. For an unmasked 40-point picture at 0,0 and a 12 by 12 mark, x is 40 + 6 -
// 12 = 34 and y is 39.8 + 6 - 12 = 33.8.
void QVAvatarView::placeMarker() {
  auto image = verifiedMarkerImageView_->image();
  ui::Size s = image ? image->size() : ui::Size{};
  ui::Rect edge = shadowMaskImageView_ ? shadowMaskImageView_->frame() : avatarImageView_->frame();
  double margin = shadowMaskImageView_ ? 3 : 6;
  verifiedMarkerImageView_->setFrame(
      {edge.maxX() + margin - s.width, edge.maxY() + margin - s.height, s.width, s.height});
}

void QVAvatarView::showVerifiedMarker(bool show) { verifiedMarkerImageView_->setHidden(!show); }
