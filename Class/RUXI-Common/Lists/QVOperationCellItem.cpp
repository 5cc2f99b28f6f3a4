/*
 * Sets the strip's row defaults; presses belong to the word buttons, not to the row.
 */
#include "Class/RUXI-Common/Lists/QVOperationCellItem.h"

#include "Class/RUXI-Common/Lists/QVOperationCell.h"

QVOperationCellItem::QVOperationCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellAccessoryType(0);
  setCellClass<QVOperationCell>();
  setCellHeight(50);
  setSelectable(false);
  setCellSelectionStyle(1);
}
