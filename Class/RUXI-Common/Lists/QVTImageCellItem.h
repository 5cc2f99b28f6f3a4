// QVTImageCellItem: a row that is one network image; the raw object is the
// image URL string.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVTImageCellItem : public QVDefaultCellItem {
 public:
  QVTImageCellItem();
  RUXI_CLASS(QVTImageCellItem, QVDefaultCellItem)
  bool imageHidden() const { return imageHidden_; }
  void setImageHidden(bool h) { imageHidden_ = h; }

 private:
  bool imageHidden_ = false;
};
