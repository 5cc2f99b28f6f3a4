// JXTextCenterCell: the text cell with its text centred.
#pragma once

#include "Class/RUXI-Common/Lists/JXDefaultCell.h"

class JXTextCenterCell : public JXDefaultCell {
 public:
  JXTextCenterCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(JXTextCenterCell, JXDefaultCell)
};
