// RXShareCollectionViewCellItem: one share target of the share sheet, shown by
// an RXShareCollectionViewCell: its share type (0 microblog, 1 WeChat chat, 2
// WeChat moments, 3 QQ chat, 4 copy link), icon and title. Another type has no
// icon and no title.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Share/RXSheetEntryCellItem.h"

class RXShareCollectionViewCellItem : public RXSheetEntryCellItem {
 public:
  RUXI_CLASS(RXShareCollectionViewCellItem, RXSheetEntryCellItem)

  // An entry of the type with its icon and title.
  static std::shared_ptr<RXShareCollectionViewCellItem> cellItemWithType(unsigned long type);
};
