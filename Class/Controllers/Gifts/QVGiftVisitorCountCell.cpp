/*
 * Shows the viewer's own entry as a count row with a ranking text under the name. The constructor
 * moves the avatar and adds the extra label; setItem lets the base fill the row, then places the
 * name and the ranking by the name's measured height.
 */
#include "Class/Controllers/Gifts/QVGiftVisitorCountCell.h"

#include <cmath>

#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

QVGiftVisitorCountCell::QVGiftVisitorCountCell(long style, const std::string& reuseIdentifier,
                                               const std::shared_ptr<FWTableCellItem>& item)
    : QVGiftUserCountCell(style, reuseIdentifier, item) {
  // Needs the avatar to have been set by the base constructor.
  UIViewTools::setTop(*avatar_, 20);
  visitorRankingLabel_ = std::make_shared<ui::Label>(ui::Rect{avatar_->frame().maxX() + 10, 0, 75, 0});
  visitorRankingLabel_->setFont(UIFontRUXI::ruxiFontMiddle());
  visitorRankingLabel_->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
  contentView()->addSubview(visitorRankingLabel_);
}

void QVGiftVisitorCountCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVGiftUserCountCell::setItem(item);
  auto e = entry();
  const double width = UIDeviceTools::screenWidth() - 205;
  // Limits the name to two lines: a line height of 20.3 rounds up to 21, so at most 42.
  const double nameHeight = std::min(nameLabel_->sizeThatFits({width, 10000}).height,
                                     std::ceil(UIFontRUXI::ruxiFontLarge()->lineHeight()) * 2);
  // Has to follow the base's setItem, as the height depends on the new name.
  nameLabel_->setFrame({avatar_->frame().maxX() + 10, avatar_->frame().minY() + 10, width, nameHeight});
  visitorRankingLabel_->setFrame({avatar_->frame().maxX() + 10, nameLabel_->frame().maxY(), 75, nameHeight});
  // A missing entry is passed on as rank 0.
  visitorRankingLabel_->setText(
      NSStringRUXI::stringWithRUXIGiftUserRankingTotalPrefix(e ? static_cast<uint64_t>(e->rank()) : 0, std::nullopt));
}
