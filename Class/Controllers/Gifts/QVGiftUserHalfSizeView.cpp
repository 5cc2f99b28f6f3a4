/*
 * Lays out and fills a small giver view whose three subviews are made once in the constructor and
 * then reused for each new entry. setValuesWithItemIndex only changes contents and visibility,
 * while layoutSubviews works out all frames from the current bounds, so the two can run in either
 * order.
 */
#include "Class/Controllers/Gifts/QVGiftUserHalfSizeView.h"

#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVGiftUserHalfSizeView::QVGiftUserHalfSizeView(const ui::Rect& frame) : ui::View(frame) {
  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{10, 0, 45, 45},
                                               std::string("|Root|Avatar|AvatarMaskMidImageView"), ui::Point{0, 0}, 45);
  addSubview(avatarView_);
  authorNameLabel_ = std::make_shared<ui::Label>();
  UILabelTheme::setThemeUIType(*authorNameLabel_, "|Root|Profile|Gift|UserAuthorNameLabel");
  addSubview(authorNameLabel_);
  costLabel_ = std::make_shared<ui::Label>();
  UILabelTheme::setThemeUIType(*costLabel_, "|Root|Profile|Gift|UserCostLabel");
  addSubview(costLabel_);
  setNeedsLayout();
}

void QVGiftUserHalfSizeView::layoutSubviews() {
  ui::View::layoutSubviews();
  const double w = bounds().width(), h = bounds().height();
  // Centres the avatar vertically: a height of 65 gives y = (65 - 45) / 2 = 10.
  avatarView_->setFrame({10, ui::roundSingle((h - 45) / 2), 45, 45});
  const double right = avatarView_->frame().maxX();
  // The name starts 4 points after the avatar and stops 4 short of the right edge, hence the 8
  // taken off.
  authorNameLabel_->setFrame({right + 4, avatarView_->frame().minY(), w - right - 8, 20});
  const double nameBottom = authorNameLabel_->frame().maxY();
  // The cost takes the height left below the name, with 4 points above and below: at height 65 the
  // name ends at 30, so this runs from 34 to 61.
  costLabel_->setFrame(
      {authorNameLabel_->frame().minX(), nameBottom + 4, authorNameLabel_->frame().width(), h - nameBottom - 8});
}

void QVGiftUserHalfSizeView::setValuesWithItemIndex(const std::shared_ptr<QVGiftUserIndexItem>& item, long) {
  if (!item) {
    setHidden(true);
    return;
  }
  // Undoes the hiding done by an earlier call without an item.
  setHidden(false);
  auto person = item->personItem();
  authorNameLabel_->setText(person ? person->name().value_or("") : "");
  costLabel_->setText(
      fnd::format("%@Ru币", NSStringRUXI::stringWithRXBalanceCount(static_cast<int64_t>(item->price()))));
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(person ? person->avatarUrlM() : std::nullopt);
}
