/*
 * Shows a giver's avatar on the left and the gift with its count on the right. setItem takes the
 * gift from the row item and the count from the entry, and asks for the gift picture from the
 * cache only. loadAvatar fetches the avatar either way, and with download set it fetches the gift
 * picture too.
 */
#include "Class/Controllers/Gifts/QVGiftUserCountCell.h"

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemSmallView.h"
#include "Class/Controllers/Gifts/QVGiftUserCountCellItem.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVGiftUserCountCell::QVGiftUserCountCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVGiftUserIndexBaseCell(style, reuseIdentifier, item) {
  setAvatar(std::make_shared<QVAvatarView>(ui::Rect{38, 15, 35, 35},
                                           std::string("|Root|Avatar|AvatarMaskMiniImageView"), ui::Point{0, 0}, 35));
  giftItemView_ = std::make_shared<QVGiftItemSmallView>();
  UIViewTools::setWidth(*giftItemView_, 100);
  // With a row of 70 and a gift view of 50 the top is (70 - 50) / 2 = 10; without an item the
  // usual height of 70 is assumed.
  const double rowHeight = item ? item->cellHeight() : 70;
  UIViewTools::setTop(*giftItemView_, ui::roundSingle((rowHeight - giftItemView_->frame().height()) / 2));
  contentView()->addSubview(giftItemView_);
}

void QVGiftUserCountCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVGiftUserIndexBaseCell::setItem(item);
  auto row = std::dynamic_pointer_cast<QVGiftUserCountCellItem>(item);
  auto gift = row ? row->giftItem() : nullptr;
  // The call is made even without a gift, with an empty URL, because a reused cell may have shown
  // another gift before.
  giftItemView_->giftImageView()->loadLocalImageWithImageUrl(gift ? gift->imageUrlM() : std::nullopt);
  auto e = entry();
  giftItemView_->setGiftCount(e ? static_cast<uint64_t>(e->count()) : 0);
  // This has to follow setGiftCount, which changes the view's width. In a row 320 wide, a view of
  // 82 ends at 310 and starts at 228.
  UIViewTools::setRight(*giftItemView_, rowWidth() - 10);
}

void QVGiftUserCountCell::loadAvatar(bool download) {
  auto e = entry();
  auto person = e ? e->personItem() : nullptr;
  // A missing entry or person gives an empty URL, which is still passed on to the avatar view.
  auto url = person ? person->avatarUrlI() : std::nullopt;
  if (download) {
    avatar_->avatarImageView()->loadImageWithImageUrl(url);
    auto row = std::dynamic_pointer_cast<QVGiftUserCountCellItem>(cellItem());
    if (row && row->giftItem()) giftItemView_->giftImageView()->loadImageWithImageUrl(row->giftItem()->imageUrlM());
  } else {
    avatar_->avatarImageView()->loadLocalImageWithImageUrl(url);
  }
}
