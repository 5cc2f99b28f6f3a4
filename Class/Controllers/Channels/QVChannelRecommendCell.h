// QVChannelRecommendCell: the base of channel recommendation rows: a square
// picture (44 points, 10 from the left, centred in the row's height) and a
// bold title beside it; subclasses fill them from their rows.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTImageView;
namespace ui {
class Label;
}

class QVChannelRecommendCell : public QVDefaultCell {
 public:
  static constexpr double kIconSide = 44;
  static constexpr double kIconLeft = 10;

  QVChannelRecommendCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVChannelRecommendCell, QVDefaultCell)

  const std::shared_ptr<QVTImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

 private:
  std::shared_ptr<QVTImageView> iconImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
};
