// QVEmptyCell: the empty row's cell, with the empty rows' shared views
// (EmptyTip.h); the tip label spans the screen width, and an empty image name
// shows the standard image.
#pragma once

#include "Class/RUXI-Common/Lists/EmptyTip.h"
#include "Class/RUXI-Common/Lists/QVHJBaseCell.h"

class QVEmptyCell : public QVHJBaseCell {
 public:
  QVEmptyCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(QVEmptyCell, QVHJBaseCell)
  void setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;
  const std::shared_ptr<ui::ImageView>& tipImageView() const { return tipViews_.imageView(); }
  const std::shared_ptr<ui::Label>& tipLabel() const { return tipViews_.label(); }

 private:
  EmptyTipViews tipViews_;
};
