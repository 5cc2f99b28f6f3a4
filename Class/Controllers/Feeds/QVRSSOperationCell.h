// QVRSSOperationCell: the strip of three words under a person's header:
// "开始播放" ("继续上次播放" when the person's decorator knows a post played
// last, 120 points), "排序" and "更多" (each half of the rest). A tap on word i
// reports, with control event 64 and no user info and the word's button as
// control: 0 "rssOperationCellGoonPlayingButtonPressedWithInfo:", 1
// "rssOperationCellChangeOrderButtonPressedWithInfo:", 2
// "rssOperationCellMoreButtonPressedWithInfo:".
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVOperationCell.h"

class QVRSSOperationCell : public QVOperationCell {
 public:
  using QVOperationCell::QVOperationCell;
  RUXI_CLASS(QVRSSOperationCell, QVOperationCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void charactersViewButtonDidPressedWithIndex(QVCharactersView& view, long index) override;
};
