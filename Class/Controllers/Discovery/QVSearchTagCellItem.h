// QVSearchTagCellItem: a 55-point row of a search list showing a plain text
// (a suggestion, raw object the text) or a channel (raw object a QVTagItem)
// with its post count; drawn by QVSearchTagCell.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVSearchTagCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kRowHeight = 55;
  QVSearchTagCellItem();
  RUXI_CLASS(QVSearchTagCellItem, QVDefaultCellItem)
};
