/*
 * Sets up a selectable 55-point row drawn by QVMyProfileAccountCell, which centres its icons by
 * this same height.
 */
#include "Class/Controllers/Profile/QVMyProfileAccountCellItem.h"

#include "Class/Controllers/Profile/QVMyProfileAccountCell.h"

QVMyProfileAccountCellItem::QVMyProfileAccountCellItem()
    : QVDefaultCellItem(std::string("绑定社交平台"), std::nullopt, 0, std::string(), true) {
  setCellClass<QVMyProfileAccountCell>();
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setSelectable(true);
  setShowSeperatorLine(true);
  setCellHeight(55);
}
