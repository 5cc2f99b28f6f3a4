/*
 * Lays out two labels and an arrow in the constructor, then refits the labels to the texts on each
 * setItem. The arrow is the anchor: the right label is placed from the arrow's left edge, and the
 * left label's width follows from the right label's.
 */
#include "Class/RUXI-Common/Lists/QVDoubleLabelCell.h"

#include "Class/RUXI-Common/Lists/QVDoubleLabelCellItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

QVDoubleLabelCell::QVDoubleLabelCell(long style, const std::string& reuseIdentifier,
                                     const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Sizes for a cell built without an item; 55 is also the height QVDoubleLabelCellItem sets.
  double w = item ? item->cellWidth() : 320;
  double h = item ? item->cellHeight() : 55;
  auto line = separatorLineImageView();
  UIViewTools::setLeft(*line, 4);
  UIViewTools::setWidth(*line, w - 8);
  // One point less than the row, which leaves the bottom point to the separator line.
  leftLabel_ = std::make_shared<ui::Label>(RoundedRectMake(15, 0, 150, h - 1));
  leftLabel_->setTextAlignment(ui::TextAlignment::Left);
  leftLabel_->setBackgroundColor(ui::Color::clearColor());
  leftLabel_->setFont(UIFontRUXI::ruxiFontLarge());
  rightArrowImageView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("table_accessory_arrow_red_small"));
  // Must come before the placing below, which works from the arrow's size.
  rightArrowImageView_->sizeToFit();
  UIViewTools::setRight(*rightArrowImageView_, w - 15);
  UIViewTools::setTop(*rightArrowImageView_, (h - UIViewTools::height(*rightArrowImageView_)) * 0.5);
  rightLabel_ = std::make_shared<ui::Label>(RoundedRectMake(0, 0, 150, h - 1));
  UIViewTools::setRight(*rightLabel_, UIViewTools::left(*rightArrowImageView_) - 10);
  rightLabel_->setTextAlignment(ui::TextAlignment::Right);
  rightLabel_->setBackgroundColor(ui::Color::clearColor());
  rightLabel_->setFont(UIFontRUXI::ruxiFontLarge());
  addSubview(leftLabel_);
  addSubview(rightLabel_);
  addSubview(rightArrowImageView_);
}

void QVDoubleLabelCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVDoubleLabelCellItem>(item);
  if (!it) return;
  leftLabel_->setHidden(it->hideLeftLabel());
  rightLabel_->setHidden(it->hideRightLabel());
  // A hidden arrow keeps its frame, so the right label stays in the same place with or without it.
  rightArrowImageView_->setHidden(it->hideRightArrow());
  leftLabel_->setText(it->leftString().value_or(""));
  leftLabel_->setTextColor(it->leftStringColor());
  rightLabel_->setText(it->rightString().value_or(""));
  rightLabel_->setTextColor(it->rightStringColor());
  // Measures the text just set, so it must follow setText. The font has to be the one the
  // constructor gave the label, or the width won't fit the text.
  double textWidth = NSStringVyLabelHeight::widthWithFontConstrainedheight(
      rightLabel_->text(), UIFontRUXI::ruxiFontLarge(), UIViewTools::height(*rightLabel_));
  UIViewTools::setWidth(*rightLabel_, textWidth);
  // Comes after the width change, which would otherwise move the right edge away from the arrow.
  UIViewTools::setRight(*rightLabel_, UIViewTools::left(*rightArrowImageView_) - 10);
  // The two widths share 230 points: a right text 80 wide leaves 150 for the left label.
  UIViewTools::setWidth(*leftLabel_, 230 - UIViewTools::width(*rightLabel_));
}
