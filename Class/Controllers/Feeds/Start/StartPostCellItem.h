// StartPostCellItem: a row of the start screen showing one post of the public
// timeline (its raw object, read with as<QVPostItem>()), drawn by StartPostCell
// as a subtitle row.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVSubtitleCellItem.h"

class StartPostCellItem : public QVSubtitleCellItem {
 public:
  StartPostCellItem();
  RUXI_CLASS(StartPostCellItem, QVSubtitleCellItem)
};
