// QVSectionHeaderCellItem: a 34-point section heading row.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVSectionHeaderCellItem : public QVDefaultCellItem {
 public:
  // explicit keeps a bare title from converting silently into a row item; uiType goes to the base
  // item unchanged.
  explicit QVSectionHeaderCellItem(std::optional<std::string> title, int32_t uiType = 0);
  RUXI_CLASS(QVSectionHeaderCellItem, QVDefaultCellItem)
};
