// RXShareCollectionViewCellItem: one share target of the share sheet, shown by
// an RXShareCollectionViewCell: its share type (0 microblog, 1 WeChat chat, 2
// WeChat moments, 3 QQ chat, 4 copy link), icon and title. Another type has no
// icon and no title.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"

class RXShareCollectionViewCellItem : public QVBaseCollectionCellItem {
 public:
  RUXI_CLASS(RXShareCollectionViewCellItem, QVBaseCollectionCellItem)

  // An entry of the type with its icon and title.
  static std::shared_ptr<RXShareCollectionViewCellItem> cellItemWithType(unsigned long type);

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
