// QVGiftVisitorPriceCell: the viewer's own standing in a price list: a
// 45-point avatar at (28, 28), the name, "排名 n" (or "暂无排名") under it and
// the value at the right (none for a value of 0).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Gifts/QVGiftUserPriceCell.h"

class QVGiftVisitorPriceCell : public QVGiftUserPriceCell {
 public:
  QVGiftVisitorPriceCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVGiftVisitorPriceCell, QVGiftUserPriceCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<ui::Label>& visitorRankingLabel() const { return visitorRankingLabel_; }

 protected:
  void loadAvatar(bool download) override;
  std::shared_ptr<ui::Label> visitorRankingLabel_;
};
