/*
 * Configures the balance row; the title goes to the base item, while the amount is set separately
 * through setDetailCountStr.
 */
#include "Class/Controllers/Gifts/QVMyProfileChargeCellItem.h"

#include "Class/Controllers/Gifts/QVMyProfileChargeCell.h"

QVMyProfileChargeCellItem::QVMyProfileChargeCellItem(std::optional<std::string> title)
    : QVDefaultCellItem(std::move(title)) {
  setCellClass<QVMyProfileChargeCell>();
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setSelectable(true);
  setShowSeperatorLine(true);
  setCellHeight(kHeight);
}
