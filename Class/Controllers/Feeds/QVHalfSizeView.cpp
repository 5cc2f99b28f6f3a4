/*
 * Builds a square photo and stacks overlays and text lines around it, all placed from the photo's
 * rectangle. Everything added here except the photo and the strip at its lower edge starts hidden,
 * and the code that fills the tile decides what to show. wireTaps later connects the two tappable
 * labels, whose taps go through the DidTap methods to a weakly held delegate. The order of the
 * addSubview calls is the stacking order, so moving a block changes what covers what.
 */
#include "Class/Controllers/Feeds/QVHalfSizeView.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVDarkButtonLabel.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVHalfSizeView::QVHalfSizeView(const ui::Rect& frame, double photoWidth) : ui::View(frame), photoWidth_(photoWidth) {
  // The photo is centred across the tile with the same margin above it: a 145-point frame and a
  // 135-point photo give an inset of 5, so p runs from 5 to 140 both ways.
  const double inset = (frame.size.width - photoWidth) / 2;
  const ui::Rect p{inset, inset, photoWidth, photoWidth};

  photoImageView_ = std::make_shared<QVTImageView>(p, true, true);
  photoImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  photoImageView_->setClipsToBounds(true);
  photoImageView_->setUserInteractionEnabled(true);
  addSubview(photoImageView_);

  shadowImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, p.size.width, 25});
  UIImageViewTheme::setThemeUIType(*shadowImageView_, "|Root|Feeds|HalfShadowImageView");
  UIViewTools::setBottom(*shadowImageView_, p.maxY());
  addSubview(shadowImageView_);

  // Sits 2 points in from the photo's right and bottom edges (43 - 41).
  avatarView_ =
      std::make_shared<QVAvatarView>(ui::Rect{p.maxX() - 43, p.maxY() - 43, 41, 41},
                                     std::string("|Root|Avatar|AvatarMaskSmallRingImageView"), ui::Point{2, 2}, 35);
  avatarView_->setBackgroundColor(ui::Color::clearColor());
  if (const auto& image = avatarView_->avatarImageView()) {
    image->setBackgroundColor(ui::Color::clearColor());
    image->layer().setMaskImage(ui::Image::imageNamed("avatar_mask_small_round"));
    image->setClipsToBounds(true);
  }
  if (const auto& background = avatarView_->backgroundView()) background->setBackgroundColor(ui::Color::clearColor());
  avatarView_->setUserInteractionEnabled(true);
  avatarView_->setHidden(true);
  addSubview(avatarView_);

  charactersView_ = std::make_shared<QVCharactersView>(ui::Rect{p.origin.x + 10, 0, p.size.width - 10, 15}, 3);
  charactersView_->lineHeight = 9;
  UIViewTools::setBottom(*charactersView_, p.maxY() - 5);
  charactersView_->setHidden(true);
  addSubview(charactersView_);

  // Starts with no height, so the channel line made from its frame begins 12 points under the
  // photo (7 + 0 + 5). Code that gives this label a height has to move that line as well.
  descriptionLabel_ = std::make_shared<ui::Label>(ui::Rect{p.origin.x, p.maxY() + 7, p.size.width, 0});
  UILabelTheme::setThemeUIType(*descriptionLabel_, kCaptionTheme);
  descriptionLabel_->setUserInteractionEnabled(true);
  descriptionLabel_->setHidden(true);
  addSubview(descriptionLabel_);

  referTagLabel_ =
      std::make_shared<ui::Label>(ui::Rect{p.origin.x, descriptionLabel_->frame().maxY() + 5, p.size.width, 11});
  UILabelTheme::setThemeUIType(*referTagLabel_, "|Root|Feeds|HalfReferTagLabel");
  referTagLabel_->setTextColor(UIColorRUXI::ruxiRedColor());
  referTagLabel_->setHitTestEdgeInsets(ui::EdgeInsets{-5, 0, -5, 0});
  referTagLabel_->setUserInteractionEnabled(true);
  referTagLabel_->setHidden(true);
  addSubview(referTagLabel_);

  playButton_ = std::make_shared<QVAudioPlayButton>(ui::Rect{0, 0, 32, 32}, true);
  ui::Rect spinner{6, 8, 20, 16};
  // Centres the spinner in the 32-point button: (32 - 20) / 2 = 6 and (32 - 16) / 2 = 8.
  spinner.origin = {std::round((32 - spinner.size.width) / 2), std::round((32 - spinner.size.height) / 2)};
  playButton_->setSpinnerFrame(spinner);
  playButton_->setHitTestEdgeInsets(ui::EdgeInsets{-25, -25, -5, -5});
  UIViewTools::setBottom(*playButton_, p.maxY() - 5);
  UIViewTools::setRight(*playButton_, p.size.width - 5);
  playButton_->setWaveAnimation(false);
  playButton_->setShowWaveAnimation(false);
  playButton_->setType(3);
  playButton_->updateWithPlayerState(0);
  playButton_->setHidden(true);
  addSubview(playButton_);

  tagImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 2, 43, 23});
  UIViewTools::setRight(*tagImageView_, p.size.width + 3);
  tagImageView_->setHidden(true);
  addSubview(tagImageView_);

  // Shares its top left corner with the description and lies above it, so when both are shown the
  // badge covers the first 35 points of the text.
  editorRecommendButton_ = std::make_shared<ui::Button>(ui::Rect{p.origin.x, p.maxY() + 7, 35, 13});
  editorRecommendButton_->setTitle(kEditorBadgeTitle, 0);
  editorRecommendButton_->titleLabel()->setFont(ui::Font::systemFont(10));
  editorRecommendButton_->setTitleColor(ui::Color::whiteColor(), 0);
  editorRecommendButton_->setBackgroundImage(ui::Image::imageNamed("tag_hot_editor_bg"), 0);
  editorRecommendButton_->setUserInteractionEnabled(false);
  editorRecommendButton_->setHidden(true);
  addSubview(editorRecommendButton_);

  // Added last and as large as the photo, so when shown it covers the photo and the overlays
  // inside that square.
  albumCover_ = std::make_shared<ui::ImageView>(p);
  albumCover_->setImage(ui::Image::imageNamed("discovery_album_cover"));
  albumCover_->setHidden(true);
  addSubview(albumCover_);
}

std::shared_ptr<QVDarkButtonLabel> QVHalfSizeView::captionLabel() {
  if (!captionLabel_) {
    const ui::Rect p = photoImageView_->frame();
    // Runs from 5 points under the photo to 3 above the tile's bottom: in a 200-point tile with
    // the photo ending at 145, the top is 150 and the height 47. The frame is computed once, at
    // the first call.
    captionLabel_ = std::make_shared<QVDarkButtonLabel>(
        ui::Rect{p.origin.x, p.maxY() + 5, p.size.width, bounds().size.height - p.maxY() - 8});
    UIViewTheme::setThemeUIType(*captionLabel_, kCaptionTheme);
  }
  return captionLabel_;
}

void QVHalfSizeView::wireTaps() {
  // A second recognizer on the same label would report one tap twice.
  if (tapsWired_) return;
  tapsWired_ = true;
  descriptionLabel_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "descriptionLabelDidTap:", fnd::guard(this, [](QVHalfSizeView& self, const fnd::ObjectRef&) {
        self.descriptionLabelDidTap();
      })));
  referTagLabel_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "referTagLabelDidTap:", fnd::guard(this, [](QVHalfSizeView& self, const fnd::ObjectRef&) {
        self.referTagLabelDidTap();
      })));
}

void QVHalfSizeView::referTagLabelDidTap() {
  // The locked pointer keeps the delegate alive during the call; if it is already gone, the tap is
  // dropped. referTag_ may be empty, and the receiver has to handle that.
  auto d = delegate();
  if (d && d->respondsToDidSelectTag()) d->qvHalfSizeViewDidSelectTag(*this, referTag_);
}

void QVHalfSizeView::descriptionLabelDidTap() {
  auto d = delegate();
  // Needs an override of respondsToDescriptionLabelTaped, which answers false by default, unlike
  // its counterpart for the channel line.
  if (d && d->respondsToDescriptionLabelTaped()) d->qvHalfSizeViewDescriptionLabelTapedInView(*this);
}
