// QVIconLabelCellItem: an 80-point row of an icon and a title.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVIconLabelCellItem : public QVDefaultCellItem {
 public:
  QVIconLabelCellItem(std::optional<std::string> title, std::optional<std::string> imageName);
  RUXI_CLASS(QVIconLabelCellItem, QVDefaultCellItem)
};
