// QVProfileSegmentedControlCellItem: the segmented row of a profile (raw object
// the segment titles) with a gift icon, hidden unless giftIconHidden is
// cleared. No screen shows it yet.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVSegmentedControlCellItem.h"

class QVProfileSegmentedControlCellItem : public QVSegmentedControlCellItem {
 public:
  QVProfileSegmentedControlCellItem();
  RUXI_CLASS(QVProfileSegmentedControlCellItem, QVSegmentedControlCellItem)
  bool giftIconHidden() const { return giftIconHidden_; }
  void setGiftIconHidden(bool h) { giftIconHidden_ = h; }

 private:
  bool giftIconHidden_ = true;
};
