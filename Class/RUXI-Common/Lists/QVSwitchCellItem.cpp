/*
 * Sets up the item of a switch row, drawn by QVSwitchCell and not selectable as a row.
 */
#include "Class/RUXI-Common/Lists/QVSwitchCellItem.h"

#include "Class/RUXI-Common/Lists/QVSwitchCell.h"

QVSwitchCellItem::QVSwitchCellItem(std::optional<std::string> title, std::optional<std::string> imageName,
                                   int32_t uiType, std::optional<std::string> accessoryThemeUIType)
    : QVDefaultCellItem(std::move(title), std::move(imageName), uiType, std::move(accessoryThemeUIType)) {
  // These calls run after the base constructor, so their values replace any it chose.
  setCellAccessoryType(0);
  setCellClass<QVSwitchCell>();
  setSelectable(false);
  setCellSelectionStyle(0);
  switchOn_ = false;
}
