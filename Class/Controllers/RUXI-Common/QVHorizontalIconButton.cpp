/*
 * Lays out a button as a square avatar view at the left edge with the title pushed past it by an
 * inset. The short constructor forwards its defaults to the full one, which does all the setup;
 * later calls change only the title, its look or the picture.
 */
#include "Class/Controllers/RUXI-Common/QVHorizontalIconButton.h"

#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

QVHorizontalIconButton::QVHorizontalIconButton(const ui::Rect& frame)
    : QVHorizontalIconButton(frame, 35, "|Root|Avatar|AvatarMaskBorderlessMiniImageView", 10) {}

QVHorizontalIconButton::QVHorizontalIconButton(const ui::Rect& frame, double imageSide, const std::string& maskTheme,
                                               double titleInterval)
    : QVRXButton(frame) {
  // Centred vertically: height 50 and side 35 give y = 7.5 before RoundedRectMake.
  icon_ = std::make_shared<QVAvatarView>(RoundedRectMake(0, (frame.height() - imageSide) / 2, imageSide, imageSide),
                                         maskTheme, ui::Point{0, 0}, imageSide);
  icon_->avatarImageView()->setBackgroundColor(ui::Color::clearColor());
  // Without this the avatar view could take the touches meant for the button.
  icon_->setUserInteractionEnabled(false);
  addSubview(icon_);
  setTitleColor(UIColorRUXI::ruxiBlackColor(), ui::ControlState::Normal);
  titleLabel()->setFont(UIFontRUXI::ruxiFontLarge());
  titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  // The inset counts from the left edge because of the Left alignment; the defaults give 35 + 10 =
  // 45.
  setTitleEdgeInsets({0, imageSide + titleInterval, 0, 0});
}

void QVHorizontalIconButton::setTitle(const std::optional<std::string>& title) {
  // title_ starts empty, so an empty first title also returns here.
  if (!title || *title == title_) return;
  title_ = *title;
  QVRXButton::setTitle(title_, ui::ControlState::Normal);
}

void QVHorizontalIconButton::setTicked(bool ticked) {
  ticked_ = ticked;
  // Both cases set a 15-point system font, so even a first call with false replaces the
  // constructor's font.
  titleLabel()->setFont(ticked ? ui::Font::boldSystemFont(15) : ui::Font::systemFont(15));
  titleLabel()->setTextColor(ticked ? UIColorRUXI::ruxiRedColor() : UIColorRUXI::ruxiBlackColor());
}

void QVHorizontalIconButton::setImageURLString(const std::string& url, bool useLocal) {
  if (useLocal)
    icon_->avatarImageView()->loadLocalImageWithImageUrl(url);
  else
    icon_->avatarImageView()->loadImageWithImageUrl(url);
}
