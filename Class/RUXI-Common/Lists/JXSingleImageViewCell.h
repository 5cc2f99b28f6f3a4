// JXSingleImageViewCell: one bundle image across the screen at the item's
// height, a 10-point grey band under it.
#pragma once

#include "Class/RUXI-Common/Lists/JXBaseCell.h"

class JXSingleImageViewCell : public JXBaseCell {
 public:
  JXSingleImageViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(JXSingleImageViewCell, JXBaseCell)
  const std::shared_ptr<ui::ImageView>& singleImageView() const { return singleImageView_; }
  const std::shared_ptr<ui::View>& bottomSepareateView() const { return bottomSepareateView_; }
  void setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;

 private:
  std::shared_ptr<ui::ImageView> singleImageView_;
  std::shared_ptr<ui::View> bottomSepareateView_;
};
