// QVEmptyCellItem: the row a second-family list shows when it has nothing, on
// the empty rows' shared body (EmptyTip.h: the tip, the image name, optional);
// as a table row it also has no selection look and no accessory.
#pragma once

#include "Class/RUXI-Common/Lists/EmptyTip.h"
#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"

class QVEmptyCellItem : public EmptyTipItem<QVHJBaseCellItem> {
 public:
  RUXI_CLASS(QVEmptyCellItem, QVHJBaseCellItem)
  void initSettings() override;
};
