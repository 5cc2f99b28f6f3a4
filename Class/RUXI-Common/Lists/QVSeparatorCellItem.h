// QVSeparatorCellItem: a themed gap of a given height, with an optional
// title at its bottom.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVSeparatorCellItem : public QVDefaultCellItem {
 public:
  QVSeparatorCellItem(double height, std::optional<std::string> title);
  RUXI_CLASS(QVSeparatorCellItem, QVDefaultCellItem)
  static std::shared_ptr<QVSeparatorCellItem> itemWithHeight(double height);
  static std::shared_ptr<QVSeparatorCellItem> itemWithHeightTitle(double height, std::optional<std::string> title);
};
