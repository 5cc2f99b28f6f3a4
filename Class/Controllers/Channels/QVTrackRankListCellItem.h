// QVTrackRankListCellItem: one row of a channel's check-in ranking (raw
// object: the entry's QVTagTrackItem): 75 points high, no accessory, not
// selectable, cell QVTrackRankListCell.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVTagTrackItem;

class QVTrackRankListCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 75;

  QVTrackRankListCellItem();
  RUXI_CLASS(QVTrackRankListCellItem, QVDefaultCellItem)

  std::shared_ptr<QVTagTrackItem> trackItem() const;
};
