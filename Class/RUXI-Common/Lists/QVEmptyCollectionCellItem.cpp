/*
 * Links the item to QVEmptyCollectionCell; its behaviour comes from EmptyTipItem.
 */
#include "Class/RUXI-Common/Lists/QVEmptyCollectionCellItem.h"

#include "Class/RUXI-Common/Lists/QVEmptyCollectionCell.h"

RUXI_COLLECTION_CELL_LINK(QVEmptyCollectionCell)
