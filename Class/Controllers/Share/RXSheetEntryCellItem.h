// RXSheetEntryCellItem: what an entry of the share sheet carries, whether a
// share target (RXShareCollectionViewCellItem) or an operation
// (RXOperationCollectionViewCellItem): its type, icon and title. Each entry
// kind keeps its own maker, which names the type's icon and title.
//
// Main thread only.
#pragma once

#include <string>

#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"

class RXSheetEntryCellItem : public QVBaseCollectionCellItem {
 public:
  RUXI_CLASS(RXSheetEntryCellItem, QVBaseCollectionCellItem)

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
