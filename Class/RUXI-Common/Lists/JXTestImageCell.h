// JXTestImageCell: the developer test row: a dark, red-bordered test button.
#pragma once

#include "Class/RUXI-Common/Lists/JXBaseCell.h"

class JXTestImageCell : public JXBaseCell {
 public:
  JXTestImageCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(JXTestImageCell, JXBaseCell)
  const std::shared_ptr<ui::Button>& darkButton() const { return darkButton_; }

 private:
  std::shared_ptr<ui::Button> darkButton_;
};
