// QVSwipeCellItem: a second-family row whose hidden menu a horizontal swipe
// reveals, when `swipable` is on (off by default).
#pragma once

#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"

class QVSwipeCellItem : public QVHJBaseCellItem {
 public:
  RUXI_CLASS(QVSwipeCellItem, QVHJBaseCellItem)
  bool swipable() const { return swipable_; }
  void setSwipable(bool v) { swipable_ = v; }

 private:
  bool swipable_ = false;
};
