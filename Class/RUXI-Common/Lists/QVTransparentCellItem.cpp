/*
 * Ties the spacer item to its cell and makes the row passive.
 */
#include "Class/RUXI-Common/Lists/QVTransparentCellItem.h"

#include "Class/RUXI-Common/Lists/QVTransparentCell.h"

RUXI_HJ_CELL_LINK(QVTransparentCell)

void QVTransparentCellItem::initSettings() {
  // The base settings run first so that the values below have the last word.
  QVHJBaseCellItem::initSettings();
  setOptional(true);
  setSelectable(false);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setUserInteractionEnabled(false);
}
