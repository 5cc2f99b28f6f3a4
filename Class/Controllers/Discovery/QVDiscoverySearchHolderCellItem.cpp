/*
 * Fills in the row's settings at construction: the cell class that draws it, a fixed height, and
 * selection that is cleared again afterwards.
 */
#include "Class/Controllers/Discovery/QVDiscoverySearchHolderCellItem.h"

#include "Class/Controllers/Discovery/QVDiscoverySearchHolderCell.h"

QVDiscoverySearchHolderCellItem::QVDiscoverySearchHolderCellItem()
    : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellClass<QVDiscoverySearchHolderCell>();
  setSelectable(true);
  setDeselectAfterSelecting(true);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setCellStyle(0);
  setCellHeight(kRowHeight);
}
