/*
 * Ties the item to its cell class and sets the row's fixed values; the constructor body runs after
 * the base's, so these values replace any set there.
 */
#include "Class/RUXI-Common/Lists/QVButtonAccessoryCellItem.h"

#include "Class/RUXI-Common/Lists/QVButtonAccessoryCell.h"

QVButtonAccessoryCellItem::QVButtonAccessoryCellItem(std::optional<std::string> title,
                                                     std::optional<std::string> iconImageName)
    : QVDefaultCellItem(std::move(title), std::nullopt, 0, std::string()), iconImageName_(std::move(iconImageName)) {
  setCellAccessoryType(0);
  setCellClass<QVButtonAccessoryCell>();
  setCellHeight(60);
  setSelectable(true);
  setCellSelectionStyle(1);
}
