/*
 * Shows how many gifts a profile received, with a strip of giver avatars and a more button. The
 * views are built and placed once in the constructor and then reused; fill writes the current item
 * into them. setItem fills with locally stored images, and showAvatarOnTableIndexPath repeats the
 * fill with downloads allowed. Taps are reported to the list by selector name.
 */
#include "Class/Controllers/Gifts/QVPresentGiftCell.h"

#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/Gifts/QVPresentGiftCellItem.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVPresentGiftCell::QVPresentGiftCell(long style, const std::string& reuseIdentifier,
                                     const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double cellWidth = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  totalGiftCountLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 10, cellWidth, 25});
  UILabelTheme::setThemeUIType(*totalGiftCountLabel_, "|Root|Feeds|PostFeedCaptionLabel");
  contentView()->addSubview(totalGiftCountLabel_);
  // The label ends at y 35, so the avatars start at y 40. Their left edges run 15, 59, 103 and so
  // on to 235, the last one ending at 265.
  const double top = totalGiftCountLabel_->frame().maxY() + 5;
  for (size_t i = 0; i < kAvatarCount; ++i) {
    auto avatar = std::make_shared<QVTImageView>(ui::Rect{15 + 44.0 * static_cast<double>(i), top, 30, 30}, false);
    avatar->setHidden(true);
    // The tag is the giver's index; avatarViewPressed sends it to the list as user info.
    avatar->setTag(static_cast<int64_t>(i));
    avatar->setUserInteractionEnabled(true);
    contentView()->addSubview(avatar);
    avatarViews_.push_back(std::move(avatar));
  }
  moreButton_ = std::make_shared<QVFlatButton>();
  UIButtonTheme::setThemeUIType(*moreButton_, "|Root|NavigationBar|NextButtonDisabled");
  moreButton_->setHitTestEdgeInsets({-10, -10, -10, -10});
  moreButton_->sizeToFit();
  UIViewTools::setRight(*moreButton_, cellWidth - 15);
  // Avatars from y 40 to 70 have their middle at 55, which puts the button's middle at 57.
  UIViewTools::setMiddleY(*moreButton_, ui::roundSingle(avatarViews_[0]->frame().midY()) + 2);
  contentView()->addSubview(moreButton_);
}

void QVPresentGiftCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // Reused cells come through here again, so the gestures and the button target are connected on
  // the first call alone.
  if (!wired_) {
    wired_ = true;
    for (const auto& avatar : avatarViews_) {
      // The avatar's own tap action must not own the avatar, or the two would keep each other
      // alive; hence the weak pointer.
      std::weak_ptr<ui::View> weakAvatar = avatar;
      UIViewVyTouch::addTapActionTarget(*avatar,
                                        fnd::guard(this,
                                                   [weakAvatar](QVPresentGiftCell& cell, const fnd::ObjectRef&) {
                                                     if (auto v = weakAvatar.lock()) cell.avatarViewPressed(v);
                                                   }),
                                        nullptr, "avatarViewPressed:");
    }
    moreButton_->addTarget(nullptr, "moreButtonPressed:", fnd::guard(this, &QVPresentGiftCell::moreButtonPressed),
                           ui::ControlEvent::TouchUpInside);
  }
  fill(false);
}

void QVPresentGiftCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) { fill(true); }

void QVPresentGiftCell::fill(bool download) {
  auto row = std::dynamic_pointer_cast<QVPresentGiftCellItem>(cellItem());
  auto givers = row ? row->givers() : std::vector<std::shared_ptr<QVGiftUserIndexItem>>{};
  // Seven givers or more show the button, six do not. A row collapsed to height 0 hides it too.
  moreButton_->setHidden(!(givers.size() > kAvatarCount && row && row->cellHeight() != 0));
  // An empty giver list clears the text. The same test guards row, which is null when the item is
  // of another type and then yields no givers.
  totalGiftCountLabel_->setText(
      givers.empty() ? std::string()
                     : fnd::format(fnd::localizedString("共收到 %d 件礼物"), static_cast<int>(row->giftCount())));
  for (size_t i = 0; i < avatarViews_.size(); ++i) {
    const auto& avatar = avatarViews_[i];
    // Hides avatars left over from an earlier item: with two givers, indices 2 to 5 are hidden.
    if (i >= givers.size()) {
      avatar->setHidden(true);
      continue;
    }
    auto person = givers[i]->personItem();
    const auto url = person ? person->avatarUrlM() : std::nullopt;
    if (download)
      avatar->loadImageWithImageUrl(url);
    else
      avatar->loadLocalImageWithImageUrl(url);
    avatar->setHidden(false);
  }
}

void QVPresentGiftCell::avatarViewPressed(const fnd::ObjectRef& sender) {
  auto avatar = std::dynamic_pointer_cast<QVTImageView>(sender);
  if (!avatar) return;
  reportSelectorAction(avatar, ui::ControlEvent::TouchUpInside, fnd::Value(avatar->tag()), kAvatarPressed);
}

void QVPresentGiftCell::moreButtonPressed(const fnd::ObjectRef&) {
  reportSelectorAction(moreButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), kMorePressed);
}
