// QVLabelButtonCellItem: a 34-point row of a label and a right button
// ("更改排序"), which reports labelButtonCellRightButtonPressedWithInfo:.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVLabelButtonCellItem : public QVDefaultCellItem {
 public:
  explicit QVLabelButtonCellItem(std::optional<std::string> title);
  RUXI_CLASS(QVLabelButtonCellItem, QVDefaultCellItem)
  bool rightButtonHidden() const { return rightButtonHidden_; }
  void setRightButtonHidden(bool h) { rightButtonHidden_ = h; }

 private:
  bool rightButtonHidden_ = false;
};
