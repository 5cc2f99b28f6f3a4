/*
 * Lays out the picture and title once, from the size of the row given to the constructor, and
 * leaves their content to subclasses. For later rows only the accessory and the separator's left
 * edge are adjusted here.
 */
#include "Class/Controllers/Channels/QVChannelRecommendCell.h"

#include <cmath>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVChannelRecommendCell::QVChannelRecommendCell(long style, const std::string& reuseIdentifier,
                                               const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double h = item ? item->cellHeight() : 60;
  const double w = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  // In a 60-point row the picture's top is (60 - 44) / 2 = 8; floor keeps it on a whole point.
  iconImageView_ =
      std::make_shared<QVTImageView>(ui::Rect{kIconLeft, std::floor((h - kIconSide) / 2), kIconSide, kIconSide});
  iconImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Aspect fill lets a picture that is not square spill over its frame, so the overflow is cut
  // off.
  iconImageView_->setClipsToBounds(true);
  contentView()->addSubview(iconImageView_);
  // 10 + 44 + 12 puts the title at x 66; in a 320-point row it is 239 wide.
  const double titleLeft = kIconLeft + kIconSide + 12;
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{titleLeft, std::floor((h - 20) / 2), w - titleLeft - 15, 20});
  titleLabel_->setFont(ui::Font::boldSystemFont(15));
  titleLabel_->setTextColor(UIColorRUXI::ruxiBlackColor());
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  contentView()->addSubview(titleLabel_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVChannelRecommendCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  // The separator starts at the title's left edge, not under the picture; a cell without a line
  // view skips this.
  if (auto line = separatorLineImageView()) UIViewTools::setLeft(*line, titleLabel_->frame().origin.x);
}
