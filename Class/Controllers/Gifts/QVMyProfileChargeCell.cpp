/*
 * Adds a balance label at the right of a default settings row. The label is placed once, in the
 * constructor; setItem changes its text and the title's font.
 */
#include "Class/Controllers/Gifts/QVMyProfileChargeCell.h"

#include "Class/Controllers/Gifts/QVMyProfileChargeCellItem.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVMyProfileChargeCell::QVMyProfileChargeCell(long style, const std::string& reuseIdentifier,
                                             const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // The width falls back to the screen when the item has none. A row 320 wide puts the label at x
  // 165, ending at 285.
  const double rowWidth = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  balanceLabel_ = std::make_shared<ui::Label>(ui::Rect{rowWidth - 35 - 120, 13, 120, 30});
  UILabelTheme::setThemeUIType(*balanceLabel_, "|Root|Settings|BalanceLabelLabel");
  contentView()->addSubview(balanceLabel_);
}

void QVMyProfileChargeCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // Set after the base call, so this font is the one that stays.
  if (defaultTitleLabel()) defaultTitleLabel()->setFont(ui::Font::boldSystemFont(15));
  auto row = std::dynamic_pointer_cast<QVMyProfileChargeCellItem>(item);
  balanceLabel_->setText(row ? row->detailCountStr().value_or("") : "");
}
