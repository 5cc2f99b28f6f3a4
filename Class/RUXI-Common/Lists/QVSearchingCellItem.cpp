/*
 * Describes a row that cannot be selected and names its cell class by string, so no cell header is
 * needed.
 */
#include "Class/RUXI-Common/Lists/QVSearchingCellItem.h"

QVSearchingCellItem::QVSearchingCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellAccessoryType(0);
  setCellClass(FWCellClass::named("QVSearchingCell"));
  setCellHeight(50);
  setSelectable(false);
  setCellSelectionStyle(0);
}
