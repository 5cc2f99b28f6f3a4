// QVContinuousPlayOperationCell: the play-all row as drawn: a red "开始播放"
// button at the left (hidden as the item says) and the filter button with a
// down arrow at the right, on white with a line below.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

namespace ui {
class Button;
}

class QVContinuousPlayOperationCell : public QVDefaultCell {
 public:
  static constexpr const char* kGoonPlayingSelector = "continuousPlayCellGoonPlayingButtonPressedWithInfo:";
  static constexpr const char* kRightButtonSelector = "continuousPlayCellRightButtonPressedWithInfo:";

  QVContinuousPlayOperationCell(long style, const std::string& reuseIdentifier,
                                const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVContinuousPlayOperationCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

  const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }

 private:
  std::shared_ptr<ui::Button> playButton_;
  std::shared_ptr<ui::Button> rightButton_;
};
