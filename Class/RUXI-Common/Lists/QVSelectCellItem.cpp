/*
 * Describes a selectable row for QVSelectCell; the theme path given to the base item selects the
 * accessory image without a tick.
 */
#include "Class/RUXI-Common/Lists/QVSelectCellItem.h"

#include "Class/RUXI-Common/Lists/QVSelectCell.h"

QVSelectCellItem::QVSelectCellItem(std::optional<std::string> title)
    : QVDefaultCellItem(std::move(title), std::nullopt, 0, std::string("|Root|TableView|TickAccessoryImageViewNone")) {
  setCellAccessoryType(0);
  setCellClass<QVSelectCell>();
  setCellHeight(48);
  setSelectable(true);
  setCellSelectionStyle(0);
}
