// QVLoadingCell: a grey spinner filling the row, started at every fill.
#pragma once

#include "Class/RUXI-Common/Lists/QVHJBaseCell.h"

namespace ui {
class ActivityIndicatorView;
}

class QVLoadingCell : public QVHJBaseCell {
 public:
  QVLoadingCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(QVLoadingCell, QVHJBaseCell)
  void setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

 private:
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
