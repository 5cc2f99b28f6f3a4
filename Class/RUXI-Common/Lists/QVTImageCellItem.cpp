/*
 * Sets up an item that is drawn by QVTImageCell and cannot be selected.
 */
#include "Class/RUXI-Common/Lists/QVTImageCellItem.h"

#include "Class/RUXI-Common/Lists/QVTImageCell.h"

QVTImageCellItem::QVTImageCellItem() {
  setCellAccessoryType(0);
  setCellClass<QVTImageCell>();
  setSelectable(false);
  setCellSelectionStyle(0);
}
