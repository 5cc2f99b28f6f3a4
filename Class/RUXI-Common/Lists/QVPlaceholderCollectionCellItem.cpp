/*
 * Links the item to the plain collection cell and overrides the base defaults.
 */
#include "Class/RUXI-Common/Lists/QVPlaceholderCollectionCellItem.h"

#include "Class/RUXI-Common/Lists/QVPlaceholderCollectionCell.h"

RUXI_COLLECTION_CELL_LINK(QVPlaceholderCollectionCell)

void QVPlaceholderCollectionCellItem::initSettings() {
  QVBaseCollectionCellItem::initSettings();
  setOptional(true);
  setSelectable(false);
}
