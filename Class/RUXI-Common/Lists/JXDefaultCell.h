// JXDefaultCell: the publishing rows' text cell ("|HJTable|DefaultLabel").
#pragma once

#include "Class/RUXI-Common/Lists/JXBaseCell.h"

class JXDefaultCell : public JXBaseCell {
 public:
  JXDefaultCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(JXDefaultCell, JXBaseCell)
};
