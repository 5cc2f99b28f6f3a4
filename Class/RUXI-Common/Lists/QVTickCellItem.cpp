/*
 * Sets up a selectable row that carries a tick flag; the cell class is given by name.
 */
#include "Class/RUXI-Common/Lists/QVTickCellItem.h"

QVTickCellItem::QVTickCellItem(std::optional<std::string> title, bool ticked)
    : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()), ticked_(ticked) {
  setTitleString(std::move(title));
  setCellAccessoryType(0);
  setCellClass(FWCellClass::named("QVTickCell"));
  setCellHeight(65);
  setSelectable(true);
  setCellSelectionStyle(1);
}
