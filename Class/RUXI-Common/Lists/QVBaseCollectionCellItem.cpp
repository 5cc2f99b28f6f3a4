#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"

#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"

RUXI_COLLECTION_CELL_LINK(QVBaseCollectionCell)

QVBaseCollectionCellItem::QVBaseCollectionCellItem() = default;
QVBaseCollectionCellItem::~QVBaseCollectionCellItem() = default;

void QVBaseCollectionCellItem::init() {
  QVHJBaseItem::init();
  initSettings();
}

void QVBaseCollectionCellItem::initWithRawItem(fnd::Value rawItem) {
  init();
  rawObject_ = std::move(rawItem);
}

void QVBaseCollectionCellItem::initSettings() {
  cellHeight_ = 200;
  cellWidth_ = 200;
  std::string name = className();
  cellClass_ = cellClassNameForItemClassName(name);
  cellIdentifier_ = name;
  selectable_ = true;
  userInteractionEnabled_ = true;
}

std::string QVBaseCollectionCellItem::cellClassNameForItemClassName(const std::string& itemClassName) {
  if (itemClassName.size() < 4) return {};
  std::string cell = itemClassName.substr(0, itemClassName.size() - 4);
  return QVBaseCollectionCell::isCellClassRegistered(cell) ? cell : std::string();
}
