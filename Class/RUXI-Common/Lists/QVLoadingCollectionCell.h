// QVLoadingCollectionCell: a grey spinner filling the cell, started at every fill.
#pragma once

#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"

namespace ui {
class ActivityIndicatorView;
}

class QVLoadingCollectionCell : public QVBaseCollectionCell {
 public:
  // With the default empty frame the spinner starts out empty too and gets its size through
  // resizing.
  explicit QVLoadingCollectionCell(const ui::Rect& frame = {});
  RUXI_CLASS(QVLoadingCollectionCell, QVBaseCollectionCell)
  void setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) override;
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

 private:
  // Made in the constructor and not replaced afterwards, so spinner() is non-null once the cell
  // exists.
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
