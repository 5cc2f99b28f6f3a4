/*
 * Adds a price text to the giver row and shares the width between it and the name. The constructor
 * supplies the avatar that the base needs, setItem lets the base fill the name and picture and
 * then lays out the price, and loadAvatar serves both the local and the downloading request of the
 * base.
 */
#include "Class/Controllers/Gifts/QVGiftUserPriceCell.h"

#include "Class/Controllers/Gifts/QVGiftUserIndexBaseCellItem.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

QVGiftUserPriceCell::QVGiftUserPriceCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVGiftUserIndexBaseCell(style, reuseIdentifier, item) {
  // Done in the constructor because the base's setItem calls loadAvatar, which dereferences
  // avatar_.
  setAvatar(std::make_shared<QVAvatarView>(ui::Rect{38, 15, 35, 35},
                                           std::string("|Root|Avatar|AvatarMaskMiniImageView"), ui::Point{0, 0}, 35));
  priceLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 0, 15});
  priceLabel_->setTextAlignment(ui::TextAlignment::Right);
  priceLabel_->setFont(UIFontRUXI::ruxiFontMiddle());
  priceLabel_->setTextColor(UIColorRUXI::ruxiRedColor());
  contentView()->addSubview(priceLabel_);
}

void QVGiftUserPriceCell::layoutPriceText(const std::string& text) {
  priceLabel_->setText(text);
  // Measured with ample width, so the text gets its full single-line size; empty text takes no
  // room.
  const double width = text.empty() ? 0 : priceLabel_->sizeThatFits({10000, 15}).width;
  const double rowHeight = cellItem() ? cellItem()->cellHeight() : 65;
  // On a row 320 wide and 65 high, a text of 120 goes to x = 320 - 10 - 120 = 190 and y = (65 -
  // 15) / 2 = 25.
  priceLabel_->setFrame({rowWidth() - 10 - width, ui::roundSingle((rowHeight - 15) / 2), width, 15});
  // On a 320-point screen a text of 120 leaves the name 320 - 205 - 20 = 95, and one of 80 leaves
  // it 135. With the name at x 83 and the row as wide as the screen, the gap before the price is
  // always 12 points.
  UIViewTools::setWidth(*nameLabel_, UIDeviceTools::screenWidth() - 205 - (width - 100));
}

void QVGiftUserPriceCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVGiftUserIndexBaseCell::setItem(item);
  auto row = std::dynamic_pointer_cast<QVGiftUserIndexBaseCellItem>(item);
  auto e = entry();
  // Runs for a missing entry too, with empty text, so a reused cell drops its old price and the
  // name gets the room back.
  layoutPriceText(e ? NSStringRUXI::stringWithRXBalanceSpendPresentGiftPrefix(static_cast<uint64_t>(e->price()),
                                                                              row && row->presentGiftPrefix())
                    : std::string());
}

void QVGiftUserPriceCell::loadAvatar(bool download) {
  auto e = entry();
  auto person = e ? e->personItem() : nullptr;
  // Without a person the load is still called, with no URL, so the image view is told about each
  // change of row.
  auto url = person ? person->avatarUrlI() : std::nullopt;
  if (download)
    avatar_->avatarImageView()->loadImageWithImageUrl(url);
  else
    avatar_->avatarImageView()->loadLocalImageWithImageUrl(url);
}
