// QVSingleImageCellItem: a row that is one themed image (its UI type's
// normal image, styled by that type).
#pragma once

#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVSingleImageCellItem : public QVDefaultCellItem {
 public:
  QVSingleImageCellItem(const std::string& imageTheme, int32_t uiType);
  RUXI_CLASS(QVSingleImageCellItem, QVDefaultCellItem)
  const std::string& imageTheme() const { return imageTheme_; }
  void setImageTheme(std::string t) { imageTheme_ = std::move(t); }

 private:
  std::string imageTheme_;
};
