// QVEmptyCollectionCellItem: the item a collection shows when it has nothing,
// on the empty rows' shared body (EmptyTip.h: the tip, the image name, optional).
#pragma once

#include "Class/RUXI-Common/Lists/EmptyTip.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"

class QVEmptyCollectionCellItem : public EmptyTipItem<QVBaseCollectionCellItem> {
 public:
  RUXI_CLASS(QVEmptyCollectionCellItem, QVBaseCollectionCellItem)
};
