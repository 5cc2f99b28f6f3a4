#include "Class/RUXI-Common/Lists/QVEmptyCollectionCellItem.h"

#include "Class/RUXI-Common/Lists/QVEmptyCollectionCell.h"
#include "Platform/Foundation/Localization.h"

RUXI_COLLECTION_CELL_LINK(QVEmptyCollectionCell)

void QVEmptyCollectionCellItem::initSettings() {
  QVBaseCollectionCellItem::initSettings();
  tip_ = fnd::localizedString("这里什么都没有");
  setOptional(true);
}
