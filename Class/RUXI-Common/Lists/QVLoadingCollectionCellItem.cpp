/*
 * Links the item to its cell, then overrides the base defaults for a passive item.
 */
#include "Class/RUXI-Common/Lists/QVLoadingCollectionCellItem.h"

#include "Class/RUXI-Common/Lists/QVLoadingCollectionCell.h"

RUXI_COLLECTION_CELL_LINK(QVLoadingCollectionCell)

void QVLoadingCollectionCellItem::initSettings() {
  QVBaseCollectionCellItem::initSettings();
  setOptional(true);
  setSelectable(false);
}
