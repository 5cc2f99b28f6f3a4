// QVTrackMineCellItem: the one row of the user's own check-in screen (raw
// object: the score reply's QVTagTrackItem): as wide as the screen and as high
// as the screen below the navigation bar (screen height - 64), no accessory,
// cell QVTrackMineCell.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVTagTrackItem;

class QVTrackMineCellItem : public QVDefaultCellItem {
 public:
  QVTrackMineCellItem();
  RUXI_CLASS(QVTrackMineCellItem, QVDefaultCellItem)

  std::shared_ptr<QVTagTrackItem> trackItem() const;
};
