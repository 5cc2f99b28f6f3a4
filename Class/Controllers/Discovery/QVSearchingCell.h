// QVSearchingCell: the cell of QVSearchingCellItem rows: a bold 14-point
// title and a grey spinner ending 20 points before the row's end, turning
// while the item's showSpinner is set.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

namespace ui {
class ActivityIndicatorView;
}

class QVSearchingCell : public QVDefaultCell {
 public:
  QVSearchingCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVSearchingCell() override;
  RUXI_CLASS(QVSearchingCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

 private:
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
