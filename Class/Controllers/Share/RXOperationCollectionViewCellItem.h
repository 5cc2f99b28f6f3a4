// RXOperationCollectionViewCellItem: one operation of the share sheet, shown
// by an RXOperationCollectionViewCell: its operation bit, icon and title (a
// bit outside the sheet's table has neither). The cache entries (bits 0x1 and
// 0x8000) carry the sheet's item as their raw object, so that the cache
// entry's cell can follow the post's download.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"

class RXOperationCollectionViewCellItem : public QVBaseCollectionCellItem {
 public:
  RUXI_CLASS(RXOperationCollectionViewCellItem, QVBaseCollectionCellItem)

  // An entry of the bit with its icon and title.
  static std::shared_ptr<RXOperationCollectionViewCellItem> cellItemWithType(unsigned long bit);

  unsigned long type() const { return type_; }
  void setType(unsigned long type) { type_ = type; }
  const std::string& iconImageName() const { return iconImageName_; }
  void setIconImageName(std::string name) { iconImageName_ = std::move(name); }
  const std::string& titleName() const { return titleName_; }
  void setTitleName(std::string title) { titleName_ = std::move(title); }

 private:
  unsigned long type_ = 0;
  std::string iconImageName_;
  std::string titleName_;
};
