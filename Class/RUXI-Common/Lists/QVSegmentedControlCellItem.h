// QVSegmentedControlCellItem: a 60-point row holding a segmented control; the
// raw object is the array of segment titles.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVSegmentedControlCellItem : public QVDefaultCellItem {
 public:
  QVSegmentedControlCellItem();
  RUXI_CLASS(QVSegmentedControlCellItem, QVDefaultCellItem)
  long currentIndex() const { return currentIndex_; }
  void setCurrentIndex(long i) { currentIndex_ = i; }

 private:
  long currentIndex_ = 0;
};
