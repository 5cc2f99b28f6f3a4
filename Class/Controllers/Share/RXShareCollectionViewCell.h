// RXShareCollectionViewCell: a share target in the share sheet's row: the
// target's 54-point icon at the top, its title 10 points under it, both
// centred on the cell.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class RXShareCollectionViewCell : public QVBaseCollectionCell {
 public:
  explicit RXShareCollectionViewCell(const ui::Rect& frame = {});
  ~RXShareCollectionViewCell() override;
  RUXI_CLASS(RXShareCollectionViewCell, QVBaseCollectionCell)

  // Shows an RXShareCollectionViewCellItem.
  void setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) override;

  const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

  // The title label of a sheet entry: system font 12, dark grey, centred,
  // as high as the font's line, clear.
  static std::shared_ptr<ui::Label> makeEntryTitleLabel(double width);

 private:
  std::shared_ptr<ui::ImageView> iconImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
};
