/*
 * Lays out the viewer's own row in a price list on top of what the base price cell draws. The
 * constructor puts in its own avatar and adds a ranking label. On every setItem the base class
 * fills the row first, then the name, ranking and price are placed and written again from the
 * row's entry.
 */
#include "Class/Controllers/Gifts/QVGiftVisitorPriceCell.h"

#include <cmath>

#include "Class/Controllers/Gifts/QVGiftUserIndexBaseCellItem.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

QVGiftVisitorPriceCell::QVGiftVisitorPriceCell(long style, const std::string& reuseIdentifier,
                                               const std::shared_ptr<FWTableCellItem>& item)
    : QVGiftUserPriceCell(style, reuseIdentifier, item) {
  // The inherited avatar has to leave the view tree while avatar_ still points to it, before
  // setAvatar supplies the replacement.
  avatar_->removeFromSuperview();
  setAvatar(std::make_shared<QVAvatarView>(ui::Rect{28, 28, 45, 45}, std::string("|Root|Avatar|AvatarMaskMidImageView"),
                                           ui::Point{0, 0}, 45));
  nameLabel_->setNumberOfLines(1);
  // The zero height is provisional: setItem gives the label its top and height.
  visitorRankingLabel_ = std::make_shared<ui::Label>(ui::Rect{avatar_->frame().maxX() + 10, 0, 75, 0});
  visitorRankingLabel_->setFont(UIFontRUXI::ruxiFontMiddle());
  visitorRankingLabel_->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
  contentView()->addSubview(visitorRankingLabel_);
}

void QVGiftVisitorPriceCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVGiftUserPriceCell::setItem(item);
  auto e = entry();
  const double nameHeight = std::ceil(UIFontRUXI::ruxiFontLarge()->lineHeight());
  // With the avatar where the constructor put it, the name starts at x 83 (28 + 45 + 10) and y 33
  // (28 + 5), and the ranking label follows directly below it.
  nameLabel_->setFrame(
      {avatar_->frame().maxX() + 10, avatar_->frame().minY() + 5, nameLabel_->frame().width(), nameHeight});
  visitorRankingLabel_->setFrame({avatar_->frame().maxX() + 10, nameLabel_->frame().maxY(), 75, nameHeight});
  visitorRankingLabel_->setText(
      NSStringRUXI::stringWithRUXIGiftUserRankingTotalPrefix(e ? static_cast<uint64_t>(e->rank()) : 0, std::nullopt));
  auto row = std::dynamic_pointer_cast<QVGiftUserIndexBaseCellItem>(item);
  // A missing entry or a price of 0 still goes through layoutPriceText, with an empty text, so a
  // reused cell does not keep the previous row's value.
  layoutPriceText(e && e->price() != 0 ? NSStringRUXI::stringWithRXBalanceSpendPresentGiftPrefix(
                                             static_cast<uint64_t>(e->price()), row && row->presentGiftPrefix())
                                       : std::string());
}

void QVGiftVisitorPriceCell::loadAvatar(bool download) {
  auto e = entry();
  auto person = e ? e->personItem() : nullptr;
  auto url = person ? person->avatarUrlM() : std::nullopt;
  if (download)
    avatar_->avatarImageView()->loadImageWithImageUrl(url);
  else
    avatar_->avatarImageView()->loadLocalImageWithImageUrl(url);
}
