// QVEmptyCell: the empty row's cell: a centred light grey tip label across the
// screen width and, when the item names one, an image sized to it.
#pragma once

#include "Class/RUXI-Common/Lists/QVHJBaseCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVEmptyCell : public QVHJBaseCell {
 public:
  QVEmptyCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(QVEmptyCell, QVHJBaseCell)
  void setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;
  const std::shared_ptr<ui::ImageView>& tipImageView() const { return tipImageView_; }
  const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }

 private:
  std::shared_ptr<ui::ImageView> tipImageView_;
  std::shared_ptr<ui::Label> tipLabel_;
};
