/*
 * Builds the tile once, at fixed positions that do not depend on the frame passed in. The picture
 * is placed first because the title is laid out from its frame, and setOn then only shows or hides
 * the check mark.
 */
#include "Class/Controllers/RUXI-Common/QVSwitchView.h"

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIImageView+Addition.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVSwitchView::QVSwitchView(const ui::Rect& frame, const std::string& title, const std::string& iconUrl)
    : ui::View(frame) {
  imageView_ = std::make_shared<QVTImageView>(ui::Rect{}, false);
  imageView_->setBackgroundColor(ui::Color::clearColor());
  imageView_->setLocalPlaceHolderImageFileName("pub_ipod_music_default_cover_audio.png");
  imageView_->loadImageWithImageUrl(iconUrl);
  imageView_->setFrame({0, 0, 60, 60});
  addSubview(imageView_);

  titleLabel_ = std::make_shared<ui::Label>();
  UILabelTheme::setThemeUIType(*titleLabel_, "|Root|Publish|FilterNameLabel");
  ui::Rect im = imageView_->frame();
  // For the 60 x 60 picture this gives x -4, y 65, width 68, height 20: 4 points wider on each
  // side.
  titleLabel_->setFrame({im.x() - 4, im.maxY() + 5, im.width() + 8, 20});
  titleLabel_->setText(title);
  addSubview(titleLabel_);

  checkerImageView_ = UIImageViewAddition::imageViewWithImageName("pub_insta_checker");
  checkerImageView_->setCenter({56, 56});
  addSubview(checkerImageView_);
  // Must follow the creation of the check mark, which setOn dereferences.
  setOn(false);
}

void QVSwitchView::setOn(bool on) {
  on_ = on;
  checkerImageView_->setHidden(!on);
}
