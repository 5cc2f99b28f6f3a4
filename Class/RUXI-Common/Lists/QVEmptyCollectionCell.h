// QVEmptyCollectionCell: the empty item's cell: a centred light grey tip label
// and, when the item names one, an image sized to it.
#pragma once

#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVEmptyCollectionCell : public QVBaseCollectionCell {
 public:
  explicit QVEmptyCollectionCell(const ui::Rect& frame = {});
  RUXI_CLASS(QVEmptyCollectionCell, QVBaseCollectionCell)
  void setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) override;
  const std::shared_ptr<ui::ImageView>& tipImageView() const { return tipImageView_; }
  const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }

 private:
  std::shared_ptr<ui::ImageView> tipImageView_;
  std::shared_ptr<ui::Label> tipLabel_;
};
