// QVTransparentCell: a clear cell for see-through spacer rows.
#pragma once

#include "Class/RUXI-Common/Lists/QVHJBaseCell.h"

class QVTransparentCell : public QVHJBaseCell {
 public:
  QVTransparentCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(QVTransparentCell, QVHJBaseCell)
};
