// QVEmptyCollectionCell: the empty item's cell, with the empty rows' shared
// views (EmptyTip.h); an image name without content shows the standard image.
#pragma once

#include "Class/RUXI-Common/Lists/EmptyTip.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"

class QVEmptyCollectionCell : public QVBaseCollectionCell {
 public:
  RUXI_CLASS(QVEmptyCollectionCell, QVBaseCollectionCell)
  explicit QVEmptyCollectionCell(const ui::Rect& frame = {});
  const std::shared_ptr<ui::Label>& tipLabel() const { return tipViews_.label(); }
  const std::shared_ptr<ui::ImageView>& tipImageView() const { return tipViews_.imageView(); }
  void setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) override;

 private:
  EmptyTipViews tipViews_;
};
