/*
 * Builds the cover, the bar and its controls once in the constructor, sized from the first item,
 * and then refills them from each header item. setItem changes the picture, the visibility of the
 * button and label, and the player state, but no frames, so the geometry stays that of
 * construction. A tap runs from the button's handler through playButtonPressed to the list.
 */
#include "Class/Controllers/Channels/QVTagHotHeaderCell.h"

#include "Class/Controllers/Channels/QVTagHotHeaderCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

QVTagHotHeaderCell::QVTagHotHeaderCell(long style, const std::string& reuseIdentifier,
                                       const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // A missing item or a size of zero falls back to the screen: at 320 points wide the height
  // becomes 224, and the bar below starts at y 164.
  const double w = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  const double h = item && item->cellHeight() > 0 ? item->cellHeight() : w * 0.7;
  if (auto line = separatorLineImageView()) line->removeFromSuperview();

  coverImageView_ = std::make_shared<QVTImageView>(ui::Rect{0, 0, w, h});
  coverImageView_->setNeedReset(false);
  coverImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  coverImageView_->setClipsToBounds(true);
  coverImageView_->setLocalPlaceHolderImageFileName("profile_background");
  coverImageView_->setImage(ui::Image::imageNamed("profile_background"));

  bottomBar_ = std::make_shared<ui::View>(ui::Rect{0, h - 60, w, 60});
  bottomBar_->setBackgroundColor(ui::Color::gray(1, 0.1));

  // Centred in the 60-point bar: y 10 plus half of 40 is 30, the same middle the label is given
  // below.
  playButton_ = std::make_shared<QVAudioPlayButton>(ui::Rect{15, 10, 40, 40}, false);
  playButton_->setSpinnerFrame({10, 12, 20, 16});
  playButton_->setWaveAnimation(false);
  playButton_->setShowWaveAnimation(false);
  playButton_->setHidden(true);
  playButton_->setType(4);
  playButton_->updateWithPlayerState(0);
  // The handler holds a plain this, so the button must not fire once the cell is gone.
  playButton_->addTarget(
      nullptr, "playButtonPressed:", [this](const fnd::ObjectRef& sender) { playButtonPressed(sender); },
      ui::ControlEvent::TouchUpInside);

  playDescriptionLabel_ = std::make_shared<ui::Label>(ui::Rect{70, 0, 0, 0});
  playDescriptionLabel_->setTextColor(UIColorRUXI::ruxiWhiteColor());
  playDescriptionLabel_->setFont(UIFontRUXI::ruxiFontLarge());
  playDescriptionLabel_->setBackgroundColor(ui::Color::clearColor());
  playDescriptionLabel_->setText(fnd::localizedString(kPlayAllTitle));
  // The label starts with no size, so it has to be fitted before it can be centred on its height.
  playDescriptionLabel_->sizeToFit();
  UIViewTools::setMiddleY(*playDescriptionLabel_, 30);
  playDescriptionLabel_->setHidden(true);

  bottomBar_->addSubview(playButton_);
  bottomBar_->addSubview(playDescriptionLabel_);
  // The cover goes in first so that the bar is drawn over it.
  contentView()->addSubview(coverImageView_);
  contentView()->addSubview(bottomBar_);
}

void QVTagHotHeaderCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  auto header = std::dynamic_pointer_cast<QVTagHotHeaderCellItem>(item);
  if (!header) return;
  // An absent or empty address starts no load, so a fresh cell keeps the background set in the
  // constructor.
  if (header->imageUrl() && !header->imageUrl()->empty()) coverImageView_->loadImageWithImageUrl(header->imageUrl());
  playButton_->setHidden(!header->isShowPlyButton());
  playDescriptionLabel_->setHidden(!header->isShowPlyButton());
  playButton_->updateWithPlayerState(header->playerState());
}

void QVTagHotHeaderCell::playButtonPressed(const fnd::ObjectRef& sender) {
  reportSelectorAction(sender, ui::ControlEvent::TouchUpInside, fnd::Value(), kPlayPressed);
}
