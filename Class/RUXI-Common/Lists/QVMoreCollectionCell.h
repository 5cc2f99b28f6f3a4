// QVMoreCollectionCell: a grey spinner filling the cell, running while the item's showSpinner is on.
#pragma once

#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"

namespace ui {
class ActivityIndicatorView;
}

class QVMoreCollectionCell : public QVBaseCollectionCell {
 public:
  explicit QVMoreCollectionCell(const ui::Rect& frame = {});
  RUXI_CLASS(QVMoreCollectionCell, QVBaseCollectionCell)
  void setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) override;
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

 private:
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
