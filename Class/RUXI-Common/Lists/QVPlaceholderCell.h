// QVPlaceholderCell: the base cell, unchanged, for placeholder rows.
#pragma once

#include "Class/RUXI-Common/Lists/QVHJBaseCell.h"

class QVPlaceholderCell : public QVHJBaseCell {
 public:
  using QVHJBaseCell::QVHJBaseCell;
  RUXI_CLASS(QVPlaceholderCell, QVHJBaseCell)
};
