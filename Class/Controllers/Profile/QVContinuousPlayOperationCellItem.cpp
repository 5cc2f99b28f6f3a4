/*
 * Ties the row to its cell class and fixed height, and turns selection off, leaving taps to its
 * buttons.
 */
#include "Class/Controllers/Profile/QVContinuousPlayOperationCellItem.h"

#include "Class/Controllers/Profile/QVContinuousPlayOperationCell.h"

QVContinuousPlayOperationCellItem::QVContinuousPlayOperationCellItem() : QVDefaultCellItem(PlainInit{}) {
  setCellClass<QVContinuousPlayOperationCell>();
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setSelectable(false);
  setCellHeight(kHeight);
}
