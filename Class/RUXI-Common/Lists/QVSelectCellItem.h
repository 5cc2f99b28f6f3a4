// QVSelectCellItem: a 48-point choice row with an empty tick as accessory.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVSelectCellItem : public QVDefaultCellItem {
 public:
  explicit QVSelectCellItem(std::optional<std::string> title);
  RUXI_CLASS(QVSelectCellItem, QVDefaultCellItem)
};
