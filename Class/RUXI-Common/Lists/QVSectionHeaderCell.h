// QVSectionHeaderCell: the section heading: the title at x 10, themed.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVSectionHeaderCell : public QVDefaultCell {
 public:
  QVSectionHeaderCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVSectionHeaderCell, QVDefaultCell)
};
