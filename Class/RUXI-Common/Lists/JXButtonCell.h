// JXButtonCell: one themed button (170 x 40 at x 75, its touch area grown by 10
// points) titled by the item; a tap reports "jxButtonCellPressedWithInfo:" to
// the table's delegate.
#pragma once

#include "Class/RUXI-Common/Lists/JXBaseCell.h"

inline constexpr const char* kJXButtonCellPressedSelector = "jxButtonCellPressedWithInfo:";

class JXButtonCell : public JXBaseCell {
 public:
  JXButtonCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(JXButtonCell, JXBaseCell)
  const std::shared_ptr<ui::Button>& tipButton() const { return tipButton_; }
  void setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;
  void tipButtonPress(const fnd::ObjectRef& sender);

 private:
  std::shared_ptr<ui::Button> tipButton_;
};
