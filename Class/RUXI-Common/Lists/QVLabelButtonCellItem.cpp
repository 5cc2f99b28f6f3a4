/*
 * Sets up a default cell item for a row that cannot itself be selected, leaving taps to its
 * button.
 */
#include "Class/RUXI-Common/Lists/QVLabelButtonCellItem.h"

#include "Class/RUXI-Common/Lists/QVLabelButtonCell.h"

QVLabelButtonCellItem::QVLabelButtonCellItem(std::optional<std::string> title)
    : QVDefaultCellItem(std::move(title), std::nullopt, 0, std::string()) {
  setCellAccessoryType(0);
  setCellClass<QVLabelButtonCell>();
  setCellHeight(34);
  setSelectable(false);
  setCellSelectionStyle(0);
}
