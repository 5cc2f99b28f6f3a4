/*
 * Builds the rank and name labels of a giver row and fills them, leaving the avatar to the
 * subclass. A subclass hands its avatar to setAvatar, usually while it is being constructed; after
 * that setItem fills the name and asks for a local picture, and showAvatarOnTableIndexPath asks
 * again with downloading allowed. The rank does not come from the item: setRank receives it
 * separately, so setItem leaves the previous rank in place.
 */
#include "Class/Controllers/Gifts/QVGiftUserIndexBaseCell.h"

#include "Class/Controllers/Gifts/QVGiftUserIndexBaseCellItem.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

namespace {
// The rank digits' face, Didot; a host without it draws them in the system
// face of the same size.
ui::FontRef giftRankFont(double size) {
  auto font = ui::Font::fontWithName("Didot", size);
  return font ? font : ui::Font::systemFont(size);
}
}  // namespace

QVGiftUserIndexBaseCell::QVGiftUserIndexBaseCell(long style, const std::string& reuseIdentifier,
                                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double screenWidth = UIDeviceTools::screenWidth();
  UIViewTools::setWidth(*contentView(), screenWidth);
  UIViewTools::setLeft(*separatorLineImageView(), kSeparatorLeft);
  rankLabel_ = std::make_shared<ui::Label>(ui::Rect{kSeparatorLeft - 2, 10, 28, 25});
  rankLabel_->setTextAlignment(ui::TextAlignment::Left);
  rankLabel_->setFont(giftRankFont(25));
  contentView()->addSubview(rankLabel_);
  // The x of 0 is provisional; setAvatar moves the label beside the avatar.
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 10, screenWidth - 205, 45});
  nameLabel_->setTextAlignment(ui::TextAlignment::Left);
  nameLabel_->setTextColor(UIColorRUXI::ruxiBlackColor());
  nameLabel_->setFont(UIFontRUXI::ruxiFontLarge());
  contentView()->addSubview(nameLabel_);
}

// Falls back to the screen width while there is no item or its cell width is still 0.
double QVGiftUserIndexBaseCell::rowWidth() const {
  auto item = cellItem();
  return item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
}

// Needs a non-null avatar whose frame is already set, because the name's position is taken from
// it: an avatar at x 38 and 35 wide puts the name at 38 + 35 + 10 = 83.
void QVGiftUserIndexBaseCell::setAvatar(std::shared_ptr<QVAvatarView> avatar) {
  avatar_ = std::move(avatar);
  contentView()->addSubview(avatar_);
  UIViewTools::setLeft(*nameLabel_, avatar_->frame().maxX() + 10);
}

// Null when the row's item is not a giver row, so callers must test it.
std::shared_ptr<QVGiftUserIndexItem> QVGiftUserIndexBaseCell::entry() const {
  auto row = std::dynamic_pointer_cast<QVGiftUserIndexBaseCellItem>(cellItem());
  return row ? row->giftUserIndexItem() : nullptr;
}

void QVGiftUserIndexBaseCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  // Comes first because entry() reads cellItem(), not the argument.
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  auto e = entry();
  auto person = e ? e->personItem() : nullptr;
  nameLabel_->setText(person ? person->name().value_or("") : "");
  // Dispatches to the subclass, which may use avatar_ at once, so setAvatar must have run before
  // the first setItem.
  loadAvatar(false);
}

void QVGiftUserIndexBaseCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) { loadAvatar(true); }

int QVGiftUserIndexBaseCell::digitWithRank(uint64_t rank) {
  int digits = 1;
  // 120 becomes 12, then 1: two divisions, so three digits.
  while (rank >= 10) {
    rank /= 10;
    ++digits;
  }
  return digits;
}

void QVGiftUserIndexBaseCell::setRank(const std::string& rank) {
  // Colour, font and place follow from the text, so an unchanged rank needs no work on a reused
  // cell.
  if (rank == rank_) return;
  rank_ = rank;
  uint64_t value = 0;
  // std::stoull throws on text without a leading number and on overflow; both count as 0 and take
  // the one-digit layout.
  try {
    value = rank.empty() ? 0 : std::stoull(rank);
  } catch (...) {
    value = 0;
  }
  rankLabel_->setTextColor(value < 4 ? UIColorRUXI::ruxiRedColor() : UIColorRUXI::ruxiDarkGrayColor());
  const double separatorLeft = separatorLineImageView()->frame().minX();
  // Every case sets the hidden flag, since a reused cell may come from a rank of another length.
  // With the separator at 15, one digit starts at 13 and two digits at 10.
  switch (digitWithRank(value)) {
    case 1:
      rankLabel_->setHidden(false);
      rankLabel_->setFont(giftRankFont(25));
      UIViewTools::setLeft(*rankLabel_, separatorLeft - 2);
      break;
    case 2:
      rankLabel_->setHidden(false);
      rankLabel_->setFont(giftRankFont(21));
      UIViewTools::setLeft(*rankLabel_, separatorLeft - 5);
      break;
    default: rankLabel_->setHidden(true); break;
  }
  rankLabel_->setText(rank);
}
