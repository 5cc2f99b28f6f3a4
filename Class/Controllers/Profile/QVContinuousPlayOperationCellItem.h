// QVContinuousPlayOperationCellItem: the play-all row under a profile's tab
// strip: "开始播放" (hidden when the list has nothing to play) and the list
// filter button at its right end. Its cell reports the two buttons to the list
// screen as continuousPlayCellGoonPlayingButtonPressedWithInfo: and
// continuousPlayCellRightButtonPressedWithInfo:.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVContinuousPlayOperationCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 44;
  QVContinuousPlayOperationCellItem();
  RUXI_CLASS(QVContinuousPlayOperationCellItem, QVDefaultCellItem)

  bool hidePlayButton() const { return hidePlayButton_; }
  void setHidePlayButton(bool hide) { hidePlayButton_ = hide; }

 private:
  bool hidePlayButton_ = false;
};
