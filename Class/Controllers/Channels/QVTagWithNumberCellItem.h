// QVTagWithNumberCellItem: a selectable row of one tag (its raw object a
// QVTagItem) with the tag's post count at its right. No channel screen uses it
// yet.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVTagItem;

class QVTagWithNumberCellItem : public QVDefaultCellItem {
 public:
  QVTagWithNumberCellItem();
  RUXI_CLASS(QVTagWithNumberCellItem, QVDefaultCellItem)
  std::shared_ptr<QVTagItem> tagItem() const { return as<QVTagItem>(); }
};
