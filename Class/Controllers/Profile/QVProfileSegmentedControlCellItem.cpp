/*
 * Ties the gift-icon row's item to the cell class that draws it.
 */
#include "Class/Controllers/Profile/QVProfileSegmentedControlCellItem.h"

#include "Class/Controllers/Profile/QVProfileSegmentedControlCell.h"

QVProfileSegmentedControlCellItem::QVProfileSegmentedControlCellItem() {
  setCellClass<QVProfileSegmentedControlCell>();
}
