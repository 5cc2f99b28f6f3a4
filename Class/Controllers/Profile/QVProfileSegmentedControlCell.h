// QVProfileSegmentedControlCell: the segmented row with the 20 x 23 gift icon
// "gift_icon" at (295, 6) over it, shown as its item says.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVSegmentedControlCell.h"

namespace ui {
class ImageView;
}

class QVProfileSegmentedControlCell : public QVSegmentedControlCell {
 public:
  QVProfileSegmentedControlCell(long style, const std::string& reuseIdentifier,
                                const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVProfileSegmentedControlCell, QVSegmentedControlCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<ui::ImageView>& giftIconImageView() const { return giftIconImageView_; }

 private:
  std::shared_ptr<ui::ImageView> giftIconImageView_;
};
