// QVTickCell: the cell of QVTickCellItem rows: the title at x 16, and at the
// right (14 points from the edge, vertically centred) an empty or a ticked box.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTickCell : public QVDefaultCell {
 public:
  QVTickCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVTickCell() override;
  RUXI_CLASS(QVTickCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<ui::ImageView>& tickImageView() const { return tickImageView_; }

 private:
  std::shared_ptr<ui::ImageView> tickImageView_;
};
