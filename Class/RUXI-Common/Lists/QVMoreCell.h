// QVMoreCell: the load-more row's cell: clear, with a grey spinner filling the
// row that runs while the item's showSpinner is on.
#pragma once

#include "Class/RUXI-Common/Lists/QVHJBaseCell.h"

namespace ui {
class ActivityIndicatorView;
}

class QVMoreCell : public QVHJBaseCell {
 public:
  QVMoreCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(QVMoreCell, QVHJBaseCell)
  void setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

 private:
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
