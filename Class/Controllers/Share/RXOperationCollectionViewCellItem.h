// RXOperationCollectionViewCellItem: one operation of the share sheet, shown
// by an RXOperationCollectionViewCell: its operation bit, icon and title (a
// bit outside the sheet's table has neither). The cache entries (bits 0x1 and
// 0x8000) carry the sheet's item as their raw object, so that the cache
// entry's cell can follow the post's download.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Share/RXSheetEntryCellItem.h"

class RXOperationCollectionViewCellItem : public RXSheetEntryCellItem {
 public:
  RUXI_CLASS(RXOperationCollectionViewCellItem, RXSheetEntryCellItem)

  // An entry of the bit with its icon and title.
  static std::shared_ptr<RXOperationCollectionViewCellItem> cellItemWithType(unsigned long bit);
};
