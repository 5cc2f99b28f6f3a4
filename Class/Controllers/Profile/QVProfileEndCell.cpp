/*
 * Draws the closing row of a profile list as two labels, one under the other, with an optional
 * line above them. The constructor decides on the line and builds the labels; setItem fills them
 * and stacks them again, using the text and height that QVProfileEndCellItem measured. The item's
 * top line choice must therefore be made before the cell is built.
 */
#include "Class/Controllers/Profile/QVProfileEndCell.h"

#include "Class/Controllers/Profile/QVProfileEndCellItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVProfileEndCell::QVProfileEndCell(long style, const std::string& reuseIdentifier,
                                   const std::shared_ptr<FWTableCellItem>& item)
    : FWTableViewCell(style, reuseIdentifier, item) {
  const double screen = UIDeviceTools::screenWidth();
  dateLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 30, screen - 20, 0});
  // Themed before trimming, as the height of one line depends on the font. The second label copies
  // the trimmed frame, so it has to be made afterwards.
  UILabelTheme::setThemeUIType(*dateLabel_, kLabelType);
  UILabelTheme::trimHeightWithLineNumber(*dateLabel_, 1);
  endLabel_ = std::make_shared<ui::Label>(dateLabel_->frame());
  UILabelTheme::setThemeUIType(*endLabel_, kLabelType);
  // 0 means no limit on lines; the height set in setItem bounds the text instead.
  endLabel_->setNumberOfLines(0);
  UIViewTools::setTop(*endLabel_, UIViewTools::bottom(*dateLabel_) + 2);
  auto end = std::dynamic_pointer_cast<QVProfileEndCellItem>(item);
  if (end && end->showViewTopLine()) {
    const double w = item->cellWidth() > 0 ? item->cellWidth() : screen;
    topLine_ = std::make_shared<ui::View>(ui::Rect{10, 20, w - 10, 0.5});
    topLine_->setBackgroundColor(UIColorRUXI::ruxiTextFieldBackgroundColor());
    contentView()->addSubview(topLine_);
  }
  contentView()->addSubview(dateLabel_);
  contentView()->addSubview(endLabel_);
}

QVProfileEndCell::~QVProfileEndCell() = default;

void QVProfileEndCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  FWTableViewCell::setItem(item);
  auto end = std::dynamic_pointer_cast<QVProfileEndCellItem>(item);
  auto person = item ? item->as<QVPersonItem>() : nullptr;
  if (!end || !person) return;
  // A person without a register time is formatted as time 0.
  dateLabel_->setText(NSStringRUXI::stringWithRXRegisterTime(person->registerTime().value_or(0)));
  endLabel_->setText(end->extendName());
  UIViewTools::setTop(*dateLabel_, end->showViewTopLine() ? 30 : 10);
  // Read after the date label has moved: with the line and a date label 15 high, the text starts
  // at 30 + 15 + 2 = 47.
  UIViewTools::setTop(*endLabel_, UIViewTools::bottom(*dateLabel_) + 2);
  UIViewTools::setHeight(*endLabel_, end->endLableHeight());
}
