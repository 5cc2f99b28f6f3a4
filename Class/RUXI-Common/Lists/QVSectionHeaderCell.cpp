/*
 * Places and themes the inherited title label once, at construction.
 */
#include "Class/RUXI-Common/Lists/QVSectionHeaderCell.h"

#include "Class/RUXI-Common/Lists/QVSectionHeaderCellItem.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVSectionHeaderCell::QVSectionHeaderCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // The label is as tall as the item, or 34 without one; its width is fixed, so it ends at x 320
  // whatever the row's width.
  defaultTitleLabel()->setFrame(ui::Rect{10, 0, 310, item ? item->cellHeight() : 34});
  UILabelTheme::setThemeUIType(*defaultTitleLabel(), "|Root|TableView|Front|SectionHeaderLabel");
}
