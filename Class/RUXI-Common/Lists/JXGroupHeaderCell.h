// JXGroupHeaderCell: a clear group header with its title in "|HJTable|GroupLabel".
#pragma once

#include "Class/RUXI-Common/Lists/JXBaseCell.h"

class JXGroupHeaderCell : public JXBaseCell {
 public:
  JXGroupHeaderCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(JXGroupHeaderCell, JXBaseCell)
};
