/*
 * Builds the block top down, placing each view from the bottom edge of the one above, and fills it
 * for a person. The constructor lays out a signature of zero height; updateWithPersonItem sets the
 * contents and then moves the marks. A signature height changed afterwards leaves the marks where
 * they were until the next update.
 */
#include "Class/Controllers/Profile/QVProfileInfoView.h"

#include <optional>
#include <string>

#include "Class/Controllers/Profile/QVProfileVerifyView.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVProfileInfoView::QVProfileInfoView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.size.width;
  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{(w - 70) / 2, 0, 75, 78},
                                               std::optional<std::string>("|Root|Avatar|AvatarMaskLargeRingImageView"),
                                               ui::Point{2.5, 3}, 70);
  avatarView_->avatarImageView()->setBackgroundColor(ui::Color::clearColor());
  avatarView_->backgroundView()->setBackgroundColor(ui::Color::clearColor());
  avatarView_->avatarImageView()->layer().setMaskImage(ui::Image::imageNamed("avatar_mask_large_round"));
  avatarView_->avatarImageView()->setClipsToBounds(true);

  nameLabel_ = std::make_shared<ui::Label>(ui::Rect{0, UIViewTools::bottom(*avatarView_) + 5, w, 30});
  nameLabel_->setBackgroundColor(ui::Color::clearColor());
  nameLabel_->setFont(ui::Font::systemFont(20));
  nameLabel_->setTextColor(ui::Color::whiteColor());
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);

  // The height starts at 0, so the signature takes no room until it is resized: the avatar ends at
  // 78, the name runs from 83 to 113, and the signature begins and ends at 113.
  signatureLabel_ = std::make_shared<ui::Label>(ui::Rect{15, UIViewTools::bottom(*nameLabel_), w - 30, 0});
  UILabelTheme::setThemeUIType(*signatureLabel_, "|Root|Profile|SignatureLabel");
  // Set after the theme type, so that white is the colour that stays.
  signatureLabel_->setTextColor(ui::Color::whiteColor());

  verifyView_ = std::make_shared<QVProfileVerifyView>(ui::Rect{0, UIViewTools::bottom(*signatureLabel_) + 5, 0, 20});

  addSubview(avatarView_);
  addSubview(nameLabel_);
  addSubview(signatureLabel_);
  addSubview(verifyView_);
}

void QVProfileInfoView::updateWithPersonItem(const std::shared_ptr<QVPersonItem>& person) {
  // A null person, or one without a name or signature, gives empty texts, so nothing of the
  // previous person remains in the labels.
  nameLabel_->setAttributedText(NSStringRUXI::attributeStringWithShadow(person ? person->name().value_or("") : ""));
  avatarView_->avatarImageView()->loadImageWithImageUrl(person ? person->avatarUrlL() : std::nullopt);
  signatureLabel_->setAttributedText(
      NSStringRUXI::attributeStringWithShadow(person ? person->signature().value_or("") : ""));
  verifyView_->updateWithPersonItem(person);
  // With a signature 40 high the marks go to 113 + 40 + 5 = 158. Centring comes last because it
  // depends on the width the marks have after their own update.
  UIViewTools::setTop(*verifyView_, UIViewTools::bottom(*signatureLabel_) + 5);
  UIViewTools::setMiddleX(*verifyView_, UIViewTools::width(*this) / 2);
}
