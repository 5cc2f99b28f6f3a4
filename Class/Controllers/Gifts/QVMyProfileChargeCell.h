// QVMyProfileChargeCell: the title in the bold system font of 15 and the
// balance label (120 x 30, top 13, right edge 35 points from the row's right).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

namespace ui {
class Label;
}

class QVMyProfileChargeCell : public QVDefaultCell {
 public:
  QVMyProfileChargeCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVMyProfileChargeCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<ui::Label>& balanceLabel() const { return balanceLabel_; }

 private:
  std::shared_ptr<ui::Label> balanceLabel_;
};
