/*
 * Sets the row's defaults. The accessory type passed to the base is empty because the cell draws
 * its own arrow.
 */
#include "Class/RUXI-Common/Lists/QVDoubleLabelCellItem.h"

#include "Class/RUXI-Common/Lists/QVDoubleLabelCell.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVDoubleLabelCellItem::QVDoubleLabelCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellClass<QVDoubleLabelCell>();
  setCellHeight(55);
  setCellAccessoryType(0);
  leftStringColor_ = UIColorRUXI::ruxiBlackColor();
  rightStringColor_ = UIColorRUXI::ruxiBlackColor();
}
