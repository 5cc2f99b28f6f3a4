/*
 * Sets a table row's starting look and answers class name checks from the cell registry, in which
 * the link line below enters QVHJBaseCell itself.
 */
#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"

#include "Class/RUXI-Common/Lists/QVHJBaseCell.h"

RUXI_HJ_CELL_LINK(QVHJBaseCell)

QVHJBaseCellItem::QVHJBaseCellItem() = default;
QVHJBaseCellItem::~QVHJBaseCellItem() = default;

void QVHJBaseCellItem::initSettings() {
  setCellHeight(44);
  Body::initSettings();
  cellStyle_ = 0;
  cellSelectionStyle_ = 2;
  cellAccessoryType_ = 1;
}

bool QVHJBaseCellItem::isCellClassRegistered(const std::string& cellClassName) {
  return QVHJBaseCell::isCellClassRegistered(cellClassName);
}
