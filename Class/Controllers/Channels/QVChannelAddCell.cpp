/*
 * Draws a row holding nothing but a centred add mark, placed once in the constructor from the
 * item's size.
 */
#include "Class/Controllers/Channels/QVChannelAddCell.h"

#include <cmath>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/UI/Button.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVChannelAddCell::QVChannelAddCell(long style, const std::string& reuseIdentifier,
                                   const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // An item without a width falls back to the screen's. Rounding down keeps the mark on whole
  // points: a 375 x 50 row puts it at x 147 (from 147.5) and y 10.
  const double w = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  const double h = item ? item->cellHeight() : 50;
  // A mark, not a control: the row takes the tap.
  addMarkView_ = std::make_shared<ui::Button>(ui::Rect{std::floor((w - 80) / 2), std::floor((h - 30) / 2), 80, 30},
                                              ui::ButtonType::Custom);
  UIButtonTheme::setThemeUIType(*addMarkView_, "|Root|Tag|AddTagButtonEmpty");
  addMarkView_->setUserInteractionEnabled(false);
  contentView()->addSubview(addMarkView_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVChannelAddCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // Cleared after the base call, so an accessory set there does not stay beside the mark.
  setAccessoryView(nullptr);
}
