// QVSelectCell: the choice row; the themed base does all of it.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVSelectCell : public QVDefaultCell {
 public:
  using QVDefaultCell::QVDefaultCell;
  RUXI_CLASS(QVSelectCell, QVDefaultCell)
};
