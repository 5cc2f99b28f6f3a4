// QVGiftUserPriceCell: a giver by value: the 35-point avatar at (38, 15) and,
// at the right, "消费%@Ru币" or "价值%@Ru币" in red; the name narrows by what
// the value text takes beyond 100 points.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Gifts/QVGiftUserIndexBaseCell.h"

class QVGiftUserPriceCell : public QVGiftUserIndexBaseCell {
 public:
  QVGiftUserPriceCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVGiftUserPriceCell, QVGiftUserIndexBaseCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }

 protected:
  // Places the value text at the right, centred on the row, and narrows the name.
  void layoutPriceText(const std::string& text);
  void loadAvatar(bool download) override;
  std::shared_ptr<ui::Label> priceLabel_;
};
