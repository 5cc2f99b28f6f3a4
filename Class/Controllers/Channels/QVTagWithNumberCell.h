// QVTagWithNumberCell: the tag row as drawn: the tag's name as the title and
// its post count ("N条Ruxi") right-aligned, as far from the right edge as the
// title is from the left.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTagWithNumberCell : public QVDefaultCell {
 public:
  QVTagWithNumberCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVTagWithNumberCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<ui::Label>& countNumberLabel() const { return countNumberLabel_; }

 private:
  std::shared_ptr<ui::Label> countNumberLabel_;
};
