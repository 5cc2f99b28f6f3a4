#include "Class/RUXI-Common/Lists/QVEmptyCellItem.h"

#include "Class/RUXI-Common/Lists/QVEmptyCell.h"
#include "Platform/Foundation/Localization.h"

RUXI_HJ_CELL_LINK(QVEmptyCell)

void QVEmptyCellItem::initSettings() {
  QVHJBaseCellItem::initSettings();
  tip_ = fnd::localizedString("这里什么都没有");
  setOptional(true);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
}
