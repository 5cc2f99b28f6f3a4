// QVDoubleLabelCell: the two-label row: the left label from x 15, the right
// label (sized to its text) ending 10 points before the arrow's place.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVDoubleLabelCell : public QVDefaultCell {
 public:
  QVDoubleLabelCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVDoubleLabelCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

  const std::shared_ptr<ui::Label>& leftLabel() const { return leftLabel_; }
  const std::shared_ptr<ui::Label>& rightLabel() const { return rightLabel_; }
  const std::shared_ptr<ui::ImageView>& rightArrowImageView() const { return rightArrowImageView_; }

 private:
  std::shared_ptr<ui::Label> leftLabel_;
  std::shared_ptr<ui::Label> rightLabel_;
  std::shared_ptr<ui::ImageView> rightArrowImageView_;
};
