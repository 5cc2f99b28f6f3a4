// QVIconLabelCell: the icon in a 30-point column at x 15, the title from x 45.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVIconLabelCell : public QVDefaultCell {
 public:
  QVIconLabelCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVIconLabelCell, QVDefaultCell)
};
