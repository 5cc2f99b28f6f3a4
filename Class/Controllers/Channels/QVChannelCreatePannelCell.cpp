/*
 * Builds the panel and its centred mark once, in the constructor, from the size of the row it is
 * given; setItem changes neither frame.
 */
#include "Class/Controllers/Channels/QVChannelCreatePannelCell.h"

#include <cmath>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/UI/Button.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVChannelCreatePannelCell::QVChannelCreatePannelCell(long style, const std::string& reuseIdentifier,
                                                     const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // A missing row or a width of 0 falls back to the screen's width.
  const double w = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  const double h = item ? item->cellHeight() : 120;
  pannelView_ = std::make_shared<ui::View>(ui::Rect{kInset, kInset, w - 2 * kInset, h - 2 * kInset});
  pannelView_->setBackgroundColor(UIColorRUXI::ruxiGroupTableViewBackgroundColor());
  pannelView_->layer().setCornerRadius(5);
  // With interaction off here, the button inside gets no touches either, so a tap goes to the
  // cell.
  pannelView_->setUserInteractionEnabled(false);
  contentView()->addSubview(pannelView_);
  // In a 320 x 120 row the panel is 290 x 90 and the mark lands at x 105, y 30.
  const ui::Rect panel = pannelView_->bounds();
  addMarkView_ = std::make_shared<ui::Button>(
      ui::Rect{std::floor((panel.width() - 80) / 2), std::floor((panel.height() - 30) / 2), 80, 30},
      ui::ButtonType::Custom);
  UIButtonTheme::setThemeUIType(*addMarkView_, "|Root|Tag|AddTagButtonEmpty");
  pannelView_->addSubview(addMarkView_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVChannelCreatePannelCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // Runs after the base has taken the row, so that no accessory view is left.
  setAccessoryView(nullptr);
}
