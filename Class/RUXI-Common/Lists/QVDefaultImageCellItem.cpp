/*
 * Replaces the themed row's defaults, set earlier by the base constructor, with the album row's.
 */
#include "Class/RUXI-Common/Lists/QVDefaultImageCellItem.h"

#include "Class/RUXI-Common/Lists/QVDefaultImageCell.h"

QVDefaultImageCellItem::QVDefaultImageCellItem() {
  setCellAccessoryType(0);
  setCellClass<QVDefaultImageCell>();
  setCellHeight(80);
  setCellSelectionStyle(0);
}
