/*
 * Gives collection items their default size and registers the base cell class, so that items can
 * name it as their cell.
 */
#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"

#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"

RUXI_COLLECTION_CELL_LINK(QVBaseCollectionCell)

void QVBaseCollectionCellItem::initSettings() {
  setCellHeight(200);
  cellWidth_ = 200;
  CellItemBody::initSettings();
}

bool QVBaseCollectionCellItem::isCellClassRegistered(const std::string& cellClassName) {
  return QVBaseCollectionCell::isCellClassRegistered(cellClassName);
}
