#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"

#include "Class/RUXI-Common/Lists/QVHJBaseCell.h"

RUXI_HJ_CELL_LINK(QVHJBaseCell)

QVHJBaseCellItem::QVHJBaseCellItem() = default;
QVHJBaseCellItem::~QVHJBaseCellItem() = default;

void QVHJBaseCellItem::init() {
  QVHJBaseItem::init();
  initSettings();
}

void QVHJBaseCellItem::initWithRawItem(fnd::Value rawItem) {
  init();
  rawObject_ = std::move(rawItem);
}

void QVHJBaseCellItem::initSettings() {
  cellHeight_ = 44;
  std::string name = className();
  cellClass_ = cellClassNameForItemClassName(name);
  cellIdentifier_ = name;
  cellStyle_ = 0;
  cellSelectionStyle_ = 2;
  cellAccessoryType_ = 1;
  selectable_ = true;
  userInteractionEnabled_ = true;
}

std::string QVHJBaseCellItem::cellClassNameForItemClassName(const std::string& itemClassName) {
  if (itemClassName.size() < 4) return {};
  std::string cell = itemClassName.substr(0, itemClassName.size() - 4);
  return QVHJBaseCell::isCellClassRegistered(cell) ? cell : std::string();
}
